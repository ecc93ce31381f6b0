-- Duzi, the village girl with the straw hat, facing right: her figure in a
-- 64 x 96 box (feet near y = 93, answering where her front hand ends) and
-- her poses by animation row: 0 stand, 1 run, 2 jump (4 rising, 4
-- falling), 3 swing. The figure draws through any canvas, so a sheet may
-- shift it into a bigger frame.
local P = require "_palette"

local D = {}

-- End point of a limb hanging from (x, y): angle 0 points down, positive swings forward.
local function limb(c, x, y, a1, a2, l1, l2, width, color)
  local kx, ky = x + math.sin(a1) * l1, y + math.cos(a1) * l1
  local ex, ey = kx + math.sin(a2) * l2, ky + math.cos(a2) * l2
  c:line{x0 = x, y0 = y, x1 = kx, y1 = ky, width = width, color = color}
  c:line{x0 = kx, y0 = ky, x1 = ex, y1 = ey, width = width - 1, color = color}
  return ex, ey
end

local function leg(c, hx, hy, thigh, shin, color)
  local fx, fy = limb(c, hx, hy, thigh, shin, 16, 15, 7, color)
  c:ellipse{x = fx + 3, y = fy + 1, rx = 5, ry = 3, color = P.boots}
end

local function arm(c, sx, sy, upper, lower, color)
  local hx, hy = limb(c, sx, sy, upper, lower, 11, 10, 5, color)
  c:circle{x = hx, y = hy, r = 2.6, color = P.skin}
  return hx, hy
end

-- The colours a figure is drawn in: the palette's, with a look's own over
-- them (a look may also drop the hat and tie the hair in a tail).
local function colours(look)
  local k = {}
  for _, name in ipairs{"skin", "skin_dk", "hair", "hat", "hat_band", "tunic", "tunic_dk", "trousers", "boots", "ink"} do
    k[name] = (look and look[name]) or P[name]
  end
  k.hat_on = not (look and look.hat == false)
  k.tail = look and look.tail
  return k
end

-- pose: bob, lean, leg and arm angles (back and front), stick swing or nil;
-- look: colours over the palette's (optional).
function D.figure(c, p, look)
  local K = colours(look)
  local hx, hy = 32 + p.lean * 6, 60 + p.bob
  local sx, sy = 32 + p.lean * 10, 41 + p.bob
  if not p.noShadow then
    c:ellipse{x = 32, y = 93, rx = 14, ry = 2.5, color = K.ink, alpha = 0.18, soft = 3}
  end

  arm(c, sx - 1, sy, p.arm_b[1], p.arm_b[2], K.tunic_dk)
  leg(c, hx - 1, hy, p.leg_b[1], p.leg_b[2], K.trousers)

  -- tunic: a soft bell shape from shoulders to hips
  c:polygon{points = {sx - 7, sy - 1, sx + 7, sy - 1, hx + 10, hy + 4, hx - 10, hy + 4}, color = K.tunic}
  c:line{x0 = hx - 9, y0 = hy + 3, x1 = hx + 9, y1 = hy + 3, width = 2, color = K.tunic_dk}

  leg(c, hx + 1, hy, p.leg_f[1], p.leg_f[2], K.trousers)

  -- head, hair and the straw hat
  local cx, cy = sx + 1, 28 + p.bob
  c:circle{x = cx - 2, y = cy + 1, r = 11, color = K.hair}
  c:circle{x = cx + 1, y = cy + 1, r = 9.5, color = K.skin}
  c:circle{x = cx + 5, y = cy + 1, r = 1.3, color = K.ink}
  c:ellipse{x = cx + 4, y = cy + 5, rx = 2, ry = 1.2, color = K.skin_dk}
  if K.tail then
    -- hair tied at the back in a tail that swings with her lean
    c:ellipse{x = cx - 11 - p.lean * 4, y = cy + 4, rx = 4, ry = 8, color = K.hair}
    c:circle{x = cx - 8, y = cy - 3, r = 2.5, color = K.hat_band}
  end
  if K.hat_on then
    c:ellipse{x = cx, y = cy - 7, rx = 17, ry = 3.5, color = K.hat}
    c:ellipse{x = cx, y = cy - 11, rx = 9, ry = 6, color = K.hat}
    c:rect{x = cx - 9, y = cy - 9, w = 18, h = 2.5, color = K.hat_band}
  else
    c:ellipse{x = cx - 1, y = cy - 6, rx = 10, ry = 5, color = K.hair}
  end

  local hx2, hy2 = arm(c, sx + 1, sy, p.arm_f[1], p.arm_f[2], K.tunic)
  if p.stick then
    local a = p.stick
    c:line{x0 = hx2, y0 = hy2, x1 = hx2 + math.sin(a) * 20, y1 = hy2 - math.cos(a) * 20, width = 3, color = P.earth_dk}
  end
  return hx2, hy2
