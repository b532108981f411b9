-- String building and searching: 200 lines of 500 words built by concatenation, then every
-- occurrence of one word prefix found.
local lines = 200
local words = 500
local length = 0
local found = 0
for line = 0, lines - 1 do
  local text = ""
  for word = 0, words - 1 do
    text = text .. "w" .. (line + word) .. " "
  end
  length = length + #text
  local at = text:find("w4", 1, true)
  while at do
    found = found + 1
    at = text:find("w4", at + 1, true)
  end
end
print(string.format("length = %d, found = %d", length, found))
