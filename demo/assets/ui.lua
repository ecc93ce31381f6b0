local P = require "_palette"

-- Shown while an event can be skipped: two soft arrows on a paper blot.
picture {
  path = "image/UI/skip.png",
  size = {64, 64},
  draw = function(c, f)
    c:wash{x = 32, y = 32, rx = 28, color = P.paper, alpha = 0.92, seed = 3}
    c:polygon{points = {19, 19, 36, 32, 19, 45}, color = P.ui_ink}
    c:polygon{points = {32, 19, 49, 32, 32, 45}, color = P.ui_ink}
  end,
}
