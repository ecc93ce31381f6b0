local P = require "_palette"
local D = require "_duzi"

-- Duzi, the village girl with the straw hat, facing right.
-- Rows of 8 frames (64 x 96): 0 stand, 1 run, 2 jump (4 rising, 4 falling), 3 swing.
picture {
  path = "image/chara/duzi.png",
  frame = {64, 96},
  grid = {8, 4},
  draw = function(c, f)
    D.figure(c, D.pose(f.row, f.col, f.t))
  end,
}
-- A round pond frog, the demo's gentle foe, sitting (puff: its breath) or
-- lifted off the ground by a hop.
local function frog(c, lift, puff)
  local y = 44 - lift
  c:ellipse{x = 32, y = 60, rx = 16 - lift * 0.4, ry = 2.5, color = P.ink, alpha = 0.2, soft = 3}
  if lift > 4 then
    c:line{x0 = 22, y0 = y + 8, x1 = 14, y1 = y + 16, width = 4, color = P.moss_dk}
  else
    c:ellipse{x = 20, y = y + 10, rx = 8, ry = 4, color = P.moss_dk}
  end
  c:ellipse{x = 32, y = y, rx = 17 + puff * 0.5, ry = 13 + puff, color = P.moss}
  c:ellipse{x = 36, y = y + 5, rx = 10, ry = 6, color = "#e8e3c0"}
  for _, ex in ipairs{26, 40} do
    c:circle{x = ex, y = y - 12, r = 5.5, color = P.moss}
    c:circle{x = ex + 1, y = y - 12, r = 3, color = P.paper}
    c:circle{x = ex + 2, y = y - 12, r = 1.6, color = P.ink}
  end
  c:line{x0 = 34, y0 = y - 2, x1 = 46, y1 = y - 3, width = 1.5, color = P.moss_dk}
end

-- Row 0 sits and breathes, row 1 hops.
picture {
  path = "image/chara/frog.png",
  frame = {64, 64},
  grid = {4, 2},
  draw = function(c, f)
    local lift = f.row == 1 and math.sin(f.col / 4 * math.pi) * 14 or 0
    local puff = f.row == 0 and math.sin(f.t * 2 * math.pi) * 1.5 or 0
    frog(c, lift, puff)
  end,
}

-- The frog as the field's enemy "カエル": 64 x 48 frames, its feet on the
-- bottom edge (the sheets' records lower them to the body's feet).
picture {
  path = "image/E/kaeru/stand.png",
  frame = {64, 48},
  grid = {2, 1},
  draw = function(c, f)
    frog(D.shifted(c, 0, -14), 0, f.col == 0 and 0 or 1.5)
  end,
}

picture {
  path = "image/E/kaeru/jump.png",
  frame = {64, 48},
  grid = {3, 1},
  draw = function(c, f)
    frog(D.shifted(c, 0, -14 + f.col * 4), ({6, 12, 4})[f.col + 1], 0)
  end,
}

-- The water spider "ミズグモ": a slate-blue body on long splayed legs that
-- skate over the water; 80 x 48 frames with its feet on the bottom edge.
-- stride swings the legs (-1 to 1).
local function waterspider(c, stride)
  c:ellipse{x = 40, y = 46, rx = 26, ry = 2, color = P.ink, alpha = 0.15, soft = 3}
  for i, reach in ipairs{-30, -20, 20, 30} do
    local swing = (i % 2 == 0 and 1 or -1) * stride * 4
    local kx, ky = 40 + reach * 0.55 + swing * 0.5, 20
    c:line{x0 = 40, y0 = 30, x1 = kx, y1 = ky, width = 2, color = "#3f4d63"}
    c:line{x0 = kx, y0 = ky, x1 = 40 + reach + swing, y1 = 46, width = 1.5, color = "#3f4d63"}
    c:circle{x = 40 + reach + swing, y = 46, r = 1.8, color = P.water_fx}
  end
  c:ellipse{x = 38, y = 30, rx = 13, ry = 8, color = "#56657d"}
  c:ellipse{x = 51, y = 28, rx = 6, ry = 5, color = "#4a586e"}
  c:circle{x = 54, y = 26, r = 1.5, color = P.spark}
  c:ellipse{x = 35, y = 27, rx = 6, ry = 2.5, color = P.shimmer, alpha = 0.35}
