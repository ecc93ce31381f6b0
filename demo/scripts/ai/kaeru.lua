-- カエル: patrols its stretch of bank (its ground, but never farther than
-- REACH from where it appeared), hopping now and then, and lunges at the
-- heroine when she comes close. Keeping to its stretch, a frog that came out
-- at the jetty's foot never walks up into the village, and one that came out
-- on a ledge (the bed in her room) stays up there: it hops only where it
-- lands on its stretch and never goes for her when she is below it. A memory
-- stone is a safe place: where a map has one (its event writes its x on the
-- map's message board as "stone_x"), a heroine standing still by it is left
-- alone, and while she stands there a frog turns back SAFE short of the stone.

-- Per-creature state (each frog runs this file in globals of its own, so
-- these locals are its own too).
local heading = nil  -- L_CUR or R_CUR once the first step has run
local home = nil     -- the x it appeared at
local REACH = 500    -- how far from home its stretch of bank goes
local steps = 0
local rest = 0       -- steps until the next lunge is allowed
local tap = 0        -- the lunge is a tap of Z with no arrow held: 2 press, 1 release
local SAFE = 260     -- how far from a memory stone a frog turns back
local BY_STONE = 100 -- a heroine this close to the stone is left alone
local HOP = 150      -- about how far a hop carries it

-- She is close, and not below it: one walking past under its ledge is
-- out of its reach.
local function near(px, py, x, y)
  return px ~= nil and math.abs(px - x) < 180 and py - y > -50 and py - y < 100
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

-- The ends of its stretch: the chain of floor it stands on (in the air,
-- the one it last stood on), within REACH of home.
local function stretch(id)
  local bx = getInfo(id, GND_BEGIN)
  local ex = getInfo(id, GND_END)
  if bx == NULL_POS then
    bx = getInfo(id, LAST_GND_BEGIN)
    ex = getInfo(id, LAST_GND_END)
  end
  if bx == NULL_POS then return home - REACH, home + REACH end
  return math.max(bx, home - REACH), math.min(ex, home + REACH)
end

-- Whether a step (or, with `room`, a hop) that way keeps it on its stretch.
local function mayGo(id, x, way, room)
  local bx, ex = stretch(id)
  if way == L_CUR then return x - room > bx + 40 end
  return x + room < ex - 40
end

-- Turns at the ends of its stretch, and SAFE short of a stone she stands
-- by; false when the stone leaves it no room on its stretch (a short ledge
-- near the stone): it then sits still rather than walk off its ground.
local function patrol(id, x, stone)
  local bx, ex = stretch(id)
  if stone then
    if stone < x then bx = math.max(bx, stone + SAFE) else ex = math.min(ex, stone - SAFE) end
  end
  if bx + 40 >= ex - 40 then return false end
  if x < bx + 40 then heading = R_CUR elseif x > ex - 40 then heading = L_CUR end
  return true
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
    if mayGo(id, x, heading, 0) then return heading, 0, 0, 0 end
    return 0, 0, 0, 0
  end
  if not patrol(id, x, stone) then return 0, 0, 0, 0 end
  if steps % 120 == 0 and mayGo(id, x, heading, HOP) then return heading, 0, C_KEY, 0 end
  return heading, 0, 0, 0
end
