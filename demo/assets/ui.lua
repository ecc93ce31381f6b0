picture {
  path = "image/UI/skip.png",
  size = {64, 64},
  draw = function(c, f)
    c:wash{x = 32, y = 32, rx = 28, color = "#f4efe2", alpha = 0.9}
    c:polygon{points = {20, 18, 38, 32, 20, 46}, color = "#5b7c99"}
    c:polygon{points = {32, 18, 50, 32, 32, 46}, color = "#5b7c99"}
  end,
}
