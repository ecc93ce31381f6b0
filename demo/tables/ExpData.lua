-- Experience needed to reach each level.
local t = {}
local need = 0
for level = 2, 100 do
  need = need + 10 * (level - 1) + (level - 1) * (level - 1)
  t[level] = need
end
return t
