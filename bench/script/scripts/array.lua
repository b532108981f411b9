-- An array of 10^6 items filled and summed, 5 times over.
local count = 1000000
local a = {}
local sum = 0
for round = 0, 4 do
  for i = 1, count do
    a[i] = i - 1 + round
  end
  for i = 1, count do
    sum = sum + (a[i] & 255)
  end
end
print(string.format("sum = %d", sum))
