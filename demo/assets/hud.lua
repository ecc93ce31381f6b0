-- The field HUD: the plate behind the gauges, the frame of the hit-point bar,
-- the track of the round tension gauge, three water drops under it, the
-- heroine's four faces and the glyph sheets of its numbers. Placed by the
-- game with their centres at: plate (259, 74), bar frame (367.5, 31.5),
-- gauge (80, 88), drops (175, 170), (115, 158), (160, 150), face (170, 32).
local P = require "_palette"

local ink = "#2c3442"

-- The plate: one translucent band behind the bars and a disc behind the
-- gauge, in plate pixels (the screen less (19, -1)).
picture {
  path = "image/UI/gauge/base.png",
  size = {480, 150},
  draw = function(c, f)
    c:polygon{points = {104, 12, 476, 12, 466, 60, 104, 60}, color = ink, alpha = 0.55}
    c:line{x0 = 108, y0 = 62, x1 = 462, y1 = 62, width = 1.5, color = P.water_fx, alpha = 0.7}
    c:circle{x = 61, y = 89, r = 60, color = ink, alpha = 0.55, soft = 2}
    c:circle{x = 151, y = 33, r = 37, color = P.paper, alpha = 0.9, soft = 2}
    c:circle{x = 153, y = 71, r = 20, color = ink, alpha = 0.7}
  end,
}

