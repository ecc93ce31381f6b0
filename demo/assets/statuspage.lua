local P = require "_palette"

-- The status page: the large picture of the heroine on the right (560 x 720,
-- cut by the page into 20 x 24 cells of 28 x 30 as it materialises; its
-- centre stands at (1000, 360), so its left 130 pixels stay clear of the
-- value column), and the faint marks in the two equip buttons.

local function poly(c, pts, col, alpha) c:polygon{points = pts, color = col, alpha = alpha} end

picture {
  path = "image/UI/menu/status_cu.png",
  size = {560, 720},
  draw = function(c)
    c:clear("#00000000")
    -- A pale glow of the lake behind her.
    c:radial{x = 340, y = 330, r = 300, stops = {{0, P.lake_top .. "70"}, {0.7, P.lake_top .. "30"}, {1, P.lake_top .. "00"}}}
    -- The fishing rod over her shoulder, its line hanging.
    c:line{x0 = 250, y0 = 470, x1 = 520, y1 = 40, width = 7, color = P.roof}
    c:line{x0 = 250, y0 = 470, x1 = 290, y1 = 405, width = 10, color = P.earth_dk}
    c:polyline{points = {520, 40, 540, 140, 536, 260, 526, 320}, width = 1.5, color = P.ink, alpha = 0.6}
    c:ellipse{x = 526, y = 326, rx = 6, ry = 8, color = "#e05050"}
    -- Hair falling behind the shoulders.
    poly(c, {250, 140, 410, 140, 430, 300, 400, 330, 260, 330, 232, 300}, P.hair)
    -- Legs and boots.
    poly(c, {282, 440, 330, 440, 322, 640, 290, 640}, P.trousers)
    poly(c, {336, 440, 386, 440, 382, 640, 348, 640}, P.trousers)
    poly(c, {356, 440, 386, 440, 382, 640, 366, 640}, "#585c7a")
    c:rrect{x = 276, y = 626, w = 54, h = 62, r = 14, color = P.boots}
    c:rrect{x = 342, y = 626, w = 56, h = 62, r = 14, color = P.boots}
    c:ellipse{x = 300, y = 690, rx = 36, ry = 8, color = P.boots}
    c:ellipse{x = 376, y = 690, rx = 36, ry = 8, color = P.boots}
    c:ellipse{x = 340, y = 706, rx = 120, ry = 10, color = P.ink, alpha = 0.18}
    -- The tunic, flaring to its hem, shaded on her right.
    poly(c, {262, 232, 418, 232, 432, 330, 456, 468, 224, 468, 246, 330}, P.tunic)
    poly(c, {360, 232, 418, 232, 432, 330, 456, 468, 380, 468}, P.tunic_dk)
    c:rect{x = 240, y = 372, w = 200, h = 16, color = P.earth}
    c:rrect{x = 326, y = 368, w = 26, h = 24, r = 4, color = P.hat, alpha = 0.9}
    c:polyline{points = {236, 466, 300, 458, 340, 466, 400, 458, 454, 466}, width = 3, color = P.tunic_dk}
    -- Arms: the left hangs, the right holds the rod.
    poly(c, {262, 236, 230, 250, 206, 380, 226, 440, 248, 436, 246, 330}, P.tunic)
    c:circle{x = 234, y = 446, r = 17, color = P.skin}
    poly(c, {418, 236, 446, 254, 420, 360, 300, 410, 290, 388, 390, 330}, P.tunic_dk)
    c:circle{x = 290, y = 404, r = 17, color = P.skin}
    -- Neck and scarf.
    c:rect{x = 318, y = 196, w = 44, h = 44, color = P.skin_dk}
    c:ellipse{x = 340, y = 236, rx = 64, ry = 20, color = P.hat_band}
    poly(c, {360, 240, 398, 240, 412, 316, 380, 320}, P.hat_band)
    poly(c, {384, 244, 398, 240, 412, 316, 396, 318}, "#94505a")
    -- The face.
    c:ellipse{x = 340, y = 150, rx = 64, ry = 70, color = P.skin}
    c:ellipse{x = 386, y = 162, rx = 20, ry = 46, color = P.skin_dk, alpha = 0.35}
    c:ellipse{x = 312, y = 176, rx = 12, ry = 7, color = P.hat_band, alpha = 0.3}
    c:ellipse{x = 372, y = 176, rx = 12, ry = 7, color = P.hat_band, alpha = 0.3}
    for _, ex in ipairs{316, 366} do
      c:ellipse{x = ex, y = 152, rx = 8, ry = 12, color = P.ink}
      c:ellipse{x = ex, y = 156, rx = 5, ry = 7, color = "#3b5f7a"}
      c:circle{x = ex + 2, y = 146, r = 3, color = P.shimmer}
    end
    c:polyline{points = {330, 192, 340, 196, 350, 192}, width = 2.5, color = "#9a4a50"}
    -- Fringe and side locks.
    poly(c, {274, 120, 300, 92, 380, 90, 410, 126, 396, 132, 372, 112, 352, 128, 330, 110, 306, 130, 286, 124},
         P.hair)
    poly(c, {272, 118, 290, 122, 286, 214, 266, 200}, P.hair)
    poly(c, {408, 122, 392, 126, 398, 214, 416, 196}, P.hair)
    -- The straw hat with its band, tilted a little.
    c:ellipse{x = 342, y = 96, rx = 132, ry = 30, color = P.hat}
    c:ellipse{x = 342, y = 102, rx = 118, ry = 20, color = "#d6b471", alpha = 0.6}
    c:ellipse{x = 338, y = 62, rx = 64, ry = 50, color = P.hat}
    c:rect{x = 274, y = 70, w = 128, h = 20, color = P.hat_band}
    c:ellipse{x = 338, y = 80, rx = 64, ry = 10, color = P.hat_band}
    c:ellipse{x = 338, y = 72, rx = 64, ry = 8, color = P.hat}
    c:rect{x = 274, y = 62, w = 128, h = 10, color = P.hat}
    c:circle{x = 396, y = 82, r = 12, color = "#f6f0e0"}
    c:circle{x = 396, y = 82, r = 5, color = P.spark}
    c:ellipse{x = 320, y = 40, rx = 30, ry = 10, color = "#f6e2b0", alpha = 0.6}
  end,
}

-- Shown faintly in the equip buttons (at twice this size): frame 0 a sword,
-- frame 1 a necklace.
picture {
  path = "image/UI/menu/status_equip_icon.png",
  frame = {48, 48}, grid = {2, 1},
  draw = function(c, f)
    c:clear("#00000000")
    local col = P.paper
    if f.index == 0 then
      c:polygon{points = {36, 6, 42, 6, 42, 12, 20, 34, 14, 28}, color = col}
      c:line{x0 = 11, y0 = 25, x1 = 23, y1 = 37, width = 3.5, color = col}
      c:line{x0 = 8, y0 = 40, x1 = 16, y1 = 32, width = 4.5, color = col}
      c:circle{x = 7, y = 41, r = 3, color = col}
    else
      c:ring{x = 24, y = 16, r = 14, width = 2, from = 5, to = 175, color = col}
      for k = 0, 6 do
        local a = math.rad(22 + k * 23)
        c:circle{x = 24 + math.cos(a) * 14, y = 16 + math.sin(a) * 14, r = 2.6, color = col}
      end
      c:polygon{points = {17, 32, 31, 32, 27, 44, 21, 44}, color = col}
    end
  end,
}
