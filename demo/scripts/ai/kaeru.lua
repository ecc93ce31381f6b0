-- カエル: patrols its stretch of bank (its ground, but never farther than
-- REACH from where it appeared), hopping now and then, and lunges at the
-- heroine when she comes close. Keeping to its stretch, a frog that came out
-- at the jetty's foot never walks up into the village. A memory stone is a safe
-- place: where a map has one (its event writes its x on the map's message
-- board as "stone_x"), a heroine standing still by it is left alone, and
-- while she stands there a frog turns back SAFE short of the stone.

-- Per-creature state (each frog runs its own interpreter).
local heading = nil  -- L_CUR or R_CUR once the first step has run
local home = nil     -- the x it appeared at
local REACH = 500    -- how far from home its stretch of bank goes
local steps = 0
local rest = 0       -- steps until the next lunge is allowed
local tap = 0        -- the lunge is a tap of Z with no arrow held: 2 press, 1 release
local SAFE = 260     -- how far from a memory stone a frog turns back
local BY_STONE = 100 -- a heroine this close to the stone is left alone

local function near(px, py, x, y)
  return px ~= nil and math.abs(px - x) < 180 and math.abs(py - y) < 100
end

-- The memory stone's x while the heroine stands still by it, else nil (one
-- running past it is fair game).
local function guardingStone(id, px)
  local stone = getMapMessage(id, "stone_x")
  if px == nil or stone < 0 or math.abs(px - stone) >= BY_STONE then return nil end
  local vx, vy = getInfo(id, P_VEL)
  if vx == nil or math.abs(vx) > 0.5 or math.abs(vy) > 0.5 then return nil end
  return stone
end

-- Whether a step that way keeps it on its stretch.
local function mayGo(x, way)
  if way == L_CUR then return x > home - REACH + 40 end
  return x < home + REACH - 40
end

-- Turns at the ends of its stretch (the chain of floor it stands on, within
-- REACH of home), and SAFE short of a stone she stands by.
local function patrol(id, x, stone)
  local bx = getInfo(id, GND_BEGIN)
  if bx == NULL_POS then return end
  local ex = getInfo(id, GND_END)
  bx = math.max(bx, home - REACH)
  ex = math.min(ex, home + REACH)
  if stone then
    if stone < x then bx = math.max(bx, stone + SAFE) else ex = math.min(ex, stone - SAFE) end
  end
  if x < bx + 40 then heading = R_CUR elseif x > ex - 40 then heading = L_CUR end
end

-- Enemies get to preload what they use.
function load()
  loadSE("splash")
end

function kaeruAI(id)
  heading = heading or L_CUR
  steps = steps + 1
  if rest > 0 then rest = rest - 1 end
  if tap > 0 then
    tap = tap - 1
    if tap == 1 then return 0, 0, Z_KEY, 0 end
    return 0, 0, 0, 0
  end
  local x, y = getInfo(id, MY_POS)
  home = home or x
  local px, py = getInfo(id, P_POS)
  local stone = guardingStone(id, px)
  if near(px, py, x, y) and not stone then
    heading = px < x and L_CUR or R_CUR
    if rest == 0 then
      -- Facing her now; the tap follows.
      rest = 90
      tap = 2
      playSE(id, "splash")
    end
    -- It comes at her only as far as its stretch goes: one standing off
    -- its bank is watched from its end.
    if mayGo(x, heading) then return heading, 0, 0, 0 end
    return 0, 0, 0, 0
  end
  patrol(id, x, stone)
  if steps % 120 == 0 then return heading, 0, C_KEY, 0 end
  return heading, 0, 0, 0
end
