local P = require "_palette"

-- The game menu's frame over the paused field: the outer ring, its coloured
-- rims on the right (one pair per category), the five category buttons on
-- the ring and the cursor that points at the current one. The ring and the
-- rims are multiplied over the field's screenshot, so they are drawn on
-- white: white leaves the field as it is, colour tints it.
-- Screen: ring centre (640, 360); buttons at radius 348 (292 for the
-- configuration button, straight below); cursor at radius 256.

-- The outer ring. The game places the ring's centre, the picture point
-- (296, 331), on the screen centre and turns it about that point. Inside
-- the ring it is a deep grey: multiplied over the field, it darkens what
-- lies behind the pages, so that their white and pale texts read over a
-- bright sky or a lit room as well as over the night.
picture {
  path = "image/UI/menu/base1.jpg",
  size = {592, 662},
  quality = 85,
  draw = function(c)
    local x, y = 296, 331
    c:clear("#ffffff")
    c:radial{x = x, y = y, r = 262, stops = {{0, "#565d67"}, {0.9, "#5b626c"}, {0.985, "#6b727c"}, {1, "#ffffff"}}}
    c:ring{x = x, y = y, r = 292, width = 36, color = "#dfe6ec"}
    c:ring{x = x, y = y, r = 292, width = 2.5, color = "#8494a8"}
    c:ring{x = x, y = y, r = 258, width = 1.5, color = "#8494a8"}
    for a = 0, 359, 6 do
      local r = math.rad(a)
      local long = a % 30 == 0
      local r0, r1 = 262, long and 288 or 270
      c:line{x0 = x + math.cos(r) * r0, y0 = y + math.sin(r) * r0, x1 = x + math.cos(r) * r1,
             y1 = y + math.sin(r) * r1, width = long and 2 or 1.2, color = long and "#7f90a6" or "#a9b7c6"}
    end
    -- Engraved arcs of uneven length, so that the ring's turn shows.
    for _, s in ipairs{{20, 74}, {128, 150}, {196, 262}, {300, 334}} do
      c:ring{x = x, y = y, r = 282, width = 5, from = s[1], to = s[2], color = "#95a6ba"}
    end
    for _, a in ipairs{0, 90, 180, 270} do
      local r = math.rad(a + 45)
      c:circle{x = x + math.cos(r) * 276, y = y + math.sin(r) * 276, r = 4, color = "#7f90a6"}
    end
  end,
}

-- The rims: frame 5 j + i is rim j (0 above the centre line, 1 below) of
-- category i. Rim 0's frame has its bottom left corner 184 pixels right of
-- the ring centre, rim 1's its top left corner there; both lie on the ring's
-- right side and open from the centre line when their category is chosen.
picture {
  path = "image/UI/menu/base_circle.jpg",
  frame = {128, 296}, grid = {5, 2},
  quality = 85,
  draw = function(c, f)
    local i, j = f.col, f.row
    local x, y = -184, j == 0 and 296 or 0
    local sign = j == 0 and -1 or 1
    local tint, deep = P.categ[i + 1], P.categ_deep[i + 1]
    c:clear("#ffffff")
    -- The band fades out towards its far end.
    local steps = 12
    for k = 0, steps - 1 do
      local a0, a1 = k * 46 / steps, (k + 1) * 46 / steps
      local from, to = math.min(sign * a0, sign * a1), math.max(sign * a0, sign * a1)
      c:ring{x = x, y = y, r = 298, width = 38, from = from, to = to, color = P.mix(tint, "#ffffff", 0.35 + 0.6 * k / steps)}
    end
    c:ring{x = x, y = y, r = 300, width = 2.5, from = math.min(0, sign * 44), to = math.max(0, sign * 44),
           color = P.mix(deep, "#ffffff", 0.25)}
    c:ring{x = x, y = y, r = 264, width = 1.5, from = math.min(0, sign * 40), to = math.max(0, sign * 40),
           color = P.mix(deep, "#ffffff", 0.4)}
    for a = 4, 40, 6 do
      local r = math.rad(sign * a)
      c:circle{x = x + math.cos(r) * 281, y = y + math.sin(r) * 281, r = a < 20 and 3 or 2,
               color = P.mix(deep, "#ffffff", 0.15 + a / 60)}
    end
  end,
}

