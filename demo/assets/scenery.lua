local P = require "_palette"

-- The windmill by the village, drawn from two parts that the image table
-- composes: the tower and its sails, which turn.
picture {
  path = "image/B/mill/tower.png",
  size = {72, 140},
  draw = function(c, f)
    c:polygon{points = {14, 138, 58, 138, 50, 34, 22, 34}, color = P.wall}
    c:polygon{points = {40, 138, 58, 138, 50, 34, 42, 34}, color = "#dccfb8"}
    c:polygon{points = {14, 38, 36, 6, 58, 38}, color = P.roof}
    c:rect{x = 30, y = 104, w = 12, h = 34, color = P.earth_dk}
    c:circle{x = 36, y = 64, r = 5, color = P.ui_ink}
    c:line{x0 = 12, y0 = 138, x1 = 60, y1 = 138, width = 3, color = P.moss_dk}
  end,
}

picture {
  path = "image/B/mill/sails.png",
  size = {132, 132},
  draw = function(c, f)
    for i = 0, 3 do
      local a = i * math.pi / 2
      local cs, sn = math.cos(a), math.sin(a)
      local function at(u, v) return 66 + u * cs - v * sn, 66 + u * sn + v * cs end
      local x0, y0 = at(8, 0)
      local x1, y1 = at(62, 0)
      c:line{x0 = x0, y0 = y0, x1 = x1, y1 = y1, width = 3, color = P.earth_dk}
      local q1x, q1y = at(18, 2)
      local q2x, q2y = at(62, 2)
      local q3x, q3y = at(62, 16)
      local q4x, q4y = at(18, 12)
      c:polygon{points = {q1x, q1y, q2x, q2y, q3x, q3y, q4x, q4y}, color = P.paper, alpha = 0.92}
    end
    c:circle{x = 66, y = 66, r = 6, color = P.earth_dk}
  end,
}

-- The sun over the lake; its image script turns it slowly and hides it at night.
picture {
  path = "image/B/sky/sun.png",
  size = {160, 160},
  draw = function(c, f)
    c:radial{x = 80, y = 80, r = 78, stops = {{0, "#fff6d8"}, {0.35, "#ffe6a0c0"}, {1, "#ffd88000"}}}
    for i = 0, 11 do
      local a = i / 12 * 2 * math.pi
      c:line{x0 = 80 + math.cos(a) * 38, y0 = 80 + math.sin(a) * 38,
             x1 = 80 + math.cos(a) * 70, y1 = 80 + math.sin(a) * 70, width = 4, color = "#f6c45a", alpha = 0.7}
    end
    c:circle{x = 80, y = 80, r = 30, color = "#ffd46a"}
    c:circle{x = 74, y = 74, r = 18, color = "#ffe9a8", alpha = 0.6, soft = 8}
  end,
}

-- Packed earth inside solid grounds; tiles seamlessly both ways.
picture {
  path = "image/C/g/earth.png",
  size = {128, 128},
  draw = function(c, f)
    c:noise{scale = 32, octaves = 4, tile = true, seed = 21, colors = {"#6f5a44", P.earth, "#b09674"}}
    c:noise{scale = 16, octaves = 2, tile = true, seed = 22,
            stops = {{0.55, "#8fae7800"}, {0.8, "#8fae7890"}, {1, P.moss_dk}}}
    -- stones, drawn again across the edges so the tile stays seamless
    for i = 1, 14 do
      local x, y, r = math.random() * 128, math.random() * 128, 2 + math.random() * 3
      for dx = -128, 128, 128 do
        for dy = -128, 128, 128 do
          c:ellipse{x = x + dx, y = y + dy, rx = r * 1.4, ry = r, color = "#cdbf9f", alpha = 0.8}
          c:ellipse{x = x + dx + 1, y = y + dy + 1, rx = r * 0.9, ry = r * 0.5, color = "#5d4b38", alpha = 0.35}
        end
      end
    end
  end,
}
