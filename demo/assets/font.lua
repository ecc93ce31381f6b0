-- The game asks for its Japanese face by the name "うずらフォント"; the
-- file is VL Gothic from Debian's fonts-vlgothic, renamed to that family.
font {
  path = "font/uzura.ttf",
  source = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf",
  family = "うずらフォント",
}
