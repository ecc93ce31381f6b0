-- Soft lights of the field: the heroine's level-up and healing glows (a
-- blurred disc and a ring in four colours, and the "level up" arrow) and
-- the burst of a defeated enemy. Drawn for additive blending: bright on
-- transparent.
local COLOURS = {red = "#ff8a7a", blue = "#8ac4ff", yellow = "#ffe27a", white = "#ffffff"}

for name, colour in pairs(COLOURS) do
  picture {
    path = "image/Ef/gauss_cir_" .. name .. ".png",
    size = {128, 128},
    draw = function(c)
      c:radial{x = 64, y = 64, r = 62, stops = {{0, colour}, {0.5, {255, 255, 255, 90}}, {1, {0, 0, 0, 0}}}}
    end,
  }
  picture {
    path = "image/Ef/gauss_ring_" .. name .. ".png",
    size = {128, 128},
    draw = function(c)
      c:radial{x = 64, y = 64, r = 62, stops = {{0, {0, 0, 0, 0}}, {0.68, {0, 0, 0, 0}}, {0.84, colour},
                                                {1, {0, 0, 0, 0}}}}
    end,
  }
end

picture {
  path = "image/Ef/level_up.png",
  size = {128, 64},
  draw = function(c)
    c:polygon{points = {64, 4, 96, 34, 76, 34, 76, 60, 52, 60, 52, 34, 32, 34}, color = "#ffe27a"}
    c:polygon{points = {64, 12, 86, 31, 70, 31, 70, 54, 58, 54, 58, 31, 42, 31}, color = "#fff8d8"}
  end,
}

-- Eight sharp rays, and a thin flash ring.
picture {
  path = "image/Ef/gekiha.png",
  size = {128, 128},
  draw = function(c)
    local pts = {}
    for k = 0, 15 do
      local a = k / 16 * 2 * math.pi
      local d = k % 2 == 0 and 62 or 14
      pts[#pts + 1] = 64 + math.cos(a) * d
      pts[#pts + 1] = 64 + math.sin(a) * d
    end
    c:polygon{points = pts, color = "#fff2b0"}
    c:radial{x = 64, y = 64, r = 30, stops = {{0, "#ffffff"}, {1, {255, 255, 255, 0}}}}
  end,
}

picture {
  path = "image/Ef/gekiha2.png",
  size = {256, 256},
  draw = function(c)
    c:radial{x = 128, y = 128, r = 126, stops = {{0, {0, 0, 0, 0}}, {0.82, {0, 0, 0, 0}}, {0.92, "#fff2b0"},
                                                 {1, {0, 0, 0, 0}}}}
  end,
}
