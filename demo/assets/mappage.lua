local P = require "_palette"
local World = require "_worldmap"

-- The world-map page: the pictures of the lake country that the play flags
-- choose, the frame around the view, and the marks drawn on the picture.
--
-- Each picture "map_KEY.jpg" is 4:3 and KEY pixels wide, a part of the
-- world (_worldmap.lua) at one unit to a pixel: the page ties world-map
-- point (x, y) to picture pixel (x - A + 1600 + width / 2, -y - B + 1200 +
-- height / 2) with the key's numbers A and B, so every picture's bottom
-- edge is the world's southern edge (y = -1200) and the larger pictures
-- show more of the north. Shown 720 pixels high, a picture fills the view
-- (x 160..1119) exactly at the page's first zoom. Pictures above 1600 wide
-- are painted at half size and enlarged: they are seen at a third to a half
-- of their size and soft washes lose nothing.
local MAPS = {
  {"map_1179", 1296, 1958, 1179},
  {"map_1600", 1616, 1800, 1600},
  {"map_1760", 1616, 1740, 1760},
  {"map_1760_2", 1616, 1740, 1760, "causeway"},
  {"map_2100", 1572, 1612, 2100},
  {"map_2400", 1600, 1500, 2400},
  {"map_3200", 1600, 1200, 3200},
}

for _, m in ipairs(MAPS) do
  local key, A, B, w, variant = m[1], m[2], m[3], m[4], m[5]
  local h = math.floor(w * 3 / 4 + 0.5)
  local up = w > 1600 and 2 or 1
  picture {
    path = "image/UI/map/" .. key .. ".jpg",
    size = {w, h},
    upscale = up,
    quality = 74,
    draw = function(c)
      -- The picture's left edge and top in world units.
      local x0 = A - 1600 - w / 2
      local ytop = (1200 - B) + h / 2
      World.paint(c, x0, ytop, 1 / up, variant)
    end,
  }
end

-- The marks on the picture (drawn scaled with it): a visited place, the
-- place the heroine is at, a place under the pointer, the cursor that floats
-- over her place, and the route between two places (stretched along it).
picture {
  path = "image/UI/map/map_icon.png",
  size = {40, 40},
  draw = function(c)
    c:clear("#00000000")
    c:circle{x = 20, y = 21, r = 13, color = "#000000", alpha = 0.25, soft = 2}
    c:circle{x = 20, y = 20, r = 12, color = P.paper}
    c:ring{x = 20, y = 20, r = 12, width = 2.5, color = P.ui_ink}
    c:polygon{points = {13, 20, 20, 13, 27, 20, 25, 20, 25, 27, 15, 27, 15, 20}, color = P.ui_ink}
  end,
}

