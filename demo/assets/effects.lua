local P = require "_palette"

-- Water splash: a ring spreading on the lake with droplets thrown up. 8 frames.
picture {
  path = "image/effect/splash.png",
  frame = {64, 64},
  grid = {8, 1},
  draw = function(c, f)
    local k = (f.col + 1) / f.cols
    local fade = 1 - k
    c:ellipse{x = 32, y = 52, rx = 6 + 24 * k, ry = 2 + 6 * k, color = P.water_fx, alpha = fade}
    c:ellipse{x = 32, y = 52, rx = 3 + 20 * k, ry = 1 + 5 * k, color = P.lake_deep, alpha = fade * 0.5}
    for i = 0, 6 do
      local a = (i / 6 - 0.5) * 2.2
      local d = 30 * k
      local x = 32 + math.sin(a) * d
      local y = 50 - math.cos(a) * d * 1.4 + 40 * k * k
      c:circle{x = x, y = y, r = 2.5 * fade + 0.5, color = P.water_fx, alpha = fade}
    end
  end,
}

-- A hit: a soft star that flares and fades. 6 frames.
picture {
  path = "image/effect/hit.png",
  frame = {64, 64},
  grid = {6, 1},
  draw = function(c, f)
    local k = f.col / (f.cols - 1)
    local r = 8 + 22 * math.sin(math.min(1, k * 1.6) * math.pi / 2)
    local fade = 1 - k * k
    c:radial{x = 32, y = 32, r = r, stops = {{0, P.spark}, {0.5, "#f6c48a"}, {1, "#f6c48a00"}}, alpha = fade}
    local pts = {}
    for i = 0, 15 do
      local a = i / 16 * 2 * math.pi + k
      local d = i % 2 == 0 and r or r * 0.4
      pts[#pts + 1] = 32 + math.cos(a) * d
      pts[#pts + 1] = 32 + math.sin(a) * d
    end
    c:polygon{points = pts, color = "#fffdf4", alpha = fade * 0.9}
  end,
}

-- Sparkle for picked-up things and healing. 8 frames of 32 x 32.
picture {
  path = "image/effect/sparkle.png",
  frame = {32, 32},
  grid = {8, 1},
  draw = function(c, f)
    local k = math.sin(f.t * math.pi)
    local r = 3 + 11 * k
    c:radial{x = 16, y = 16, r = r + 2, stops = {{0, P.spark}, {1, "#fff3c200"}}, alpha = 0.8}
    c:polygon{points = {16, 16 - r, 17.5, 14.5, 16 + r, 16, 17.5, 17.5, 16, 16 + r, 14.5, 17.5, 16 - r, 16, 14.5, 14.5},
              color = "#ffffff", alpha = 0.5 + 0.5 * k}
  end,
}

-- The heroine's sword stroke: a crescent of water that sweeps forward and
-- thins out. 4 frames of 128 x 128, facing right.
picture {
  path = "image/Ef/slash.png",
  frame = {128, 128},
  grid = {4, 1},
  draw = function(c, f)
    local k = (f.col + 1) / f.cols
    local fade = 1 - 0.7 * k
    for i = 0, 10 do
      local a0 = -1.3 + 2.6 * i / 11
      local a1 = -1.3 + 2.6 * (i + 1) / 11
      local r = 34 + 18 * k
      local w = (4 + 8 * math.sin(math.pi * (i + 0.5) / 11)) * (1.2 - k)
      c:line{x0 = 40 + math.cos(a0) * r, y0 = 64 + math.sin(a0) * r, x1 = 40 + math.cos(a1) * r,
             y1 = 64 + math.sin(a1) * r, width = w, color = P.water_fx, alpha = fade}
      c:line{x0 = 40 + math.cos(a0) * (r - 2), y0 = 64 + math.sin(a0) * (r - 2), x1 = 40 + math.cos(a1) * (r - 2),
             y1 = 64 + math.sin(a1) * (r - 2), width = w * 0.4, color = "#ffffff", alpha = fade}
    end
  end,
}

-- The full-tension stroke: a wide ring of spray around the heroine. 6 frames
-- of 256 x 256.
picture {
  path = "image/Ef/burst.png",
  frame = {256, 256},
  grid = {6, 1},
  draw = function(c, f)
    local k = (f.col + 1) / f.cols
    local fade = 1 - k * 0.8
    c:radial{x = 128, y = 128, r = 40 + 80 * k, stops = {{0, "#ffffff00"}, {0.8, P.water_fx}, {1, "#ffffff00"}},
             alpha = fade}
    for i = 0, 11 do
      local a = i * math.pi / 6 + k
      local d = 30 + 90 * k
      c:circle{x = 128 + math.cos(a) * d, y = 128 + math.sin(a) * d, r = 6 * (1.2 - k), color = "#ffffff",
               alpha = fade}
    end
  end,
}

-- A stepping stone the heroine raises from the water. 1 frame of 128 x 24.
picture {
  path = "image/Ef/stone.png",
  size = {128, 24},
  draw = function(c)
    c:ellipse{x = 64, y = 12, rx = 60, ry = 10, color = P.earth, alpha = 1}
    c:ellipse{x = 64, y = 9, rx = 52, ry = 6, color = P.earth_dk, alpha = 0.5}
  end,
}
