-- An array of 10^5 items filled and summed, 10 times over.
local count = 100000
local sum = 0
for round = 0, 9 do
  local a = {}
  for i = 1, count do
    a[i] = i - 1 + round
  end
  for i = 1, count do
    sum = sum + (a[i] & 255)
  end
end
print(string.format("sum = %d", sum))
