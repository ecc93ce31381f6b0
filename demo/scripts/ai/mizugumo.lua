-- ミズグモ: skates to and fro along its stretch of ground (never farther
-- than REACH from where it appeared), stops to watch the heroine when she is
-- a little way off, and lunges when she is close. It comes at her only as
-- far as its stretch goes: one that came out at the jetty's foot watches a
-- heroine in the village from the bank's end.

local heading = nil
local home = nil   -- the x it appeared at
local REACH = 500  -- how far from home its stretch goes
local rest = 0
local tap = 0  -- the lunge: Z tapped with no arrow held (2 press, 1 release)

-- Enemies run load() once when they appear; without one the standard
-- library's load would be called.
function load()
  loadSE("splash")
end

-- Whether a step that way keeps it on its stretch.
local function mayGo(x, way)
  if way == L_CUR then return x > home - REACH + 40 end
  return x < home + REACH - 40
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
  home = home or x
  local px, py = getInfo(id, P_POS)
  if px ~= nil and math.abs(py - y) < 120 then
    local dx = math.abs(px - x)
    heading = px < x and L_CUR or R_CUR
    if dx < 150 and rest == 0 then
      rest = 70
      tap = 2
      return heading, 0, 0, 0
    elseif dx < 400 then
      if mayGo(x, heading) then return heading, 0, 0, 0 end
      return 0, 0, 0, 0
    end
  end
  local bx = getInfo(id, GND_BEGIN)
  if bx ~= NULL_POS then
    local ex = getInfo(id, GND_END)
    bx = math.max(bx, home - REACH)
    ex = math.min(ex, home + REACH)
    if x < bx + 40 then heading = R_CUR elseif x > ex - 40 then heading = L_CUR end
  end
  return heading, 0, 0, 0
end
