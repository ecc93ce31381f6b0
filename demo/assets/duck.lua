local P = require "_palette"

-- A duck on the lake, facing right. 4 x 2 frames of 64 x 64, one looping
-- motion: row 0 paddles and bobs, row 1 dives head first and comes back up.

local function duck(c, bob, tilt, headDown, ring)
  local wx, wy = 32, 46 -- waterline under the body
  if ring > 0 then
    c:ellipse{x = wx + 6, y = wy + 2, rx = 10 + ring * 14, ry = 2 + ring * 3, color = P.water_fx,
              alpha = 0.9 - ring * 0.6}
  end
  -- the body, turned about the waterline by the tilt (forward is right)
  local cs, sn = math.cos(tilt), math.sin(tilt)
  local function at(x, y)
    local dx, dy = x - wx, y - wy
    return wx + dx * cs - dy * sn, wy + dx * sn + dy * cs + bob
  end
  local bx, by = at(30, 38)
  c:ellipse{x = bx, y = by, rx = 17, ry = 9, color = "#8a6a4a"}
  local tx, ty = at(13, 33)
  c:polygon{points = {tx - 6, ty - 5, tx + 6, ty + 2, tx + 4, ty + 7}, color = "#6e5238"}
  local gx, gy = at(28, 35)
  c:ellipse{x = gx, y = gy, rx = 10, ry = 5, color = "#a88760"}
  if not headDown then
    local nx, ny = at(42, 30)
    local hx, hy = at(45, 20)
    c:line{x0 = nx, y0 = ny, x1 = hx, y1 = hy, width = 6, color = P.moss_dk}
    c:circle{x = hx, y = hy, r = 6.5, color = P.moss_dk}
    c:rect{x = hx - 5, y = hy + 4, w = 10, h = 2, color = P.paper}
    c:polygon{points = {hx + 5, hy - 2, hx + 13, hy + 1, hx + 5, hy + 3}, color = "#e8b040"}
    c:circle{x = hx + 2, y = hy - 2, r = 1.3, color = P.ink}
  end
  -- ripples along the waterline
  c:line{x0 = 12, y0 = wy + 4, x1 = 52, y1 = wy + 4, width = 1.5, color = P.shimmer, alpha = 0.7}
  c:line{x0 = 20, y0 = wy + 7, x1 = 44, y1 = wy + 7, width = 1, color = P.shimmer, alpha = 0.4}
end

picture {
  path = "image/C/kamo/swim.png",
  frame = {64, 64},
  grid = {4, 2},
  draw = function(c, f)
    if f.row == 0 then
      duck(c, math.sin(f.t * 2 * math.pi) * 1.5, 0, false, 0)
    else
      -- tip forward, head under (frames 1-2), then level out with a ring
      local tilts = {0.35, 0.7, 0.6, 0.15}
      duck(c, 2, tilts[f.col + 1], f.col == 1 or f.col == 2, f.col == 3 and 0.4 or (f.col == 1 and 0.8 or 0))
    end
  end,
}