-- The categories' marks, drawn in a box of size s around (x, y).
local MARKS = {
  -- Items: a drawstring pouch.
  function(c, x, y, s, col)
    c:ellipse{x = x, y = y + s * 0.14, rx = s * 0.36, ry = s * 0.3, color = col}
    c:polygon{points = {x - s * 0.16, y - s * 0.1, x + s * 0.16, y - s * 0.1, x + s * 0.26, y - s * 0.34,
                        x - s * 0.26, y - s * 0.34}, color = col}
    c:line{x0 = x - s * 0.22, y0 = y - s * 0.1, x1 = x + s * 0.22, y1 = y - s * 0.1, width = s * 0.07,
           color = P.paper, alpha = 0.8}
    c:circle{x = x + s * 0.2, y = y - s * 0.02, r = s * 0.05, color = P.paper, alpha = 0.8}
  end,
  -- Skills: a wave rising into a curl, with spray.
  function(c, x, y, s, col)
    c:polygon{points = {x - s * 0.42, y + s * 0.34, x - s * 0.3, y + s * 0.05, x - s * 0.1, y - s * 0.22,
                        x + s * 0.14, y - s * 0.34, x + s * 0.36, y - s * 0.24, x + s * 0.4, y - s * 0.06,
                        x + s * 0.24, y - s * 0.1, x + s * 0.12, y + s * 0.02, x + s * 0.1, y + s * 0.2,
                        x + s * 0.42, y + s * 0.34}, color = col}
    c:ring{x = x + s * 0.18, y = y - s * 0.06, r = s * 0.13, width = s * 0.06, from = 160, to = 380,
           color = P.paper, alpha = 0.8}
    c:circle{x = x + s * 0.42, y = y - s * 0.38, r = s * 0.05, color = col}
    c:circle{x = x + s * 0.3, y = y - s * 0.44, r = s * 0.035, color = col}
  end,
  -- Status: the heroine's straw hat with its band.
  function(c, x, y, s, col)
    c:ellipse{x = x, y = y + s * 0.12, rx = s * 0.44, ry = s * 0.14, color = col}
    c:ellipse{x = x, y = y - s * 0.02, rx = s * 0.22, ry = s * 0.24, color = col}
    c:rect{x = x - s * 0.22, y = y + s * 0.01, w = s * 0.44, h = s * 0.08, color = P.paper, alpha = 0.85}
    c:circle{x = x + s * 0.16, y = y + s * 0.05, r = s * 0.06, color = P.paper, alpha = 0.85}
  end,
  -- World map: a folded sheet with a pin.
  function(c, x, y, s, col)
    c:polygon{points = {x - s * 0.42, y - s * 0.24, x - s * 0.14, y - s * 0.34, x + s * 0.14, y - s * 0.24,
                        x + s * 0.42, y - s * 0.34, x + s * 0.42, y + s * 0.28, x + s * 0.14, y + s * 0.38,
                        x - s * 0.14, y + s * 0.28, x - s * 0.42, y + s * 0.38}, color = col}
    c:line{x0 = x - s * 0.14, y0 = y - s * 0.34, x1 = x - s * 0.14, y1 = y + s * 0.28, width = s * 0.04,
           color = P.paper, alpha = 0.6}
    c:line{x0 = x + s * 0.14, y0 = y - s * 0.24, x1 = x + s * 0.14, y1 = y + s * 0.38, width = s * 0.04,
           color = P.paper, alpha = 0.6}
    c:circle{x = x + s * 0.02, y = y - s * 0.04, r = s * 0.1, color = P.paper}
    c:circle{x = x + s * 0.02, y = y - s * 0.04, r = s * 0.045, color = col}
  end,
  -- Configuration: a cog.
  function(c, x, y, s, col)
    local pts = {}
    for k = 0, 31 do
      local a = (k + 0.5) / 32 * 2 * math.pi
      local r = (k % 4 < 2) and s * 0.4 or s * 0.3
      pts[#pts + 1] = x + math.cos(a) * r
      pts[#pts + 1] = y + math.sin(a) * r
    end
    c:polygon{points = pts, color = col}
    c:circle{x = x, y = y, r = s * 0.13, color = P.paper}
  end,
}
local LABELS = {"どうぐ", "スキル", "つよさ", "ちず", "せってい"}

-- The category buttons: frames normal, under the pointer, current. The
-- discs' radii are the buttons' hit radii (MENU_TAB_RADIUS, and 36 for the
-- configuration button) less their outline.
for i = 0, 4 do
  local r = i == 4 and 33 or 36
  picture {
    path = string.format("image/UI/menu/categbtn%d.png", i),
    frame = {96, 96}, grid = {3, 1},
    draw = function(c, f)
      local x, y = 48, 48
      local tint, deep = P.categ[i + 1], P.categ_deep[i + 1]
      c:clear("#00000000")
      if f.index == 1 then
        c:radial{x = x, y = y, r = r + 12, stops = {{0.6, P.spark}, {0.85, P.spark .. "90"}, {1, P.spark .. "00"}}}
      end
      if f.index == 2 then
        c:circle{x = x, y = y + 2, r = r + 2, color = "#000000", alpha = 0.3, soft = 3}
        c:circle{x = x, y = y, r = r, color = deep}
        c:radial{x = x - r * 0.3, y = y - r * 0.4, r = r, stops = {{0, tint}, {1, deep .. "00"}}, alpha = 0.8}
        c:ring{x = x, y = y, r = r - 3, width = 1.5, color = P.paper, alpha = 0.8}
        c:ring{x = x, y = y, r = r + 1, width = 2.5, color = P.spark}
      else
        c:circle{x = x, y = y + 2, r = r + 1, color = "#000000", alpha = 0.25, soft = 3}
        c:circle{x = x, y = y, r = r, color = f.index == 1 and "#ffffff" or P.paper, alpha = f.index == 1 and 1 or 0.92}
        c:radial{x = x, y = y + r * 0.5, r = r, stops = {{0, tint .. "00"}, {1, tint .. "50"}}}
        c:ring{x = x, y = y, r = r + 1, width = f.index == 1 and 3 or 2.5, color = f.index == 1 and deep or P.ui_ink}
      end
      local mark = f.index == 2 and P.paper or deep
      MARKS[i + 1](c, x, y - 6, r * 0.95, mark)
      c:text{text = LABELS[i + 1], font = P.font, x = x, y = y + r * 0.62, size = 12, bold = 0.4, align = "center",
             color = f.index == 2 and P.paper or P.ink}
    end,
  }
end

-- Points along its +x axis; the game turns it towards the current category.
picture {
  path = "image/UI/menu/trianglecursor.png",
  size = {32, 32},
  draw = function(c)
    c:clear("#00000000")
    c:polygon{points = {29, 16, 5, 4, 10, 16, 5, 28}, color = P.ink, alpha = 0.6}
    c:polygon{points = {27, 16, 7, 6, 11, 16, 7, 26}, color = P.spark}
    c:polygon{points = {27, 16, 11, 16, 7, 26}, color = "#f3d58a"}
  end,
}
