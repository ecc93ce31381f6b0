local P = require "_palette"

-- Ground under the village paths; tiles seamlessly both ways.
picture {
  path = "image/map/ground.png",
  size = {128, 128},
  draw = function(c, f)
    c:noise{scale = 64, octaves = 5, tile = true, seed = 11, colors = {P.earth_dk, P.earth, "#b39b78"}}
    c:noise{scale = 32, octaves = 3, tile = true, seed = 12,
            stops = {{0.45, "#8fae7800"}, {0.7, "#8fae78c0"}, {1, P.moss_dk}}}
    -- pebbles, drawn again across the edges so the tile stays seamless
    for i = 1, 24 do
      local x, y, r = math.random() * 128, math.random() * 128, 1 + math.random() * 2.5
      local shade = math.random() < 0.5 and "#cbbb9c" or "#6b5a46"
      for dx = -128, 128, 128 do
        for dy = -128, 128, 128 do
          c:ellipse{x = x + dx, y = y + dy, rx = r * 1.3, ry = r, color = shade, alpha = 0.7}
        end
      end
    end
  end,
}

-- The lake seen from the village shore, wider than the screen for scrolling.
picture {
  path = "image/map/lake_bg.jpg",
  size = {1920, 720},
  quality = 82,
  draw = function(c, f)
    local W = 1920
    c:gradient{x0 = 0, y0 = 0, x1 = 0, y1 = 420, colors = {P.sky_top, P.sky_low}}
    for i = 1, 9 do
      local x, y = math.random(0, W), math.random(40, 220)
      c:wash{x = x, y = y, rx = 120 + math.random() * 120, ry = 22 + math.random() * 18,
             color = P.cloud, alpha = 0.55, rough = 0.12}
    end
    c:polygon{points = (function()
      local pts = P.ridge(W, 360, 120, {0.6, 0.3, 0.1}, 0.4)
      pts[#pts + 1] = W; pts[#pts + 1] = 430; pts[#pts + 1] = 0; pts[#pts + 1] = 430
      return pts end)(), color = P.far_hill, alpha = 0.85}
    c:polygon{points = (function()
      local pts = P.ridge(W, 405, 60, {0.5, 0.35, 0.15}, 2.1)
      pts[#pts + 1] = W; pts[#pts + 1] = 440; pts[#pts + 1] = 0; pts[#pts + 1] = 440
      return pts end)(), color = P.near_hill, alpha = 0.9}
    -- the lake
    c:rect{x = 0, y = 420, w = W, h = 300, color = P.lake_top}
    c:gradient{x0 = 0, y0 = 420, x1 = 0, y1 = 720, stops = {{0, P.lake_top .. "00"}, {1, P.lake_deep}}}
    for i = 1, 70 do
      local x, y = math.random(0, W), 430 + math.random() ^ 1.6 * 280
      local len = 20 + math.random() * 90
      c:line{x0 = x, y0 = y, x1 = x + len, y1 = y, width = 1.5 + (y - 420) / 120,
             color = P.shimmer, alpha = 0.25 + math.random() * 0.25}
    end
    -- the village on the far shore
    for i = 0, 6 do
      local x = 1180 + i * 46 + math.random(-6, 6)
      local y = 418
      c:rect{x = x, y = y - 18, w = 28, h = 18, color = P.wall}
      c:polygon{points = {x - 4, y - 17, x + 14, y - 31, x + 32, y - 17}, color = P.roof}
      c:rect{x = x, y = y + 4, w = 28, h = 6, color = P.wall, alpha = 0.25}
    end
    c:line{x0 = 1160, y0 = 419, x1 = 1520, y1 = 419, width = 3, color = P.forest, alpha = 0.8}
    -- trees along the shore, with their reflections
    for i = 1, 16 do
      local x = math.random(0, 1100)
      local h = 30 + math.random() * 30
      c:wash{x = x, y = 420 - h * 0.6, rx = 14, ry = h * 0.6, color = P.forest, alpha = 0.85}
      c:wash{x = x, y = 420 + h * 0.5, rx = 14, ry = h * 0.5, color = P.forest, alpha = 0.2}
    end
    -- paper grain over everything
    c:noise{scale = 6, octaves = 2, seed = 5, stops = {{0, "#fff8e800"}, {1, "#fff8e850"}}}
  end,
}