end

picture {
  path = "image/E/mizugumo/stand.png",
  frame = {80, 48},
  grid = {2, 1},
  draw = function(c, f) waterspider(c, f.col == 0 and 0 or 0.2) end,
}

picture {
  path = "image/E/mizugumo/run.png",
  frame = {80, 48},
  grid = {4, 1},
  draw = function(c, f) waterspider(c, math.sin(f.col / 4 * 2 * math.pi)) end,
}

-- A villager of 96 x 128 frames, feet 48 below the centre: the elder "村長"
-- (white beard, a brown robe and a cane), or in other looks the smith
-- "鍛冶屋" (black beard, a leather apron over a dark smock, a hammer) and
-- the shopkeeper "道具屋" (a red kerchief, a green dress, a basket). b lifts
-- him as he breathes; step moves his feet and his stick apart as he walks.
local ELDER = {robe = "#8a6a52", belt = "#6a4e3c", beard = "#f4f1ea", hair = "#e6e2da", stick = P.earth_dk}
local SMITH = {robe = "#4f4a52", belt = "#7a5234", beard = "#3b2f2a", hair = "#2e2522", stick = "#5d5f66",
               apron = "#8a5a3a", hammer = true}
local SHOPKEEPER = {robe = "#6d8f5e", belt = "#f4f1ea", hair = "#8a5a3a", stick = P.earth_dk, apron = "#f4f1ea",
                    kerchief = "#c46f55", basket = true}

local function villager(c, b, step, k)
  c:ellipse{x = 48, y = 112, rx = 18, ry = 3, color = P.ink, alpha = 0.2, soft = 3}
  if k.basket then
    c:ellipse{x = 66, y = 84, rx = 9, ry = 6, color = "#b08850"}
    c:line{x0 = 58, y0 = 82, x1 = 74, y1 = 82, width = 2, color = "#8a6a3a"}
  elseif k.hammer then
    c:line{x0 = 63 + step, y0 = 96, x1 = 63, y1 = 74, width = 3, color = P.earth_dk}
    c:rect{x = 57 + step, y = 92, w = 12, h = 8, color = k.stick}
  else
    c:line{x0 = 66 + step, y0 = 112, x1 = 62, y1 = 58, width = 3, color = k.stick}
  end
  c:polygon{points = {38, 56 + b, 58, 56 + b, 64, 110, 32, 110}, color = k.robe}
  if k.apron then
    c:polygon{points = {42, 66 + b, 56, 66 + b, 60, 106, 38, 106}, color = k.apron}
  end
  c:line{x0 = 36, y0 = 84, x1 = 60, y1 = 84, width = 2, color = k.belt}
  c:ellipse{x = 42 - step, y = 111, rx = 6, ry = 3, color = P.boots}
  c:ellipse{x = 56 + step, y = 111, rx = 6, ry = 3, color = P.boots}
  c:line{x0 = 56, y0 = 62 + b, x1 = 63, y1 = 76, width = 5, color = k.robe}
  c:circle{x = 63, y = 77, r = 3, color = P.skin}
  c:circle{x = 48, y = 44 + b, r = 12, color = P.skin}
  if k.beard then
    c:polygon{points = {38, 48 + b, 58, 48 + b, 52, 68 + b, 44, 68 + b}, color = k.beard}
  end
  c:ellipse{x = 48, y = 35 + b, rx = 12, ry = 5, color = k.hair}
  if k.kerchief then
    c:ellipse{x = 48, y = 33 + b, rx = 13, ry = 6, color = k.kerchief}
    c:circle{x = 36, y = 40 + b, r = 3, color = k.hair}
  end
  c:circle{x = 53, y = 43 + b, r = 1.3, color = P.ink}
