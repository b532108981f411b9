-- Vector arithmetic over 10^6 steps on tables of three numbers: scale, add, subtract and dot
-- product. The values stay exactly representable, so the result does not depend on precision.
local function vec(x, y, z)
  return { x = x, y = y, z = z }
end
local function add(a, b)
  return vec(a.x + b.x, a.y + b.y, a.z + b.z)
end
local function sub(a, b)
  return vec(a.x - b.x, a.y - b.y, a.z - b.z)
end
local function scale(a, s)
  return vec(a.x * s, a.y * s, a.z * s)
end
local function dotp(a, b)
  return a.x * b.x + a.y * b.y + a.z * b.z
end

local count = 1000000
local v = vec(1.0, 2.0, 3.0)
local w = vec(0.5, 0.25, 0.125)
local acc = vec(0.0, 0.0, 0.0)
local dot = 0.0
for i = 0, count - 1 do
  acc = sub(add(acc, scale(v, 0.5)), w)
  dot = dot + dotp(v, w)
end
print(string.format("acc = %.3f %.3f %.3f, dot = %.3f", acc.x, acc.y, acc.z, dot))