picture {
  path = "image/UI/map/map_icon2.png",
  size = {40, 40},
  draw = function(c)
    c:clear("#00000000")
    c:circle{x = 20, y = 21, r = 15, color = "#000000", alpha = 0.3, soft = 2}
    c:circle{x = 20, y = 20, r = 14, color = P.hat_band}
    c:ring{x = 20, y = 20, r = 14, width = 2.5, color = P.paper}
    local pts = {}
    for k = 0, 9 do
      local a = -math.pi / 2 + k * math.pi / 5
      local r = k % 2 == 0 and 9 or 4
      pts[#pts + 1] = 20 + math.cos(a) * r
      pts[#pts + 1] = 20.5 + math.sin(a) * r
    end
    c:polygon{points = pts, color = P.spark}
  end,
}

picture {
  path = "image/UI/map/map_icon3.png",
  size = {40, 40},
  draw = function(c)
    c:clear("#00000000")
    c:radial{x = 20, y = 20, r = 20, stops = {{0.5, P.spark}, {0.75, P.spark .. "80"}, {1, P.spark .. "00"}}}
    c:circle{x = 20, y = 20, r = 12, color = "#ffffff"}
    c:ring{x = 20, y = 20, r = 12, width = 2.5, color = P.roof}
    c:polygon{points = {13, 20, 20, 13, 27, 20, 25, 20, 25, 27, 15, 27, 15, 20}, color = P.roof}
  end,
}

picture {
  path = "image/UI/map/map_cursor.png",
  size = {40, 52},
  draw = function(c)
    c:clear("#00000000")
    c:circle{x = 20, y = 18, r = 15, color = P.ink, alpha = 0.35, soft = 2}
    c:polygon{points = {8, 24, 20, 51, 32, 24}, color = P.hat_band}
    c:circle{x = 20, y = 17, r = 14, color = P.hat_band}
    c:circle{x = 20, y = 17, r = 9, color = P.paper}
    -- The heroine's hat.
    c:ellipse{x = 20, y = 20, rx = 8, ry = 2.5, color = P.hat}
    c:ellipse{x = 20, y = 16, rx = 4.5, ry = 4.5, color = P.hat}
    c:rect{x = 15.5, y = 16, w = 9, h = 2, color = P.hat_band}
  end,
}

picture {
  path = "image/UI/map/map_line.png",
  size = {32, 20},
  draw = function(c)
    c:clear("#00000000")
    c:rect{x = 0, y = 4, w = 32, h = 12, color = P.paper, alpha = 0.85}
    c:rect{x = 0, y = 7, w = 32, h = 6, color = P.roof}
  end,
}

-- The frame around the view: paper columns left and right of it (the view
-- spans x 160..1119), a compass and a key of the marks.
picture {
  path = "image/UI/menu/map_frame.png",
  size = {1280, 720},
  draw = function(c)
    c:clear("#00000000")
    for _, side in ipairs{{0, 160}, {1120, 160}} do
      c:rect{x = side[1], y = 0, w = side[2], h = 720, color = "#e9e0c8"}
      c:rect{x = side[1], y = 0, w = side[2], h = 720, color = "#d8ccaa", alpha = 0.25}
    end
    -- Shadows cast into the view, and its double ink border.
    c:gradient{x0 = 160, y0 = 0, x1 = 176, y1 = 0, stops = {{0, "#3a301860"}, {1, "#3a301800"}}}
    c:gradient{x0 = 1120, y0 = 0, x1 = 1104, y1 = 0, stops = {{0, "#3a301860"}, {1, "#3a301800"}}}
    for _, x in ipairs{156, 1120} do
      c:rect{x = x, y = 0, w = 4, h = 720, color = P.earth_dk}
      c:rect{x = x + (x < 640 and -6 or 8), y = 0, w = 1.5, h = 720, color = P.earth_dk, alpha = 0.7}
    end
    -- Wave bands in the columns.
    for y = 40, 700, 60 do
      for _, x0 in ipairs{20, 1140} do
        local pts = {}
        for k = 0, 12 do pts[#pts + 1] = x0 + k * 10; pts[#pts + 1] = y + math.sin(k * 0.9) * 4 end
        c:polyline{points = pts, width = 2, color = P.lake_deep, alpha = 0.25}
      end
    end
    -- The compass.
    local cx, cy = 1200, 110
    c:circle{x = cx, y = cy, r = 52, color = P.paper}
    c:ring{x = cx, y = cy, r = 52, width = 2, color = P.earth_dk}
    c:ring{x = cx, y = cy, r = 44, width = 1, color = P.earth_dk, alpha = 0.6}
    c:polygon{points = {cx, cy - 42, cx + 9, cy, cx, cy + 42, cx - 9, cy}, color = P.ui_ink}
    c:polygon{points = {cx, cy - 42, cx + 9, cy, cx - 9, cy}, color = P.hat_band}
    c:polygon{points = {cx - 42, cy, cx, cy - 7, cx + 42, cy, cx, cy + 7}, color = P.ui_ink, alpha = 0.7}
    c:text{text = "北", font = P.font, x = cx, y = cy - 64, size = 18, bold = 0.6, align = "center", color = P.ink}
    -- The key of the marks.
    local function mark(y, kind)
      if kind == 1 then
        c:circle{x = 1146, y = y, r = 9, color = P.paper}
        c:ring{x = 1146, y = y, r = 9, width = 2, color = P.ui_ink}
      else
        c:circle{x = 1146, y = y, r = 10, color = P.hat_band}
        c:ring{x = 1146, y = y, r = 10, width = 2, color = P.paper}
        c:circle{x = 1146, y = y, r = 3.5, color = P.spark}
      end
    end
    mark(220, 1)
    c:text{text = "行った所", font = P.font, x = 1162, y = 220, size = 15, color = P.ink}
    mark(252, 2)
    c:text{text = "今いる所", font = P.font, x = 1162, y = 252, size = 15, color = P.ink}
    c:text{text = "ドラッグで移動\nホイールで拡大", font = P.font, x = 1200, y = 650, size = 13, align = "center",
           color = P.earth_dk}
    c:text{text = "湖\nの\n国", font = P.font, x = 80, y = 300, size = 34, bold = 0.8, line = 1.3, align = "center",
           color = P.earth_dk, alpha = 0.8}
  end,
}