end

-- Where the front hand of a pose ends, without drawing.
function D.hand(p)
  local none = function() end
  return D.figure({rect = none, circle = none, ellipse = none, line = none, polygon = none, wash = none}, p)
end

-- The pose of frame col of row (t: the phase of the row, col / cols).
function D.pose(row, col, t)
  local f = {row = row, col = col, t = t}
  local ph = f.t * 2 * math.pi
  local s = math.sin(ph)
  local p
  if f.row == 0 then
    p = {bob = math.floor(0.5 - 0.5 * math.cos(ph) + 0.5), lean = 0,
         leg_b = {-0.08, -0.05}, leg_f = {0.08, 0.05},
         arm_b = {-0.15, -0.05}, arm_f = {0.15, 0.05}}
  elseif f.row == 1 then
    p = {bob = -math.abs(math.cos(ph)) * 3 + 1, lean = 0.4,
         leg_b = {-0.7 * s, -0.7 * s - 0.5 - 0.5 * math.max(0, -s)},
         leg_f = {0.7 * s, 0.7 * s - 0.5 - 0.5 * math.max(0, s)},
         arm_b = {0.8 * s, 0.8 * s + 0.9}, arm_f = {-0.8 * s, -0.8 * s + 0.9}}
  elseif f.row == 2 then
    local rising = f.col < 4
    local k = (f.col % 4) / 3
    p = rising and {bob = -4 - k * 2, lean = 0.2, leg_b = {-0.2, -1.2}, leg_f = {0.9, -0.2},
                    arm_b = {-2.2 + k * 0.3, -2.4}, arm_f = {2.4 - k * 0.3, 2.6}}
               or {bob = -6 + k * 6, lean = 0.1, leg_b = {-0.3 + k * 0.2, -0.5}, leg_f = {0.4 - k * 0.2, 0.1},
                    arm_b = {-1.2 + k * 0.6, -1.0}, arm_f = {1.4 - k * 0.6, 1.6}}
  else
    -- an overhead swing of a willow stick: wind up, strike, recover
    local k = f.col / 7
    local swing = k < 0.3 and (-0.6 - k * 4) or (k < 0.6 and (-1.8 + (k - 0.3) * 12) or (1.8 - (k - 0.6) * 2))
    p = {bob = k > 0.3 and k < 0.7 and 2 or 0, lean = k > 0.3 and 0.35 or -0.1,
         leg_b = {-0.35, -0.3}, leg_f = {0.45, 0.2},
         arm_b = {-0.3, 0.1}, arm_f = {math.pi - swing - 0.3, math.pi - swing}, stick = swing}
  end
  return p
end

-- A canvas that draws through c moved by (dx, dy).
function D.shifted(c, dx, dy)
  local function moved(a)
    local b = {}
    for k, v in pairs(a) do b[k] = v end
    for _, k in ipairs{"x", "x0", "x1"} do if b[k] then b[k] = b[k] + dx end end
    for _, k in ipairs{"y", "y0", "y1"} do if b[k] then b[k] = b[k] + dy end end
    if b.points then
      local pts = {}
      for i, v in ipairs(b.points) do pts[i] = v + (i % 2 == 1 and dx or dy) end
      b.points = pts
    end
    return b
  end
  local s = {}
  for _, name in ipairs{"rect", "circle", "ellipse", "line", "polygon", "wash"} do
    s[name] = function(_, a) return c[name](c, moved(a)) end
  end
  return s
end

