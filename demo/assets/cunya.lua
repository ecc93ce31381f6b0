local P = require "_palette"
local D = require "_duzi"

-- The heroine's motion sheets for the field: frames of 128 x 128 with her
-- body centred and her feet 48 pixels below the centre (where the game puts
-- a character's feet), and for each sheet its "H" twin holding only her
-- front hand, drawn over the sword she holds.
local DX, DY = 32, 19

local function crouch(k)
  return {bob = 14 + k, lean = 0.3, leg_b = {0.9, -0.9}, leg_f = {1.3, -0.4},
          arm_b = {0.3, 0.6}, arm_f = {0.6, 1.2 - k * 0.1}}
end

local function hurt(k)
  return {bob = 2, lean = -0.3 - k * 0.1, leg_b = {-0.3, -0.1}, leg_f = {0.3, 0.1},
          arm_b = {-2.4, -2.6}, arm_f = {2.0 + k * 0.2, 2.4}}
end

-- name, frame count, the pose of frame i (from 0)
local MOTIONS = {
  {"stand", 4, function(i) return D.pose(0, i * 2, i / 4) end},
  {"run", 8, function(i) return D.pose(1, i, i / 8) end},
  {"jump", 2, function(i) return D.pose(2, i * 2, 0) end},
  {"fall", 2, function(i) return D.pose(2, 4 + i * 2, 0) end},
  {"crouch", 2, crouch},
  {"dmg", 2, hurt},
}

for _, m in ipairs(MOTIONS) do
  local name, count, pose = m[1], m[2], m[3]
  picture {
    path = "image/P/cunya/" .. name .. ".png",
    frame = {128, 128},
    grid = {count, 1},
    draw = function(c, f)
      D.figure(D.shifted(c, DX, DY), pose(f.col))
    end,
  }
  picture {
    path = "image/P/cunya/" .. name .. "H.png",
    frame = {128, 128},
    grid = {count, 1},
    draw = function(c, f)
      local hx, hy = D.hand(pose(f.col))
      c:circle{x = hx + DX, y = hy + DY, r = 3, color = P.skin}
      c:circle{x = hx + DX + 0.6, y = hy + DY + 0.6, r = 1.2, color = P.skin_dk}
    end,
  }
end
