local P = require "_palette"

-- Item icons (48 x 48), drawn over a faint paper disc so that they read on
-- the dark menu.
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

-- Shown for an item whose own icon is missing.
picture {
  path = "image/I/icon/empty.png",
  size = {48, 48},
  draw = function(c, f)
    c:circle{x = 24, y = 24, r = 18, color = P.paper, alpha = 0.25}
  end,
}

icon("branch.png", function(c)
  c:line{x0 = 10, y0 = 40, x1 = 38, y1 = 8, width = 5, color = P.earth}
  c:line{x0 = 24, y0 = 24, x1 = 34, y1 = 26, width = 3, color = P.earth_dk}
  c:ellipse{x = 36, y = 27, rx = 4, ry = 2, color = P.moss}
end)

icon("pebble.png", function(c)
  c:ellipse{x = 24, y = 27, rx = 15, ry = 9, color = P.far_hill}
  c:ellipse{x = 20, y = 24, rx = 6, ry = 3, color = P.shimmer, alpha = 0.6}
end)

icon("nut.png", function(c)
  c:circle{x = 24, y = 28, r = 11, color = P.roof}
  c:line{x0 = 24, y0 = 17, x1 = 27, y1 = 9, width = 3, color = P.earth_dk}
  c:ellipse{x = 31, y = 12, rx = 6, ry = 3, color = P.moss}
end)

-- Laid over the icon of the equipped item (drawn additively).
picture {
  path = "image/UI/menu/equip_icon.png",
  size = {48, 48},
  draw = function(c, f)
    c:circle{x = 38, y = 10, r = 7, color = "#3a5a2a"}
    c:line{x0 = 34, y0 = 10, x1 = 37, y1 = 13, width = 2, color = "#60a040"}
    c:line{x0 = 37, y0 = 13, x1 = 42, y1 = 6, width = 2, color = "#60a040"}
  end,
}

-- The swords in the heroine's hand, the grip at the left.
local function weapon(path, w, h, blade, grip)
  picture {
    path = "image/I/w/" .. path,
    size = {w, h},
    draw = function(c, f)
      c:line{x0 = 4, y0 = h / 2, x1 = w * 0.25, y1 = h / 2, width = h * 0.35, color = grip}
      c:line{x0 = w * 0.25, y0 = h / 2, x1 = w - 4, y1 = h / 2, width = h * 0.25, color = blade}
    end,
  }
end

weapon("木の枝.png", 96, 24, P.earth, P.earth_dk)
weapon("釣り竿.png", 128, 24, P.roof, P.earth_dk)
weapon("櫂.png", 140, 32, P.wall, P.earth_dk)
