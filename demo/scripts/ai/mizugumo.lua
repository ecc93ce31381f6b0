-- ミズグモ: skates to and fro along its ground, stops to watch the heroine
-- when she is a little way off, and lunges when she is close.

local heading = nil
local rest = 0
local tap = 0  -- the lunge: Z tapped with no arrow held (2 press, 1 release)

-- Enemies run load() once when they appear; without one the standard
-- library's load would be called.
function load()
  loadSE("splash")
end

function mizugumoAI(id)
  heading = heading or R_CUR
  if rest > 0 then rest = rest - 1 end
  if tap > 0 then
    tap = tap - 1
    if tap == 1 then return 0, 0, Z_KEY, 0 end
    return 0, 0, 0, 0
  end
  local x, y = getInfo(id, MY_POS)
  local px, py = getInfo(id, P_POS)
  if px ~= nil and math.abs(py - y) < 120 then
    local dx = math.abs(px - x)
    heading = px < x and L_CUR or R_CUR
    if dx < 150 and rest == 0 then
      rest = 70
      tap = 2
      return heading, 0, 0, 0
    elseif dx < 400 then
      return heading, 0, 0, 0
    end
  end
  local bx = getInfo(id, GND_BEGIN)
  if bx ~= NULL_POS then
    local ex = getInfo(id, GND_END)
    if x < bx + 40 then heading = R_CUR elseif x > ex - 40 then heading = L_CUR end
  end
  return heading, 0, 0, 0
end
