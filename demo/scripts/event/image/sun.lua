-- The sun over the lake: it turns slowly and breathes. While the story
-- flag "night" is 1 it is down; when it comes back it starts afresh.
local step = 0
local down = false

function isOn()
  if getFlag("night") == 1 then
    down = true
    return 0
  end
  if down then
    down = false
    step = 0
    reset()
  end
  step = step + 1
  local breath = 1.0 + 0.06 * math.sin(step / 40)
  setParams(_NOCHANGE_, _NOCHANGE_, (step * 0.25) % 360, breath, breath, _NOCHANGE_)
  return 1
end
