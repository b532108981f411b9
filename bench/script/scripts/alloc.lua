-- Allocation churn: 10^6 short-lived small tables, left to the collector.
local count = 1000000
local sum = 0
for i = 0, count - 1 do
  local point = { x = i, y = i & 15 }
  sum = sum + point.y
end
print(string.format("sum = %d", sum))