-- A canvas that draws through c turned a quarter anticlockwise about
-- (px, py): the figure's top goes left, its front up (she lies on her back).
function D.turned(c, px, py)
  local function at(x, y) return px + (y - py), py - (x - px) end
  local s = {}
  function s.rect(_, a)
    local b = {}
    for k, v in pairs(a) do b[k] = v end
    b.x, b.y = px + (a.y - py), py - (a.x + a.w - px)
    b.w, b.h = a.h, a.w
    return c:rect(b)
  end
  local function centred(name)
    s[name] = function(_, a)
      local b = {}
      for k, v in pairs(a) do b[k] = v end
      b.x, b.y = at(a.x, a.y)
      if b.rx then b.rx, b.ry = a.ry, a.rx end
      return c[name](c, b)
    end
  end
  centred("ellipse")
  centred("circle")
  function s.line(_, a)
    local b = {}
    for k, v in pairs(a) do b[k] = v end
    b.x0, b.y0 = at(a.x0, a.y0)
    b.x1, b.y1 = at(a.x1, a.y1)
    return c:line(b)
  end
  function s.polygon(_, a)
    local b = {}
    for k, v in pairs(a) do b[k] = v end
    local pts = {}
    for i = 1, #a.points, 2 do pts[i], pts[i + 1] = at(a.points[i], a.points[i + 1]) end
    b.points = pts
    return c:polygon(b)
  end
  function s.wash(_, a) return c:wash(a) end
  return s
end

-- Field motion sheets: frames of 128 x 128 with the body centred and the
-- feet 48 pixels below the centre (where the game puts a character's feet).
local DX, DY = 32, 19

-- Lying down (defeated): the standing figure turned about its hips and let
-- down so that her back rests where her feet stood.
local DOWN_PIVOT_X, DOWN_PIVOT_Y = 32, 60
local DOWN_SHIFT_X, DOWN_SHIFT_Y = -2, 20
local function down(i)
  local p = D.pose(0, 0, 0)
  p.noShadow = true
  p.arm_f = {0.35, 0.2}
  p.arm_b = {-0.25, -0.1}
  return p
end

local function crouch(k)
  return {bob = 14 + k, lean = 0.3, leg_b = {0.9, -0.9}, leg_f = {1.3, -0.4},
          arm_b = {0.3, 0.6}, arm_f = {0.6, 1.2 - k * 0.1}}
end

local function hurt(k)
  return {bob = 2, lean = -0.3 - k * 0.1, leg_b = {-0.3, -0.1}, leg_f = {0.3, 0.1},
          arm_b = {-2.4, -2.6}, arm_f = {2.0 + k * 0.2, 2.4}}
end

-- name, frame count, the pose of frame i (from 0)
local MOTIONS = {
  {"stand", 4, function(i) return D.pose(0, i * 2, i / 4) end},
  {"run", 8, function(i) return D.pose(1, i, i / 8) end},
  {"jump", 2, function(i) return D.pose(2, i * 2, 0) end},
  {"fall", 2, function(i) return D.pose(2, 4 + i * 2, 0) end},
  {"crouch", 2, crouch},
  {"dmg", 2, hurt},
  {"down", 1, down, turned = true},
}

-- Every motion's sheet into dir (e.g. "image/P/cunya/") in the look given;
-- with hands, also each sheet's "H" twin holding only the front hand, drawn
-- over a sword held.
function D.sheets(dir, look, hands)
  for _, m in ipairs(MOTIONS) do
    local name, count, pose = m[1], m[2], m[3]
    -- Where a figure point lands in the frame (turned for lying down).
    local function place(x, y)
      if m.turned then
        x, y = DOWN_PIVOT_X + (y - DOWN_PIVOT_Y) + DOWN_SHIFT_X, DOWN_PIVOT_Y - (x - DOWN_PIVOT_X) + DOWN_SHIFT_Y
      end
      return x + DX, y + DY
    end
    picture {
      path = dir .. name .. ".png",
      frame = {128, 128},
      grid = {count, 1},
      draw = function(c, f)
        local into = D.shifted(c, DX, DY)
        if m.turned then
          -- Her shadow along the ground, then the figure lying over it.
          c:ellipse{x = 32 + DX, y = 93 + DY, rx = 36, ry = 3, color = P.ink, alpha = 0.18, soft = 3}
          into = D.turned(D.shifted(c, DX + DOWN_SHIFT_X, DY + DOWN_SHIFT_Y), DOWN_PIVOT_X, DOWN_PIVOT_Y)
        end
        D.figure(into, pose(f.col), look)
      end,
    }
    if hands then
      picture {
        path = dir .. name .. "H.png",
        frame = {128, 128},
        grid = {count, 1},
        draw = function(c, f)
          local hx, hy = place(D.hand(pose(f.col)))
          c:circle{x = hx, y = hy, r = 3, color = P.skin}
          c:circle{x = hx + 0.6, y = hy + 0.6, r = 1.2, color = P.skin_dk}
        end,
      }
    end
  end
end

return D
