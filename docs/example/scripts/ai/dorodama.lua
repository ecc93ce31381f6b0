-- 泥玉: rolls toward the heroine when she is within 600 pixels and lunges
-- (a tap of Z, its button 9) when she is close; otherwise sits still.
-- Every mud ball runs its own copy of this file, so these are its own.
local rest = 0      -- steps until the next lunge is allowed
local tapped = false

-- Enemies preload what they use.
function load()
  loadSE("hit")
end

function dorodamaAI(id)
  if rest > 0 then
    rest = rest - 1
  end
  if tapped then
    -- Z released after one step with no arrow held: the lunge starts.
    tapped = false
    return 0, 0, 0, 0
  end
  local x = getInfo(id, MY_POS)
  local px = getInfo(id, P_POS)
  if px == nil then
    return 0, 0, 0, 0     -- no heroine on this map
  end
  local distance = math.abs(px - x)
  if distance > 600 then
    return 0, 0, 0, 0
  end
  local toward = px < x and L_CUR or R_CUR
  if distance < 70 and rest == 0 then
    rest = 60
    tapped = true
    return 0, 0, Z_KEY, 0
  end
  return toward, 0, 0, 0
end
