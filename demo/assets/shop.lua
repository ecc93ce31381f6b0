local P = require "_palette"

-- The captions of the shop and the composing screen, drawn over their
-- window above the grids: "かう" over the goods (centred at (815, 170)),
-- "うる" over the selling side and "どれにする？" over the swords to compose
-- (both at (465, 170)). Paper tags with ink letters and a small mark.

local function caption(file, label, mark)
  picture {
    path = "image/UI/shop/" .. file,
    size = {240, 56},
    draw = function(c)
      c:clear("#00000000")
      c:rrect{x = 6, y = 9, w = 230, h = 42, r = 12, color = "#000000", alpha = 0.25}
      c:rrect{x = 4, y = 6, w = 230, h = 42, r = 12, color = P.paper}
      c:rrect{x = 8, y = 10, w = 222, h = 34, r = 9, stroke = 1.5, color = P.earth, alpha = 0.6}
      mark(c, 34, 27)
      c:text{text = label, font = P.font, x = 134, y = 27, size = 24, bold = 0.8, align = "center", color = P.ink}
    end,
  }
end

local function coin(c, x, y)
  c:circle{x = x, y = y, r = 11, color = "#d8b24a"}
  c:ring{x = x, y = y, r = 8, width = 1.5, color = "#a8822a"}
  c:rect{x = x - 1.5, y = y - 5, w = 3, h = 10, color = "#a8822a"}
end

caption("buy.png", "かう", function(c, x, y)
  coin(c, x + 4, y)
  c:polygon{points = {x - 14, y - 4, x - 6, y - 4, x - 6, y - 9, x + 1, y, x - 6, y + 9, x - 6, y + 4, x - 14, y + 4},
            color = P.roof}
end)

caption("sell.png", "うる", function(c, x, y)
  coin(c, x - 6, y)
  c:polygon{points = {x + 4, y - 4, x + 12, y - 4, x + 12, y - 9, x + 19, y, x + 12, y + 9, x + 12, y + 4, x + 4, y + 4},
            color = P.moss_dk}
end)

caption("dore.png", "どれにする？", function(c, x, y)
  c:line{x0 = x - 10, y0 = y + 10, x1 = x + 8, y1 = y - 8, width = 4, color = P.ui_ink}
  c:line{x0 = x - 12, y0 = y + 2, x1 = x - 2, y1 = y + 12, width = 3, color = P.ui_ink}
  for k = 0, 3 do
    local a = k * math.pi / 2 + 0.4
    c:line{x0 = x + 10, y0 = y - 10, x1 = x + 10 + math.cos(a) * 7, y1 = y - 10 + math.sin(a) * 7, width = 1.5,
           color = "#d8b24a"}
  end
end)

-- The up/down arrow beside the number of the count question ("いくつ
-- 買いますか？"): frame 0 idle, 1 up held, 2 down held (the held one lit).
picture {
  path = "image/UI/balloon/numinput.png",
  frame = {24, 40}, grid = {3, 1},
  draw = function(c, f)
    c:clear("#00000000")
    local up = f.index == 1 and P.spark or P.paper
    local down = f.index == 2 and P.spark or P.paper
    c:polygon{points = {12, 2, 22, 16, 2, 16}, color = up}
    c:polygon{points = {12, 38, 22, 24, 2, 24}, color = down}
  end,
}
