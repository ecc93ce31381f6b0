local P = require "_palette"

-- Item and skill icons (48 x 48) for the menu's grids, the status page's
-- equip buttons, the skill list and the shop; each on a faint paper disc
-- like the first icons (items.lua), so that it reads on the dark menu.
local function icon(path, draw)
  picture {
    path = "image/I/icon/" .. path,
    size = {48, 48},
    draw = function(c, f)
      c:wash{x = 24, y = 24, rx = 21, color = P.paper, alpha = 0.35, seed = 7}
      draw(c, f)
    end,
  }
end

-- Swords: the fishing rod and the oar (the branch is in items.lua).
icon("rod.png", function(c)
  c:line{x0 = 9, y0 = 42, x1 = 40, y1 = 7, width = 3, color = P.roof}
  c:line{x0 = 9, y0 = 42, x1 = 17, y1 = 33, width = 5, color = P.earth_dk}
  c:circle{x = 17, y = 34, r = 4, color = P.ink}
  c:polyline{points = {40, 7, 42, 18, 41, 30, 38, 36}, width = 1, color = P.ink, alpha = 0.7}
  c:ellipse{x = 38, y = 38, rx = 3, ry = 4, color = "#e05050"}
end)

icon("oar.png", function(c)
  c:line{x0 = 8, y0 = 41, x1 = 30, y1 = 17, width = 4, color = P.earth}
  c:polygon{points = {26, 17, 37, 5, 44, 8, 42, 15, 31, 24}, color = P.wall}
  c:polyline{points = {26, 17, 37, 5, 44, 8, 42, 15, 31, 24, 26, 17}, width = 1.5, color = P.earth_dk}
  c:line{x0 = 8, y0 = 41, x1 = 13, y1 = 36, width = 6, color = P.earth_dk}
end)

