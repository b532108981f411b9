-- A table with 10^5 integer keys: filled, read 10 times and emptied.
local count = 100000
local t = {}
for i = 0, count - 1 do
  t[i] = i
end
local sum = 0
for pass = 0, 9 do
  for i = 0, count - 1 do
    sum = sum + (t[i] & 255)
  end
end
for i = 0, count - 1 do
  t[i] = nil
end
local left = 0
for _ in pairs(t) do
  left = left + 1
end
print(string.format("sum = %d, left = %d", sum, left))
