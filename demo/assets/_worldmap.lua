-- The lake country as a painted map, in world-map units (x to the east, y to
-- the north; the map records' editPosition uses the same units). The world
-- spans x -1600..1600 and y -1200..1200; each world-map picture is a part of
-- it, one unit to a picture pixel (see mappage.lua).
--
-- Places: the heroine's house on the south shore (-560, -760) with the dawn
-- shore just north of it; the lakeside village (-80, -730) with its jetty;
-- the stream and its bridge between them; the shrine on its island
-- (-180, -150); the far village (350, 430) and its windmill (640, 390) on
-- the north shore; the forest to the west, fields to the south, hills to the
-- east and mountains to the north.
local P = require "_palette"

local W = {}

-- Deterministic scatter (every picture of the world must agree, so no
-- math.random here): a Park-Miller sequence, exact in Lua's doubles.
local function sequence(seed)
  local state = seed % 2147483646 + 1
  return function()
    state = (state * 48271) % 2147483647
    return state / 2147483647
  end
end
local function hash(i, salt)
  local next = sequence(salt * 7919 + i * 104729)
  next(); next()
  return next()
end

-- A closed outline around (cx, cy) with radii rx, ry and a wobbly rim.
local function blob(cx, cy, rx, ry, n, wobble, salt)
  local pts = {}
  for k = 0, n - 1 do
    local a = k / n * 2 * math.pi
    local r = 1 + wobble * (math.sin(a * 3 + salt) * 0.5 + math.sin(a * 7 + salt * 2) * 0.3 + (hash(k, salt) - 0.5) * 0.4)
    pts[#pts + 1] = {cx + math.cos(a) * rx * r, cy + math.sin(a) * ry * r}
  end
  return pts
end

W.lake = blob(0, -170, 1120, 470, 72, 0.09, 3)
W.island = blob(-180, -150, 78, 58, 24, 0.15, 9)
W.stream = {{-330, -1200}, {-360, -1080}, {-320, -960}, {-370, -860}, {-345, -760}, {-360, -650}, {-352, -590}}
W.river = {{260, 1200}, {210, 1080}, {280, 960}, {200, 820}, {240, 700}, {170, 560}, {200, 420}, {150, 300}}
W.road = {{-620, -780}, {-520, -790}, {-400, -800}, {-300, -795}, {-180, -770}, {-80, -760}, {80, -800},
          {300, -860}, {560, -900}, {900, -880}, {1300, -820}, {1600, -800}}
W.northRoad = {{-1600, 520}, {-1100, 480}, {-600, 470}, {-100, 440}, {300, 440}, {700, 420}, {1100, 460},
               {1600, 520}}
W.causeway = {{-250, -640}, {-232, -560}, {-222, -480}, {-206, -400}, {-196, -320}, {-188, -240}, {-182, -200}}
W.forests = {
  {cx = -1200, cy = -750, rx = 420, ry = 380, n = 150},
  {cx = -900, cy = -1080, rx = 260, ry = 140, n = 50},
  {cx = -1250, cy = 150, rx = 330, ry = 420, n = 120},
  {cx = 1150, cy = 200, rx = 300, ry = 360, n = 100},
  {cx = -450, cy = 700, rx = 500, ry = 160, n = 90},
  {cx = 700, cy = -1050, rx = 300, ry = 120, n = 50},
}
W.fields = {{-200, -960, 150, 110}, {-30, -940, 140, 130}, {130, -990, 160, 120}, {-120, -1110, 190, 80},
            {80, -1130, 150, 70}, {-620, -1000, 130, 90}, {-470, -1020, 100, 110}, {420, 560, 200, 120},
            {650, 560, 150, 100}, {160, 620, 180, 90}}
W.mountains = {}
for i = 0, 15 do
  local x = -1600 + i * 215 + (hash(i, 41) - 0.5) * 90
  local h = 220 + hash(i, 43) * 180
  W.mountains[#W.mountains + 1] = {x = x, base = 860 + hash(i, 47) * 120, h = h, w = 170 + hash(i, 53) * 90}
end
W.hills = {}
for i = 0, 9 do
  W.hills[#W.hills + 1] = {x = 1120 + hash(i, 61) * 420, y = -560 + i * 120 + hash(i, 59) * 80, r = 80 + hash(i, 67) * 80}
end

-- Houses of a place: {x, y, scale}.
W.houses = {
  home = {{-560, -760, 1.3}},
  village = {{-120, -720, 1}, {-40, -700, 1}, {20, -760, 1}, {-150, -800, 1}, {-60, -820, 1.1}, {60, -720, 0.9}},
  far = {{300, 430, 1}, {360, 460, 1}, {420, 420, 1}, {330, 380, 0.9}, {400, 370, 1}},
}

-- Paints the part of the world whose top-left corner is (x0, ytop) onto the
-- canvas at k pixels per unit. `variant` "causeway" adds the stepping
-- stones to the island.
function W.paint(c, x0, ytop, k, variant)
  local function tx(x) return (x - x0) * k end
  local function ty(y) return (ytop - y) * k end
  local function flat(list)
    local out = {}
    for _, p in ipairs(list) do
      out[#out + 1] = tx(p[1]); out[#out + 1] = ty(p[2])
    end
    return out
  end
  local ox, oy = x0 * k, -ytop * k
  local function noise(t)
    t.ox, t.oy = ox, oy
    t.scale = t.scale * k
    c:noise(t)
  end

  -- Land: warm paper with meadow washes.
  c:rect{color = "#e6dfc2"}
  noise{scale = 260, octaves = 4, seed = 11, stops = {{0, "#cfd6a8"}, {0.5, "#e6dfc200"}, {1, "#f0e2c0"}}}
  noise{scale = 60, octaves = 2, seed = 12, stops = {{0, "#00000000"}, {1, "#6a5a3a10"}}}

  -- Hills and mountains.
  for _, h in ipairs(W.hills) do
    local x, y, r = h.x, h.y, h.r
    local dome, shade = {}, {}
    for a = 0, 12 do
      local t = a / 12 * math.pi
      dome[#dome + 1] = tx(x - math.cos(t) * r); dome[#dome + 1] = ty(y + math.sin(t) * r * 0.55)
      if a >= 6 then shade[#shade + 1] = tx(x - math.cos(t) * r); shade[#shade + 1] = ty(y + math.sin(t) * r * 0.55) end
    end
    shade[#shade + 1] = tx(x); shade[#shade + 1] = ty(y)
    c:polygon{points = dome, color = "#aebe86"}
    c:polygon{points = shade, color = "#93a670"}
  end
  for _, m in ipairs(W.mountains) do
    local l, r, top = tx(m.x - m.w / 2), tx(m.x + m.w / 2), ty(m.base + m.h)
    local b = ty(m.base)
    c:polygon{points = {l, b, tx(m.x), top, r, b}, color = "#a9a0a8"}
    c:polygon{points = {tx(m.x), top, r, b, tx(m.x + m.w * 0.08), b}, color = "#8a8090"}
    c:polygon{points = {tx(m.x - m.w * 0.13), ty(m.base + m.h * 0.74), tx(m.x), top, tx(m.x + m.w * 0.13),
                        ty(m.base + m.h * 0.74), tx(m.x + m.w * 0.03), ty(m.base + m.h * 0.68)}, color = "#f6f2ec"}
  end

  -- Fields.
  for i, f in ipairs(W.fields) do
    local col = ({"#d8cf8c", "#c4d08e", "#e0c894", "#b7c98a"})[i % 4 + 1]
    c:rect{x = tx(f[1]), y = ty(f[2] + f[4]), w = f[3] * k, h = f[4] * k, color = col, alpha = 0.85}
    for s = 1, 4 do
      local y = f[2] + f[4] * s / 5
      c:line{x0 = tx(f[1] + 6), y0 = ty(y), x1 = tx(f[1] + f[3] - 6), y1 = ty(y), width = 2 * k + 0.5,
             color = "#8a7a4a", alpha = 0.25}
    end
  end

  -- The lake, its shore and its island.
  local lake = flat(W.lake)
  c:polygon{points = lake, color = "#e9dcb4"}
  local inner = {}
  for _, p in ipairs(W.lake) do
    inner[#inner + 1] = {p[1] * 0.985, -170 + (p[2] + 170) * 0.965}
  end
  c:polygon{points = flat(inner), color = P.lake_top}
  c:radial{x = tx(0), y = ty(-170), r = 1150 * k, stops = {{0, "#6e9bb4c0"}, {0.6, "#6e9bb460"}, {1, "#6e9bb400"}}}
  local rim = flat(inner)
  rim[#rim + 1] = rim[1]; rim[#rim + 1] = rim[2]
  c:polyline{points = rim, width = 3 * k + 0.5, color = "#5f8aa0", alpha = 0.6}
  local rnd = sequence(71)
  for i = 1, 40 do
    local x, y = -850 + rnd() * 1700, -500 + rnd() * 620
    c:ring{x = tx(x), y = ty(y - 30), r = 34 * k, width = 2 * k + 0.4, from = 245, to = 295, color = P.shimmer,
           alpha = 0.45}
  end
  c:polygon{points = flat(W.island), color = "#d9cfa6"}
  c:polygon{points = flat(blob(-180, -150, 66, 48, 24, 0.12, 9)), color = "#a9bf86"}

  -- Stream, river and their banks.
  for _, r in ipairs{{W.stream, 16}, {W.river, 26}} do
    c:polyline{points = flat(r[1]), width = (r[2] + 8) * k, color = "#d9cfa6"}
    c:polyline{points = flat(r[1]), width = r[2] * k, color = P.lake_top}
    c:polyline{points = flat(r[1]), width = r[2] * 0.4 * k, color = P.lake_deep, alpha = 0.35}
  end

  -- Forests: a scatter of round trees, the farther ones first.
  for fi, f in ipairs(W.forests) do
    local rnd = sequence(fi * 977)
    local trees = {}
    for i = 1, f.n do
      local a, d = rnd() * 2 * math.pi, math.sqrt(rnd())
      trees[#trees + 1] = {f.cx + math.cos(a) * f.rx * d, f.cy + math.sin(a) * f.ry * d, 15 + rnd() * 12, rnd()}
    end
    table.sort(trees, function(p, q) return p[2] > q[2] end)
    for _, t in ipairs(trees) do
      local x, y, r = tx(t[1]), ty(t[2]), t[3] * k
      c:circle{x = x + r * 0.25, y = y + r * 0.35, r = r, color = "#4f6b4a", alpha = 0.35}
      c:circle{x = x, y = y, r = r, color = t[4] < 0.5 and P.forest or "#5f8a6c"}
      c:circle{x = x - r * 0.3, y = y - r * 0.3, r = r * 0.45, color = "#a3c49a", alpha = 0.6}
    end
  end

  -- Roads and the bridge.
  for _, r in ipairs{W.road, W.northRoad} do
    c:polyline{points = flat(r), width = 12 * k + 1, color = "#b49a6a", alpha = 0.55}
    c:polyline{points = flat(r), width = 6 * k + 0.5, color = "#f2e6c6", alpha = 0.8}
  end
  c:rect{x = tx(-378), y = ty(-786), w = 40 * k, h = 24 * k, color = P.earth}
  c:rect{x = tx(-378), y = ty(-786), w = 40 * k, h = 5 * k, color = P.earth_dk}

  -- The jetty of the village, and the stepping stones of the causeway.
  c:rect{x = tx(-90), y = ty(-600), w = 16 * k, h = 80 * k, color = P.earth}
  if variant == "causeway" then
    for i = 1, #W.causeway - 1 do
      local a, b = W.causeway[i], W.causeway[i + 1]
      for _, t in ipairs{0, 0.5} do
        local x, y = a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t
        c:ellipse{x = tx(x) + 2, y = ty(y) + 2, rx = 22 * k, ry = 13 * k, color = "#4a5a66", alpha = 0.35}
        c:ellipse{x = tx(x), y = ty(y), rx = 22 * k, ry = 13 * k, color = "#c9c2b0"}
        c:ellipse{x = tx(x - 5), y = ty(y + 4), rx = 11 * k, ry = 5 * k, color = P.shimmer, alpha = 0.6}
      end
    end
  end

  -- Buildings.
  local function house(x, y, s, roof)
    local w, h = 34 * s, 22 * s
    c:rect{x = tx(x - w / 2) + 2, y = ty(y + h / 2) + 2, w = w * k, h = h * k, color = "#000000", alpha = 0.15}
    c:rect{x = tx(x - w / 2), y = ty(y + h / 2), w = w * k, h = h * k, color = P.wall}
    c:polygon{points = {tx(x - w * 0.62), ty(y + h / 2), tx(x), ty(y + h * 1.35), tx(x + w * 0.62), ty(y + h / 2)},
              color = roof or P.roof}
    c:rect{x = tx(x - 4 * s), y = ty(y - h / 2 + 12 * s), w = 8 * s * k, h = 12 * s * k, color = P.earth_dk}
  end
  for name, list in pairs(W.houses) do
    for _, h in ipairs(list) do house(h[1], h[2], h[3], name == "home" and P.hat_band or nil) end
  end
  -- The windmill.
  do
    local x, y = 640, 390
    c:polygon{points = {tx(x - 14), ty(y - 20), tx(x - 8), ty(y + 40), tx(x + 8), ty(y + 40), tx(x + 14), ty(y - 20)},
              color = P.wall}
    for s = 0, 3 do
      local a = s * math.pi / 2 + 0.4
      c:line{x0 = tx(x), y0 = ty(y + 40), x1 = tx(x + math.cos(a) * 46), y1 = ty(y + 40 + math.sin(a) * 46),
             width = 7 * k + 1, color = P.earth_dk}
    end
  end
  -- The shrine on its island: a hall and a red gate.
  do
    local x, y = -180, -140
    c:rect{x = tx(x - 20), y = ty(y + 16), w = 40 * k, h = 26 * k, color = "#efe6d6"}
    c:polygon{points = {tx(x - 30), ty(y + 16), tx(x), ty(y + 38), tx(x + 30), ty(y + 16)}, color = "#6a6270"}
    local gx, gy = -180, -196
    c:line{x0 = tx(gx - 14), y0 = ty(gy), x1 = tx(gx - 14), y1 = ty(gy + 26), width = 5 * k + 1, color = "#c8463e"}
    c:line{x0 = tx(gx + 14), y0 = ty(gy), x1 = tx(gx + 14), y1 = ty(gy + 26), width = 5 * k + 1, color = "#c8463e"}
    c:line{x0 = tx(gx - 22), y0 = ty(gy + 28), x1 = tx(gx + 22), y1 = ty(gy + 28), width = 6 * k + 1, color = "#c8463e"}
    c:line{x0 = tx(gx - 16), y0 = ty(gy + 20), x1 = tx(gx + 16), y1 = ty(gy + 20), width = 3 * k + 1, color = "#c8463e"}
  end

  -- A soft darkening towards the picture's edges.
  local w, h = c:size()
  c:radial{x = w / 2, y = h / 2, r = math.sqrt(w * w + h * h) / 2,
           stops = {{0, "#00000000"}, {0.75, "#00000000"}, {1, "#3a301828"}}}
end

return W