-- The frame of the hit-point bar (the bar's own back is drawn over its middle).
picture {
  path = "image/UI/gauge/hpback.jpg",
  size = {255, 29},
  quality = 92,
  draw = function(c, f)
    c:clear("#1e232d")
    c:rect{x = 1, y = 1, w = 253, h = 27, color = P.water_fx}
    c:rect{x = 3, y = 3, w = 249, h = 23, color = "#1e232d"}
  end,
}

-- The track under the tension arc (radius 51, 6 either side) and its centre.
picture {
  path = "image/UI/gauge/tsback.png",
  size = {128, 128},
  draw = function(c, f)
    c:circle{x = 64, y = 64, r = 59, color = "#1e232d", alpha = 0.9, soft = 1.5}
    c:circle{x = 64, y = 64, r = 43, color = P.lake_deep, alpha = 0.95}
    c:radial{x = 58, y = 56, r = 43, stops = {{0, P.lake_top}, {1, P.lake_deep}}, alpha = 0.8}
  end,
}

-- Water drops.
for _, d in ipairs{{"cc0.png", 40}, {"cc1.png", 28}, {"cc2.png", 20}} do
  picture {
    path = "image/UI/gauge/" .. d[1],
    size = {d[2], d[2]},
    draw = function(c, f)
      local r = d[2] / 2
      c:circle{x = r, y = r, r = r - 1, color = P.lake_deep, alpha = 0.85}
      c:radial{x = r * 0.8, y = r * 0.7, r = r - 2, stops = {{0, P.shimmer}, {1, P.lake_top}}, alpha = 0.6}
      c:circle{x = r * 0.7, y = r * 0.6, r = r * 0.22, color = P.shimmer, alpha = 0.9}
    end,
  }
end

-- Faces: 0 cheerful, 1 calm (spare), 2 worried, 3 hurt.
picture {
  path = "image/UI/gauge/faces.png",
  frame = {64, 64}, grid = {4, 1},
  draw = function(c, f)
    local i = f.index
    c:circle{x = 32, y = 34, r = 26, color = P.hair}
    c:ellipse{x = 32, y = 38, rx = 20, ry = 21, color = P.skin}
    c:polygon{points = {10, 30, 18, 12, 46, 12, 54, 30, 44, 22, 32, 26, 20, 22}, color = P.hair}
    c:ellipse{x = 20, y = 46, rx = 4, ry = 2.5, color = P.hat_band, alpha = 0.35}
    c:ellipse{x = 44, y = 46, rx = 4, ry = 2.5, color = P.hat_band, alpha = 0.35}
    local eye = P.ink
    if i == 3 then
      -- Eyes squeezed shut, mouth open.
      c:line{x0 = 20, y0 = 35, x1 = 27, y1 = 38, width = 2, color = eye}
      c:line{x0 = 20, y0 = 41, x1 = 27, y1 = 38, width = 2, color = eye}
      c:line{x0 = 44, y0 = 35, x1 = 37, y1 = 38, width = 2, color = eye}
      c:line{x0 = 44, y0 = 41, x1 = 37, y1 = 38, width = 2, color = eye}
      c:ellipse{x = 32, y = 50, rx = 4, ry = 5, color = "#7a3036"}
    else
      c:ellipse{x = 24, y = 38, rx = 3, ry = 4, color = eye}
      c:ellipse{x = 40, y = 38, rx = 3, ry = 4, color = eye}
      c:circle{x = 25, y = 36.5, r = 1, color = P.shimmer}
      c:circle{x = 41, y = 36.5, r = 1, color = P.shimmer}
      if i == 2 then
        -- Brows up in the middle, a flat little mouth.
        c:line{x0 = 19, y0 = 31, x1 = 27, y1 = 29, width = 1.5, color = P.hair}
        c:line{x0 = 45, y0 = 31, x1 = 37, y1 = 29, width = 1.5, color = P.hair}
        c:line{x0 = 28, y0 = 51, x1 = 36, y1 = 50, width = 1.5, color = "#7a3036"}
      elseif i == 0 then
        c:line{x0 = 26, y0 = 48, x1 = 32, y1 = 52, width = 1.8, color = "#7a3036"}
        c:line{x0 = 38, y0 = 48, x1 = 32, y1 = 52, width = 1.8, color = "#7a3036"}
      else
        c:line{x0 = 28, y0 = 50, x1 = 36, y1 = 50, width = 1.5, color = "#7a3036"}
      end
    end
  end,
}

-- Glyphs as polylines in a unit box (x right, y down).
local GLYPHS = {
  ["0"] = {{{0.2, 0.15}, {0.8, 0.15}, {0.8, 0.85}, {0.2, 0.85}, {0.2, 0.15}}},
  ["1"] = {{{0.35, 0.25}, {0.55, 0.15}, {0.55, 0.85}}},
  ["2"] = {{{0.2, 0.15}, {0.8, 0.15}, {0.8, 0.5}, {0.2, 0.5}, {0.2, 0.85}, {0.8, 0.85}}},
  ["3"] = {{{0.2, 0.15}, {0.8, 0.15}, {0.8, 0.85}, {0.2, 0.85}}, {{0.3, 0.5}, {0.8, 0.5}}},
  ["4"] = {{{0.2, 0.15}, {0.2, 0.55}, {0.8, 0.55}}, {{0.65, 0.15}, {0.65, 0.85}}},
  ["5"] = {{{0.8, 0.15}, {0.2, 0.15}, {0.2, 0.5}, {0.8, 0.5}, {0.8, 0.85}, {0.2, 0.85}}},
  ["6"] = {{{0.8, 0.15}, {0.2, 0.15}, {0.2, 0.85}, {0.8, 0.85}, {0.8, 0.5}, {0.2, 0.5}}},
  ["7"] = {{{0.2, 0.15}, {0.8, 0.15}, {0.45, 0.85}}},
  ["8"] = {{{0.2, 0.15}, {0.8, 0.15}, {0.8, 0.85}, {0.2, 0.85}, {0.2, 0.15}}, {{0.2, 0.5}, {0.8, 0.5}}},
  ["9"] = {{{0.8, 0.5}, {0.2, 0.5}, {0.2, 0.15}, {0.8, 0.15}, {0.8, 0.85}, {0.2, 0.85}}},
  ["/"] = {{{0.75, 0.1}, {0.25, 0.9}}},
  ["%"] = {{{0.8, 0.15}, {0.2, 0.85}}, {{0.2, 0.15}, {0.35, 0.15}, {0.35, 0.3}, {0.2, 0.3}, {0.2, 0.15}},
           {{0.65, 0.7}, {0.8, 0.7}, {0.8, 0.85}, {0.65, 0.85}, {0.65, 0.7}}},
  ["L"] = {{{0.25, 0.15}, {0.25, 0.85}, {0.8, 0.85}}},
  ["v"] = {{{0.2, 0.4}, {0.5, 0.85}, {0.8, 0.4}}},
}

local function glyphSheet(file, chars, w, h, main)
  local list = {}
  for ch in chars:gmatch(".") do list[#list + 1] = ch end
  picture {
    path = "image/UI/gauge/" .. file,
    frame = {w, h}, grid = {#list, 1},
    draw = function(c, f)
      local pad = 2.5
      local function pt(p) return pad + p[1] * (w - 2 * pad), pad + p[2] * (h - 2 * pad) end
      for _, pass in ipairs{{3.6, ink}, {1.8, main}} do
        for _, line in ipairs(GLYPHS[list[f.index + 1]]) do
          for i = 1, #line - 1 do
            local x0, y0 = pt(line[i])
            local x1, y1 = pt(line[i + 1])
            c:line{x0 = x0, y0 = y0, x1 = x1, y1 = y1, width = pass[1], color = pass[2]}
          end
        end
      end
    end,
  }
end

glyphSheet("font_hp.png", "0123456789/", 12, 16, P.paper)
glyphSheet("font_ts.png", "0123456789%", 14, 18, P.spark)
glyphSheet("font_level.png", "0123456789Lv", 14, 18, P.paper)

-- Hit points down to a quarter: two falling, muffled tones.
sound {
  path = "sound/se/life_quarter.ogg",
  duration = 0.5,
  voices = {
    {wave = "triangle", note = "A4", length = 0.18, volume = 0.45, attack = 0.005, release = 0.1, lowpass = 2500},
    {wave = "triangle", note = "E4", start = 0.2, length = 0.28, volume = 0.45, attack = 0.005, release = 0.2,
     lowpass = 2000},
  },
}
