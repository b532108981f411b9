-- An integer loop of 10^7 steps, each with additions and comparisons.
local count = 10000000
local sum = 0
local digit = 0
for i = 0, count - 1 do
  digit = digit + 1
  if digit > 9 then
    digit = 0
  end
  sum = sum + digit
end
print(string.format("loop sum = %d", sum))
