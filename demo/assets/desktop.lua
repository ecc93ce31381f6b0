local P = require "_palette"

-- The game's icon for desktops (the install puts it under
-- share/icons/hicolor; it is no part of the game root's pictures): the
-- heroine's face over the lake at dawn, on a round paper plate, in the
-- sizes desktops look for. Drawn in a 256 unit box scaled to each size.
for _, size in ipairs{16, 24, 32, 48, 64, 128, 256} do
  picture {
    path = "desktop/lakesong_" .. size .. ".png",
    size = {size, size},
    draw = function(c)
      local k = size / 256
      local function at(v) return v * k end
      local edge = math.max(1, at(3))
      c:circle{x = at(128), y = at(128), r = at(124), color = P.paper, soft = edge}
      -- The lake: a sky-to-water disc with a pale wave across it.
      c:radial{x = at(128), y = at(128), r = at(120),
               stops = {{0, P.sky_low}, {0.6, P.lake_top}, {1, P.lake_deep}}}
      c:ring{x = at(128), y = at(128), r = at(124), width = at(10), color = P.ui_ink, alpha = 0.7}
      local wave = {}
      for x = 30, 226, 4 do
        wave[#wave + 1] = at(x)
        wave[#wave + 1] = at(196 + 8 * math.sin(x / 256 * 4 * math.pi))
      end
      c:polyline{points = wave, width = math.max(1, at(9)), color = P.shimmer, alpha = 0.9}
      -- Her face, as the HUD shows it cheerful.
      c:circle{x = at(128), y = at(120), r = at(70), color = P.hair}
      c:ellipse{x = at(128), y = at(132), rx = at(54), ry = at(57), color = P.skin}
      c:polygon{points = {at(68), at(110), at(90), at(62), at(166), at(62), at(188), at(110),
                          at(160), at(88), at(128), at(98), at(96), at(88)}, color = P.hair}
      c:ellipse{x = at(96), y = at(152), rx = at(11), ry = at(7), color = P.hat_band, alpha = 0.35}
      c:ellipse{x = at(160), y = at(152), rx = at(11), ry = at(7), color = P.hat_band, alpha = 0.35}
      c:ellipse{x = at(106), y = at(132), rx = at(8), ry = at(11), color = P.ink}
      c:ellipse{x = at(150), y = at(132), rx = at(8), ry = at(11), color = P.ink}
      if size >= 32 then
        c:circle{x = at(109), y = at(128), r = at(3), color = P.shimmer}
        c:circle{x = at(153), y = at(128), r = at(3), color = P.shimmer}
      end
      local mouth = math.max(1, at(5))
      c:line{x0 = at(116), y0 = at(160), x1 = at(128), y1 = at(170), width = mouth, color = "#7a3036"}
      c:line{x0 = at(140), y0 = at(160), x1 = at(128), y1 = at(170), width = mouth, color = "#7a3036"}
    end,
  }
end
