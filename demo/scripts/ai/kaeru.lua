-- カエル: patrols its stretch of bank (its ground, but never farther than
-- REACH from where it appeared), hopping now and then, and lunges at the
-- heroine when she comes close. Keeping to its stretch, a frog never walks
-- across a room to where she stands still (the bedroom's memory stone).

-- Per-creature state (each frog runs its own interpreter).
local heading = nil  -- L_CUR or R_CUR once the first step has run
local home = nil     -- the x it appeared at
local REACH = 500
local steps = 0
local rest = 0       -- steps until the next lunge is allowed
local tap = 0        -- the lunge is a tap of Z with no arrow held: 2 press, 1 release

local function near(px, py, x, y)
  return px ~= nil and math.abs(px - x) < 180 and math.abs(py - y) < 100
end

-- Turns at the ends of its stretch: the chain of floor it stands on, within
-- REACH of home.
local function patrol(id, x)
  local bx = getInfo(id, GND_BEGIN)
  if bx == NULL_POS then return end
  local ex = getInfo(id, GND_END)
  bx = math.max(bx, home - REACH)
  ex = math.min(ex, home + REACH)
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
  if near(px, py, x, y) then
    heading = px < x and L_CUR or R_CUR
    if rest == 0 then
      -- Facing her now; the tap follows.
      rest = 90
      tap = 2
      playSE(id, "splash")
    end
    return heading, 0, 0, 0
  end
  patrol(id, x)
  if steps % 120 == 0 then return heading, 0, C_KEY, 0 end
  return heading, 0, 0, 0
end