end

-- Each breathes slowly standing and rocks as he walks (2 frames each).
for dir, look in pairs{["image/C/sonchou/"] = ELDER, ["image/C/kajiya/"] = SMITH, ["image/C/dougu/"] = SHOPKEEPER} do
  picture {
    path = dir .. "stand.png",
    frame = {96, 128},
    grid = {2, 1},
    draw = function(c, f) villager(c, f.col, 0, look) end,
  }
  picture {
    path = dir .. "run.png",
    frame = {96, 128},
    grid = {2, 1},
    draw = function(c, f) villager(c, 1 - f.col, f.col == 0 and 4 or -4, look) end,
  }
end

-- The memory stone "記録の石": a mossy standing stone with a ring that
-- glows and fades (2 frames of 96 x 128, its foot on the bottom edge).
picture {
  path = "image/C/kiroku/stand.png",
  frame = {96, 128},
  grid = {2, 1},
  draw = function(c, f)
    local glow = f.col == 0 and 0.55 or 0.9
    c:ellipse{x = 48, y = 124, rx = 26, ry = 4, color = P.ink, alpha = 0.2, soft = 3}
    c:polygon{points = {26, 124, 30, 40, 42, 22, 58, 20, 68, 38, 72, 124}, color = "#9aa3a8"}
    c:polygon{points = {56, 22, 68, 38, 72, 124, 60, 124}, color = "#7f888e"}
    c:wash{x = 36, y = 110, rx = 12, ry = 8, color = P.moss, rough = 0.2, seed = 3}
    c:radial{x = 48, y = 64, r = 22, stops = {{0, {200, 236, 255, math.floor(255 * glow)}}, {1, {200, 236, 255, 0}}}}
    c:circle{x = 48, y = 64, r = 11, color = "#e8f8ff", alpha = glow}
    c:circle{x = 48, y = 64, r = 7, color = "#9aa3a8"}
  end,
}

-- The driftwood crate "流木の箱", tied with rope (1 frame of 96 x 96, its
-- foot on the bottom edge).
picture {
  path = "image/C/hako/stand.png",
  size = {96, 96},
  draw = function(c)
    c:ellipse{x = 48, y = 92, rx = 36, ry = 4, color = P.ink, alpha = 0.2, soft = 3}
    c:rect{x = 14, y = 40, w = 68, h = 52, color = P.earth}
    for _, y in ipairs{40, 57, 74} do
      c:rect{x = 14, y = y, w = 68, h = 2, color = P.earth_dk}
    end
    c:rect{x = 10, y = 32, w = 76, h = 10, color = "#b39a76"}
    c:line{x0 = 36, y0 = 32, x1 = 36, y1 = 92, width = 3, color = P.hat}
    c:line{x0 = 60, y0 = 32, x1 = 60, y1 = 92, width = 3, color = P.hat}
  end,
}

-- The signpost "立て札" that warns of the frogs (1 frame of 96 x 128).
picture {
  path = "image/C/fuda/stand.png",
  size = {96, 128},
  draw = function(c)
    c:ellipse{x = 48, y = 124, rx = 14, ry = 3, color = P.ink, alpha = 0.2, soft = 3}
    c:rect{x = 44, y = 50, w = 8, h = 74, color = P.earth_dk}
    c:rect{x = 12, y = 16, w = 72, h = 44, color = "#d8c29a"}
    c:rect{x = 12, y = 56, w = 72, h = 4, color = P.earth}
    c:ellipse{x = 48, y = 38, rx = 12, ry = 9, color = P.moss}
    c:circle{x = 43, y = 30, r = 3, color = P.moss}
    c:circle{x = 53, y = 30, r = 3, color = P.moss}
    c:line{x0 = 26, y0 = 52, x1 = 70, y1 = 52, width = 2, color = "#b8646a"}
  end,
}
