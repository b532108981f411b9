-- Float math over 10^6 steps: sin, cos and sqrt. The count of unit-length results checks the work
-- without depending on float precision.
local sin, cos, sqrt = math.sin, math.cos, math.sqrt
local count = 1000000
local unit = 0
for i = 0, count - 1 do
  local x = i * 0.001
  local s = sin(x)
  local c = cos(x)
  local r = sqrt(s * s + c * c)
  if r > 0.999 and r < 1.001 then
    unit = unit + 1
  end
end
print(string.format("unit results = %d", unit))
