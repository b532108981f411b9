-- Method calls on an object 10^6 times; the method reads and writes fields of self.
local count = 1000000
local counter = {
  total = 0,
  add = function(self, n)
    self.total = self.total + n
  end,
}
for i = 0, count - 1 do
  counter:add(i & 7)
end
print(string.format("total = %d", counter.total))
