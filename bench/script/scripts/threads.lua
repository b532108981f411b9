-- 1000 coroutines that each yield 100 times, resumed in turn.
local finished = 0
local steps = 0
local function worker(rounds)
  for r = 0, rounds - 1 do
    steps = steps + 1
    coroutine.yield()
  end
  finished = finished + 1
end
local threads = {}
for i = 1, 1000 do
  threads[i] = coroutine.create(worker)
  coroutine.resume(threads[i], 100)
end
while finished < 1000 do
  for i = 1, 1000 do
    local co = threads[i]
    if coroutine.status(co) == "suspended" then
      coroutine.resume(co)
    end
  end
end
print(string.format("steps = %d, finished = %d", steps, finished))