-- Throwing stars: the shell (the pebble is in items.lua).
icon("shell.png", function(c)
  local pts = {}
  for k = 0, 12 do
    local a = math.pi + k / 12 * math.pi
    pts[#pts + 1] = 24 + math.cos(a) * 16
    pts[#pts + 1] = 30 + math.sin(a) * 16
  end
  pts[#pts + 1] = 28; pts[#pts + 1] = 36; pts[#pts + 1] = 20; pts[#pts + 1] = 36
  c:polygon{points = pts, color = "#f2d9c8"}
  for k = 1, 5 do
    local a = math.pi + k / 6 * math.pi
    c:line{x0 = 24, y0 = 34, x1 = 24 + math.cos(a) * 15, y1 = 30 + math.sin(a) * 15, width = 1.5,
           color = "#c99a86"}
  end
  c:rect{x = 19, y = 33, w = 10, h = 5, color = "#d8ab94"}
end)

-- Accessories: the shell necklace and the straw hat.
icon("necklace.png", function(c)
  c:ring{x = 24, y = 18, r = 15, width = 1.5, from = 10, to = 170, color = P.earth_dk}
  for k = 0, 6 do
    local a = math.rad(25 + k * 22)
    c:circle{x = 24 + math.cos(a) * 15, y = 18 + math.sin(a) * 15, r = 2.5, color = P.lake_top}
  end
  c:polygon{points = {18, 33, 30, 33, 27, 42, 21, 42}, color = "#f2d9c8"}
  c:line{x0 = 24, y0 = 34, x1 = 24, y1 = 41, width = 1, color = "#c99a86"}
end)

icon("strawhat.png", function(c)
  c:ellipse{x = 24, y = 30, rx = 20, ry = 7, color = P.hat}
  c:ellipse{x = 24, y = 23, rx = 10, ry = 10, color = P.hat}
  c:rect{x = 14, y = 24, w = 20, h = 4, color = P.hat_band}
  c:ellipse{x = 24, y = 31, rx = 16, ry = 3, color = "#d4b26a", alpha = 0.6}
end)

-- Ordinary items: the fish scale (the nut is in items.lua).
icon("scale.png", function(c)
  c:ellipse{x = 24, y = 25, rx = 13, ry = 15, color = "#cfe3ea"}
  c:radial{x = 20, y = 19, r = 14, stops = {{0, "#ffffff"}, {1, "#cfe3ea00"}}}
  c:ring{x = 24, y = 25, r = 10, width = 1, from = 200, to = 340, color = "#8fb3c2"}
  c:ring{x = 24, y = 29, r = 7, width = 1, from = 200, to = 340, color = "#8fb3c2"}
end)

-- Important items: the ferry's key and the village head's letter.
icon("boatkey.png", function(c)
  c:ring{x = 16, y = 17, r = 8, width = 3.5, color = "#d8b24a"}
  c:line{x0 = 22, y0 = 23, x1 = 38, y1 = 39, width = 4, color = "#d8b24a"}
  c:line{x0 = 32, y0 = 33, x1 = 36, y1 = 29, width = 3, color = "#d8b24a"}
  c:line{x0 = 36, y0 = 37, x1 = 40, y1 = 33, width = 3, color = "#d8b24a"}
  c:circle{x = 14, y = 15, r = 2, color = P.shimmer, alpha = 0.8}
end)

icon("letter.png", function(c)
  c:rect{x = 8, y = 13, w = 32, h = 22, color = P.wall}
  c:polyline{points = {8, 13, 24, 26, 40, 13}, width = 1.5, color = P.earth}
  c:polyline{points = {8, 13, 40, 13, 40, 35, 8, 35, 8, 13}, width = 1.5, color = P.earth}
  c:circle{x = 24, y = 27, r = 4, color = P.hat_band}
end)

-- Consumables: the grass flute.
icon("grassflute.png", function(c)
  c:polygon{points = {10, 38, 30, 14, 38, 8, 34, 18, 14, 40}, color = P.moss}
  c:line{x0 = 12, y0 = 39, x1 = 35, y1 = 12, width = 1, color = P.moss_dk}
  for k = 0, 2 do
    c:circle{x = 36 + k * 3, y = 26 - k * 5, r = 1.6 - k * 0.3, color = P.ui_ink}
  end
end)

-- Skills.
icon("mizugiri.png", function(c)
  c:line{x0 = 4, y0 = 35, x1 = 44, y1 = 35, width = 2, color = P.lake_deep, alpha = 0.7}
  c:polyline{points = {6, 20, 15, 31, 24, 25, 32, 32, 41, 28}, width = 1.5, color = P.ui_ink, alpha = 0.8}
  for _, x in ipairs{15, 32} do
    c:ring{x = x, y = 35, r = 5, width = 1.5, from = 180, to = 360, color = P.water_fx}
  end
  c:ellipse{x = 41, y = 27, rx = 5, ry = 3, color = P.far_hill}
  c:ellipse{x = 40, y = 26, rx = 2, ry = 1, color = P.shimmer}
end)

icon("oonami.png", function(c)
  c:polygon{points = {4, 42, 8, 28, 16, 16, 28, 9, 40, 12, 44, 20, 36, 18, 30, 22, 28, 30, 34, 36, 44, 42},
            color = P.lake_deep}
  c:ring{x = 34, y = 22, r = 8, width = 3, from = 170, to = 390, color = P.water_fx}
  c:polyline{points = {6, 40, 12, 30, 20, 20}, width = 2, color = P.water_fx, alpha = 0.7}
end)

icon("ukiishi.png", function(c)
  for k = 0, 2 do
    c:ellipse{x = 24, y = 36, rx = 8 + k * 6, ry = 2 + k * 1.5, color = P.lake_top, alpha = 0.7 - k * 0.2}
  end
  c:ellipse{x = 24, y = 24, rx = 14, ry = 7, color = P.far_hill}
  c:ellipse{x = 22, y = 21, rx = 8, ry = 3, color = P.shimmer, alpha = 0.6}
  c:polyline{points = {24, 12, 24, 4}, width = 1.5, color = P.spark}
end)

icon("hane.png", function(c)
  c:polyline{points = {6, 40, 12, 24, 22, 14, 32, 14, 40, 22, 43, 36}, width = 2, color = P.ui_ink, alpha = 0.5}
  c:circle{x = 26, y = 13, r = 5, color = P.tunic}
  c:circle{x = 27, y = 8, r = 3.5, color = P.skin}
  c:ellipse{x = 27, y = 6, rx = 5, ry = 1.5, color = P.hat}
  c:line{x0 = 6, y0 = 42, x1 = 14, y1 = 42, width = 2, color = P.moss_dk}
  c:line{x0 = 36, y0 = 42, x1 = 44, y1 = 42, width = 2, color = P.moss_dk}
end)

icon("jumpcancel.png", function(c)
  c:polyline{points = {6, 30, 14, 22, 22, 26}, width = 3, color = P.roof}
  c:line{x0 = 24, y0 = 40, x1 = 24, y1 = 14, width = 4, color = P.ui_ink}
  c:polygon{points = {15, 17, 24, 5, 33, 17}, color = P.ui_ink}
  c:line{x0 = 29, y0 = 24, x1 = 40, y1 = 34, width = 2, color = P.roof}
  c:line{x0 = 40, y0 = 24, x1 = 29, y1 = 34, width = 2, color = P.roof}
end)

icon("onbu.png", function(c)
  c:circle{x = 20, y = 14, r = 5, color = P.skin}
  c:ellipse{x = 20, y = 11, rx = 7, ry = 2, color = P.hat}
  c:rrect{x = 14, y = 19, w = 12, h = 18, r = 4, color = P.tunic}
  c:circle{x = 30, y = 12, r = 4.5, color = P.skin}
  c:circle{x = 30, y = 10, r = 4.5, color = P.hair, alpha = 0.8}
  c:rrect{x = 24, y = 16, w = 12, h = 12, r = 4, color = P.hat_band}
  c:line{x0 = 18, y0 = 37, x1 = 17, y1 = 44, width = 3, color = P.trousers}
  c:line{x0 = 23, y0 = 37, x1 = 24, y1 = 44, width = 3, color = P.trousers}
end)

icon("hikou.png", function(c)
  for _, side in ipairs{-1, 1} do
    c:polygon{points = {24, 26, 24 + side * 20, 12, 24 + side * 18, 20, 24 + side * 12, 28}, color = P.shimmer}
    c:polyline{points = {24, 26, 24 + side * 20, 12}, width = 1, color = P.ui_ink, alpha = 0.6}
  end
  c:circle{x = 24, y = 24, r = 5, color = P.tunic}
  c:circle{x = 24, y = 17, r = 4, color = P.skin}
  c:polyline{points = {10, 40, 18, 37, 24, 40, 30, 37, 38, 40}, width = 1.5, color = P.lake_deep, alpha = 0.6}
end)

icon("taiatari.png", function(c)
  local pts = {}
  for k = 0, 15 do
    local a = k / 16 * 2 * math.pi
    local r = k % 2 == 0 and 18 or 8
    pts[#pts + 1] = 28 + math.cos(a) * r
    pts[#pts + 1] = 24 + math.sin(a) * r
  end
  c:polygon{points = pts, color = P.spark}
  c:ellipse{x = 18, y = 28, rx = 10, ry = 8, color = P.moss_dk}
  c:circle{x = 22, y = 24, r = 2, color = P.ink}
  for k = 0, 2 do c:line{x0 = 2, y0 = 22 + k * 6, x1 = 8, y1 = 22 + k * 6, width = 1.5, color = P.ink, alpha = 0.5} end
end)
