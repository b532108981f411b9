-- A table with 10^5 string keys built by formatting: filled, read 10 times and emptied.
local format = string.format
local count = 100000
local keys = {}
local t = {}
for i = 0, count - 1 do
  local key = format("key%d", i)
  keys[i] = key
  t[key] = i
end
local sum = 0
for pass = 0, 9 do
  for i = 0, count - 1 do
    sum = sum + (t[keys[i]] & 255)
  end
end
for i = 0, count - 1 do
  t[keys[i]] = nil
end
local left = 0
for _ in pairs(t) do
  left = left + 1
end
print(string.format("sum = %d, left = %d", sum, left))
