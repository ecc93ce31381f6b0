local P = require "_palette"

-- The item page: the kind buttons and category tabs left of the item grid,
-- and the ornaments of the side panel. Screen (1280 x 720): the grid's box
-- spans x 486..794; the tabs of the three categories (0 equipment,
-- 1 ordinary items, 2 important items) are centred at (458, 291 + 70 i),
-- in the shop at (283, 309 + 70 i); the side panel at (1041, 360).

local KIND = {P.categ[1], P.categ[4], P.categ[5]}
local KIND_DEEP = {P.categ_deep[1], P.categ_deep[4], P.categ_deep[5]}

-- The marks of the categories: a sword, a pouch of berries, a key.
local function kindMark(c, i, x, y, col)
  if i == 0 then
    c:line{x0 = x - 10, y0 = y + 10, x1 = x + 9, y1 = y - 9, width = 4, color = col}
    c:line{x0 = x - 9, y0 = y + 1, x1 = x - 1, y1 = y + 9, width = 3, color = col}
    c:line{x0 = x - 13, y0 = y + 13, x1 = x - 9, y1 = y + 9, width = 4, color = col}
  elseif i == 1 then
    c:circle{x = x - 4, y = y + 3, r = 6, color = col}
    c:circle{x = x + 5, y = y + 4, r = 5, color = col}
    c:circle{x = x + 1, y = y - 4, r = 5, color = col}
    c:line{x0 = x + 1, y0 = y - 9, x1 = x + 5, y1 = y - 13, width = 2, color = col}
  else
    c:ring{x = x - 5, y = y - 5, r = 6, width = 3, color = col}
    c:line{x0 = x - 1, y0 = y - 1, x1 = x + 10, y1 = y + 10, width = 3, color = col}
    c:line{x0 = x + 6, y0 = y + 6, x1 = x + 9, y1 = y + 3, width = 2.5, color = col}
  end
end

-- A disc of radius r whose part 20 pixels or more right of the centre is
-- cut off (the hit area of the tabs), as a polygon.
local function cutDisc(x, y, r)
  local pts = {}
  local cut = math.acos(math.min(1, 20 / r))
  for k = 0, 48 do
    local a = cut + k / 48 * (2 * math.pi - 2 * cut)
    pts[#pts + 1] = x + math.cos(a) * r
    pts[#pts + 1] = y + math.sin(a) * r
  end
  return pts
end

-- The kind buttons of the item page (frames normal, under the pointer,
-- chosen): a ring of radius 36 around the category tab.
for i = 0, 2 do
  picture {
    path = string.format("image/UI/menu/item_tab%d.png", i),
    frame = {80, 80}, grid = {3, 1},
    draw = function(c, f)
      local x, y = 40, 40
      c:clear("#00000000")
      local outer = cutDisc(x, y, 36)
      if f.index == 0 then
        c:polygon{points = outer, color = P.paper, alpha = 0.35}
      elseif f.index == 1 then
        c:polygon{points = outer, color = P.spark, alpha = 0.75}
      else
        c:polygon{points = outer, color = KIND[i + 1], alpha = 0.95}
        c:polygon{points = cutDisc(x, y, 36), color = P.spark, alpha = 0.25}
      end
      -- The tab covers the middle; only the band beyond radius 30 shows.
      c:polygon{points = cutDisc(x, y, 31), color = P.slate, alpha = 0.5}
    end,
  }
end

-- The category tabs (frames normal, under the pointer, current), drawn over
-- the kind buttons: a disc of radius 30 cut like its hit area.
for i = 0, 2 do
  picture {
    path = string.format("image/UI/menu/item_tab%d_true.png", i),
    frame = {64, 64}, grid = {3, 1},
    draw = function(c, f)
      local x, y = 32, 32
      c:clear("#00000000")
      local disc = cutDisc(x, y, 29)
      if f.index == 2 then
        c:polygon{points = disc, color = KIND_DEEP[i + 1]}
        c:radial{x = x - 7, y = y - 8, r = 18, stops = {{0, KIND[i + 1]}, {1, KIND[i + 1] .. "00"}}}
        kindMark(c, i, x - 3, y, P.paper)
      else
        c:polygon{points = disc, color = f.index == 1 and "#4a5a6c" or "#333a46", alpha = 0.95}
        kindMark(c, i, x - 3, y, f.index == 1 and P.spark or KIND[i + 1])
      end
      c:polyline{points = cutDisc(x, y, 28.5), width = 1.5, color = f.index == 0 and P.slate_line or P.spark,
                 alpha = 0.9}
    end,
  }
end

-- The side panel's ornaments, arcs about the panel centre: "item_side1"
-- 187 pixels above it (and, turned, below), "item_side2" at 162. Each
-- picture's centre is the top of its arc.
local function ornament(path, r, span, w, h, draw)
  picture {
    path = path,
    size = {w, h},
    draw = function(c)
      c:clear("#00000000")
      local x, y = w / 2, h / 2 + r  -- the panel centre in picture pixels
      draw(c, x, y, r, span)
    end,
  }
end

ornament("image/UI/menu/item_side1.png", 187, 36, 240, 100, function(c, x, y, r, span)
  c:ring{x = x, y = y, r = r + 1, width = 2, from = -90 - span, to = -90 + span, color = P.slate_line, alpha = 0.8}
  for k = -3, 3 do
    local a = math.rad(-90 + k * span / 3.5)
    c:circle{x = x + math.cos(a) * (r - 7), y = y + math.sin(a) * (r - 7), r = k == 0 and 2.5 or 1.5,
             color = P.spark, alpha = 0.8}
  end
  c:polygon{points = {x, y - r - 9, x + 7, y - r, x, y - r + 9, x - 7, y - r}, color = P.spark}
  c:polygon{points = {x, y - r - 5, x + 3.5, y - r, x, y - r + 5, x - 3.5, y - r}, color = P.ui_ink}
end)

ornament("image/UI/menu/item_side2.png", 162, 50, 260, 124, function(c, x, y, r, span)
  for a = -90 - span, -90 + span, 4 do
    local t = math.rad(a)
    local fade = 1 - math.abs(a + 90) / span
    c:circle{x = x + math.cos(t) * r, y = y + math.sin(t) * r, r = 1.6, color = P.paper, alpha = 0.3 + 0.5 * fade}
  end
  c:ring{x = x, y = y, r = r - 5, width = 1, from = -90 - span * 0.6, to = -90 + span * 0.6, color = P.lake_top,
         alpha = 0.6}
end)
