local P = require "_palette"

-- Markers over dropped items: a soft glow ring under the icon, gold for
-- equipment, pale blue for ordinary items, green for items that heal.
local function marker(path, color)
  picture {
    path = path,
    size = {48, 48},
    draw = function(c)
      c:circle{x = 24, y = 30, r = 18, color = color, alpha = 0.25, soft = 6}
      c:circle{x = 24, y = 30, r = 12, color = color, alpha = 0.45, soft = 3}
      c:circle{x = 24, y = 30, r = 5, color = "#fffdf4", alpha = 0.9}
    end,
  }
end

marker("image/Ef/equip_drop.png", P.hat)
marker("image/Ef/normal_drop.png", "#9fd3ff")
marker("image/Ef/recover_drop.png", "#7fe08a")
