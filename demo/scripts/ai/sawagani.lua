-- サワガニ: a river crab that guards the patch of ground where it came out.
-- It sidles back home when the heroine is far, edges towards her and snaps
-- when she comes close, hops at her when she is above it, and scuttles away
-- once it is badly hurt.

local home = nil
local rest = 0   -- steps until the next snap
local tap = 0    -- a snap or a hop is a key tapped with no arrow held (2 press, 1 release)
local tapKey = 0

-- Enemies run load() once when they appear; the crab preloads nothing.
function load()
end

local function tapped(key)
  tap = 2
  tapKey = key
end

function sawaganiAI(id)
  local x, y = getInfo(id, MY_POS)
  home = home or x
  if rest > 0 then rest = rest - 1 end
  if tap > 0 then
    tap = tap - 1
    if tap == 1 then return 0, 0, tapKey, 0 end
    return 0, 0, 0, 0
  end
  local px, py = getInfo(id, P_POS)
  if px == nil then return 0, 0, 0, 0 end
  local toward = px < x and L_CUR or R_CUR
  local away = px < x and R_CUR or L_CUR
  local dx, dy = math.abs(px - x), py - y
  -- Badly hurt: keeps away from her.
  if getInfo(id, MY_HP) * 3 < getInfo(id, MY_MAXHP) then
    if dx < 300 then return away, 0, 0, 0 end
    return 0, 0, 0, 0
  end
  if dx < 220 and math.abs(dy) < 160 then
    if dy > 60 and rest == 0 then
      rest = 60
      tapped(C_KEY)
      return toward, 0, 0, 0
    end
    if dx < 110 and rest == 0 then
      rest = 50
      tapped(Z_KEY)
      return toward, 0, 0, 0
    end
    if dx > 80 then return toward, 0, 0, 0 end
    return 0, 0, 0, 0
  end
  -- Too far from her: back to its own ground.
  if math.abs(x - home) > 30 then
    return x < home and R_CUR or L_CUR, 0, 0, 0
  end
  return 0, 0, 0, 0
end
