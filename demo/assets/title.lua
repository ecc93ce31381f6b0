local P = require "_palette"

-- The title sequence: maker logo, title logo over a wide sky, main title.

-- A lake-drop mark: a ring of water around a leaf, on white.
picture {
  path = "image/UI/title/qzlogo0000.jpg",
  size = {1280, 720},
  quality = 90,
  draw = function(c, f)
    c:clear("#ffffff")
    c:circle{x = 640, y = 330, r = 86, color = P.lake_deep}
    c:circle{x = 640, y = 330, r = 70, color = "#ffffff"}
    c:ellipse{x = 640, y = 330, rx = 26, ry = 48, color = P.moss}
    c:line{x0 = 640, y0 = 292, x1 = 640, y1 = 370, width = 4, color = P.moss_dk}
    for i = 0, 4 do
      c:rect{x = 480 + i * 68, y = 440, w = 48, h = 10, color = P.ui_ink}
    end
  end,
}

-- Multiplied over the mark: white in the middle, a soft blue-grey edge. It
-- shows from the first frame, over the white band that fades in before the
-- mark itself comes up (at frame 70), so it carries the mark's outline in
-- pale ink: the band never stands empty.
picture {
  path = "image/UI/title/qzlogo0001.jpg",
  size = {1280, 720},
  quality = 90,
  draw = function(c, f)
    c:clear("#dfe6ee")
    c:radial{x = 640, y = 360, r = 760, stops = {{0, "#ffffff"}, {0.55, "#ffffff"}, {1, "#c9d3de"}}}
    c:ring{x = 640, y = 330, r = 86, width = 16, color = "#c4d6e4"}
    c:ellipse{x = 640, y = 330, rx = 26, ry = 48, color = "#d7e6cf"}
    c:line{x0 = 640, y0 = 292, x1 = 640, y1 = 370, width = 4, color = "#bdd2b2"}
    for i = 0, 4 do
      c:rect{x = 480 + i * 68, y = 440, w = 48, h = 10, color = "#cbd5e0"}
    end
  end,
}

-- Wider than the screen: the title logo's sky pans across it.
picture {
  path = "image/UI/title/mlogosky.jpg",
  size = {1600, 720},
  quality = 85,
  draw = function(c, f)
    c:gradient{x0 = 0, y0 = 0, x1 = 0, y1 = 720, colors = {P.sky_top, P.sky_low, P.paper}}
    for i = 1, 14 do
      local x, y = math.random(0, 1600), math.random(60, 520)
      c:wash{x = x, y = y, rx = 110 + math.random() * 160, ry = 20 + math.random() * 26,
             color = P.cloud, alpha = 0.6, rough = 0.12}
    end
  end,
}

-- Letter-like brush strokes of a logo, without any text: each glyph a blot
-- with two or three strokes at its own angles.
local function strokes(c, w, h, colour, shade)
  local n = 6
  local step = (w - 80) / n
  for i = 0, n - 1 do
    local x = 40 + i * step + step / 2
    c:wash{x = x, y = h / 2, rx = step * 0.42, ry = h * 0.3, color = shade, alpha = 0.5, seed = i + 1}
    for k = 1, 2 + i % 2 do
      local x0 = x + (math.random() - 0.5) * step * 0.6
      local x1 = x + (math.random() - 0.5) * step * 0.6
      local y0 = h * (0.25 + math.random() * 0.15)
      local y1 = h * (0.55 + math.random() * 0.2)
      c:line{x0 = x0, y0 = y0, x1 = x1, y1 = y1, width = 8 + math.random() * 8, color = colour}
    end
    c:circle{x = x + step * 0.3, y = h * 0.28, r = 6, color = colour}
  end
  c:line{x0 = 40, y0 = h * 0.82, x1 = w - 40, y1 = h * 0.82, width = 6, color = colour}
end

picture {
  path = "image/UI/title/mlogo0000.png",
  size = {800, 300},
  draw = function(c, f)
    c:clear({0, 0, 0, 0})
    strokes(c, 800, 300, P.ui_ink, P.shimmer)
  end,
}

picture {
  path = "image/UI/title/mlogo0001.png",
  size = {700, 300},
  draw = function(c, f)
    c:clear({0, 0, 0, 0})
    strokes(c, 700, 300, P.lake_deep, P.cloud)
  end,
}

-- 25 glitch bands of the main logo, one per overlay, each 10 pixels high
-- with a little slack.
picture {
  path = "image/UI/title/mlogo0002.png",
  frame = {700, 12}, grid = {5, 5},
  draw = function(c, f)
    c:clear({0, 0, 0, 0})
    for i = 1, 6 do
      local x = math.random(0, 640)
      c:rect{x = x, y = 1 + math.random(0, 4), w = math.random(30, 140), h = math.random(3, 6),
             color = (f.index % 2 == 0) and P.shimmer or P.sky_top}
    end
  end,
}

-- The main title background, cut into two halves by the title screen.
picture {
  path = "image/UI/title/014.png",
  size = {1280, 720},
  draw = function(c, f)
    c:gradient{x0 = 0, y0 = 0, x1 = 0, y1 = 720, colors = {"#27435c", P.lake_deep, P.lake_top}}
    c:ellipse{x = 640, y = 700, rx = 900, ry = 140, color = P.forest, alpha = 0.7}
    for i = 1, 40 do
      c:circle{x = math.random(0, 1280), y = math.random(0, 360), r = 1 + math.random() * 2,
               color = P.shimmer, alpha = 0.5 + math.random() * 0.5}
    end
  end,
}
