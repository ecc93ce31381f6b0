local P = require "_palette"

-- Stun stars: three little stars circling over a dazed head. 4 frames.
picture {
  path = "image/Ef/stars.png",
  frame = {64, 32},
  grid = {4, 1},
  draw = function(c, f)
    for i = 0, 2 do
      local a = (f.t + i / 3) * 2 * math.pi
      local x = 32 + math.cos(a) * 22
      local y = 16 + math.sin(a) * 7
      -- Stars behind the head are smaller and paler.
      local near = (math.sin(a) + 1) / 2
      local r = 4 + 3 * near
      local pts = {}
      for k = 0, 9 do
        local b = k / 10 * 2 * math.pi - math.pi / 2
        local d = k % 2 == 0 and r or r * 0.45
        pts[#pts + 1] = x + math.cos(b) * d
        pts[#pts + 1] = y + math.sin(b) * d
      end
      c:polygon{points = pts, color = P.hat, alpha = 0.55 + 0.45 * near}
      c:circle{x = x, y = y, r = r * 0.3, color = "#fffdf4", alpha = 0.8 * near}
    end
  end,
}
