local P = require "_palette"

-- The skill page: the cells of the skill grid, the key list at the top, the
-- level meter and level-up button of the side panel, the light balls of the
-- level-up burst, the banner shown while a picked skill waits for its key,
-- the skills' screenshots, and the label that rises over the heroine when
-- she learns a skill. Screen (1280 x 720): key list columns centred at
-- (685, 103), (897, 103), (1109, 103); level meter at (949, 241); level-up
-- button at (1106, 266); side panel centre (1064, 360).

local function text(c, t) t.font = P.font; return c:text(t) end

-- Grid cells (164 x 40): the icon well at the left (the icon is stretched
-- into x 3..39), the name from x 49, the level bar's track at x 46..148,
-- y 31..34. EX skills have a golden frame.
for _, kind in ipairs{{"normal_skill.png", P.slate_line, "#2e3846"}, {"ex_skill.png", "#e9cf8e", "#3e3a36"}} do
  picture {
    path = "image/UI/menu/" .. kind[1],
    size = {164, 40},
    draw = function(c)
      c:clear("#00000000")
      c:rrect{x = 0.5, y = 0.5, w = 163, h = 39, r = 7, color = kind[3], alpha = 0.88}
      c:gradient{x0 = 0, y0 = 0, x1 = 0, y1 = 40, stops = {{0, "#ffffff18"}, {0.5, "#ffffff00"}}}
      c:rrect{x = 0.5, y = 0.5, w = 163, h = 39, r = 7, stroke = 1.2, color = kind[2], alpha = 0.8}
      c:rrect{x = 2, y = 2, w = 38, h = 36, r = 5, color = "#151a21", alpha = 0.9}
      c:rrect{x = 2, y = 2, w = 38, h = 36, r = 5, stroke = 1, color = kind[2], alpha = 0.5}
      c:rect{x = 46, y = 31, w = 102, h = 3, color = "#10141a", alpha = 0.9}
    end,
  }
end

-- The banner at the top right corner while a picked skill waits for a key.
-- The page puts the picture's right edge on the screen's: its band ends 160
-- pixels short of it, so the map's name in the corner stays clear of it.
picture {
  path = "image/UI/menu/skill_assign_selected.png",
  size = {460, 56},
  draw = function(c)
    c:clear("#00000000")
    c:polygon{points = {0, 4, 290, 4, 300, 28, 290, 52, 0, 52, 22, 28}, color = P.lake_deep, alpha = 0.92}
    c:polygon{points = {0, 4, 290, 4, 300, 28, 290, 52, 0, 52, 22, 28}, color = "#27435c", alpha = 0.55}
    c:polyline{points = {6, 8, 288, 8, 296, 28, 288, 48, 6, 48, 26, 28, 6, 8}, width = 1.5, color = P.spark, alpha = 0.9}
    -- A key cap.
    c:rrect{x = 30, y = 14, w = 28, h = 28, r = 5, color = P.paper}
    c:rrect{x = 30, y = 36, w = 28, h = 6, r = 3, color = P.slate_line}
    c:polygon{points = {38, 30, 44, 20, 50, 30}, color = P.lake_deep}
    text(c, {text = "どのキーにわりあてる？", x = 66, y = 28, size = 20, bold = 2.5, color = P.ink})
    text(c, {text = "どのキーにわりあてる？", x = 66, y = 28, size = 20, bold = 0.4, color = P.paper})
  end,
}

-- A faint flourish under the side panel's circle, behind the description.
picture {
  path = "image/UI/menu/skill_side1.png",
  size = {220, 90},
  draw = function(c)
    c:clear("#00000000")
    c:ring{x = 110, y = -130, r = 190, width = 2, from = 52, to = 128, color = P.slate_line, alpha = 0.5}
    c:ring{x = 110, y = -150, r = 200, width = 1, from = 60, to = 120, color = P.lake_top, alpha = 0.4}
    for k = -2, 2 do
      local a = math.rad(90 + k * 12)
      c:circle{x = 110 + math.cos(a) * 178, y = -130 + math.sin(a) * 178, r = k == 0 and 3 or 1.8, color = P.spark,
               alpha = 0.6}
    end
    c:polygon{points = {110, 52, 118, 62, 110, 72, 102, 62}, color = P.slate_line, alpha = 0.5}
  end,
}

-- The level meter: a plate multiplied under the gauge (radius 44, 3 thick),
-- the ruler around it (frame 1 for skills with ten levels or more), and the
-- level number in the middle (frames 0 to 5 the levels 1 to 6, frame 6 no
-- level).
picture {
  path = "image/UI/menu/skill_side2.png",
  size = {128, 128},
  draw = function(c)
    c:clear("#ffffff00")
    c:circle{x = 64, y = 64, r = 58, color = "#7c8696", alpha = 0.95, soft = 1.5}
    c:ring{x = 64, y = 64, r = 46, width = 8, color = "#5a6474"}
    c:circle{x = 64, y = 64, r = 37, color = "#a4adba"}
    c:radial{x = 58, y = 56, r = 37, stops = {{0, "#c8d0da"}, {1, "#a4adba00"}}}
  end,
}

picture {
  path = "image/UI/menu/skill_levelruler.png",
  frame = {128, 128}, grid = {2, 1},
  draw = function(c, f)
    c:clear("#ffffff00")
    local step = f.index == 0 and 15 or 9
    for a = 0, 359, step do
      local r = math.rad(a - 90)
      local major = a % 90 == 0
      local r1 = major and 57 or 53
      c:line{x0 = 64 + math.cos(r) * 48, y0 = 64 + math.sin(r) * 48, x1 = 64 + math.cos(r) * r1,
             y1 = 64 + math.sin(r) * r1, width = major and 2 or 1.2, color = "#3e4656"}
    end
  end,
}

picture {
  path = "image/UI/menu/skilllv.png",
  frame = {96, 96}, grid = {7, 1},
  draw = function(c, f)
    c:clear("#00000000")
    local digit = f.index < 6 and tostring(f.index + 1) or "－"
    text(c, {text = "Lv", x = 48, y = 28, size = 13, bold = 2, align = "center", color = P.ink})
    text(c, {text = "Lv", x = 48, y = 28, size = 13, bold = 0.3, align = "center", color = P.lake_top})
    text(c, {text = digit, x = 48, y = 54, size = 36, bold = 3, align = "center", color = P.ink})
    text(c, {text = digit, x = 48, y = 54, size = 36, bold = 0.8, align = "center", color = P.paper})
  end,
}

-- The level-up button (242 x 70; its left end lies under the level meter,
-- so the body starts at x 28): frames normal, under the pointer (two,
-- alternating), pressed, disabled.
picture {
  path = "image/UI/menu/skill_lvup.png",
  frame = {242, 70}, grid = {5, 1},
  draw = function(c, f)
    c:clear("#00000000")
    local i = f.index
    local fill = ({"#3a6a8c", "#4c82a8", "#5a93bb", "#2c5470", "#4a4f58"})[i + 1]
    local line = ({P.slate_line, P.spark, P.spark, P.slate_line, "#6c717a"})[i + 1]
    local dy = i == 3 and 2 or 0
    if i == 1 or i == 2 then
      c:rrect{x = 24, y = 4, w = 218, h = 62, r = 30, color = P.spark, alpha = i == 2 and 0.35 or 0.2}
    end
    c:rrect{x = 30, y = 10 + dy, w = 206, h = 52, r = 24, color = "#000000", alpha = 0.3}
    c:rrect{x = 28, y = 8 + dy, w = 206, h = 52, r = 24, color = fill}
    c:gradient{x0 = 0, y0 = 8 + dy, x1 = 0, y1 = 60 + dy, stops = {{0, "#ffffff30"}, {0.5, "#ffffff00"}}}
    c:rrect{x = 28, y = 8 + dy, w = 206, h = 52, r = 24, stroke = 2, color = line}
    local ink = i == 4 and "#8a8f98" or P.paper
    c:polygon{points = {58, 44 + dy, 70, 24 + dy, 82, 44 + dy}, color = i == 4 and ink or P.spark}
    c:rect{x = 65, y = 42 + dy, w = 10, h = 6, color = i == 4 and ink or P.spark}
    text(c, {text = "レベルアップ", x = 96, y = 34 + dy, size = 22, bold = 0.6, color = ink})
  end,
}

-- The key list's columns, each centred on its column's place (frame 0 the
-- four slots of Z or X: with Up, alone, with Left or Right, with Down;
-- frame 1 the one slot of Z and X together). Slot r's icon box is 38 x 38
-- at (17 + 42 r, 38 + 25 r), its name field 102 x 18 at (59 + 42 r, 38 + 25 r);
-- the column's label sits at (193, 34).
local function slots(rows)
  local pts
  if rows == 4 then
    pts = {14, 35, 164, 35, 164, 60, 206, 60, 206, 85, 248, 85, 248, 110, 290, 110, 290, 134, 184, 134, 184, 154,
           140, 154, 140, 129, 98, 129, 98, 104, 56, 104, 56, 79, 14, 79}
  else
    pts = {14, 35, 164, 35, 164, 79, 14, 79}
  end
  return pts
end

picture {
  path = "image/UI/menu/skill_keys.png",
  frame = {320, 160}, grid = {2, 1},
  draw = function(c, f)
    c:clear("#00000000")
    local rows = f.index == 0 and 4 or 1
    local pts = slots(rows)
    c:polygon{points = pts, color = P.slate, alpha = 0.72}
    pts[#pts + 1] = pts[1]; pts[#pts + 1] = pts[2]
    c:polyline{points = pts, width = 1.2, color = P.slate_line, alpha = 0.7}
    for r = 0, rows - 1 do
      c:rrect{x = 17 + 42 * r, y = 38 + 25 * r, w = 38, h = 38, r = 5, color = "#12161c", alpha = 0.8}
      c:rrect{x = 59 + 42 * r, y = 38 + 25 * r, w = 102, h = 18, r = 4, color = "#12161c", alpha = 0.6}
    end
    -- The label's badge.
    c:rrect{x = 173, y = 21, w = 40, h = 26, r = 13, color = P.lake_deep}
    c:rrect{x = 173, y = 21, w = 40, h = 26, r = 13, stroke = 1.5, color = P.spark, alpha = 0.8}
  end,
}

-- Over the slots: the direction of each row of Z and X.
local function arrowBadge(c, x, y, dir)
  c:circle{x = x, y = y, r = 8, color = P.lake_deep}
  c:ring{x = x, y = y, r = 8, width = 1.2, color = P.spark, alpha = 0.8}
  local col = P.paper
  if dir == "up" then
    c:polygon{points = {x - 4.5, y + 3, x, y - 4.5, x + 4.5, y + 3}, color = col}
  elseif dir == "down" then
    c:polygon{points = {x - 4.5, y - 3, x, y + 4.5, x + 4.5, y - 3}, color = col}
  elseif dir == "side" then
    c:polygon{points = {x - 6, y, x - 2, y - 4, x - 2, y + 4}, color = col}
    c:polygon{points = {x + 6, y, x + 2, y - 4, x + 2, y + 4}, color = col}
  else
    c:circle{x = x, y = y, r = 2.5, color = col}
  end
end

picture {
  path = "image/UI/menu/skill_keys_d.png",
  size = {320, 160},
  draw = function(c)
    c:clear("#00000000")
    for r, dir in ipairs{"up", "none", "side", "down"} do
      arrowBadge(c, 8 + 42 * (r - 1), 57 + 25 * (r - 1), dir)
    end
  end,
}

picture {
  path = "image/UI/menu/skill_keys_d2.png",
  size = {320, 160},
  draw = function(c)
    c:clear("#00000000")
    text(c, {text = "Z+X", x = 193, y = 34, size = 15, bold = 2, align = "center", color = P.ink})
    text(c, {text = "Z+X", x = 193, y = 34, size = 15, bold = 0.5, align = "center", color = P.paper})
    c:circle{x = 8, y = 57, r = 8, color = "#8a5a20"}
    c:ring{x = 8, y = 57, r = 8, width = 1.2, color = P.spark}
    c:line{x0 = 4, y0 = 57, x1 = 12, y1 = 57, width = 2, color = P.paper}
    c:line{x0 = 8, y0 = 53, x1 = 8, y1 = 61, width = 2, color = P.paper}
  end,
}

-- One light ball of the level-up burst: drawn additively and tinted, so a
-- white glow on black.
picture {
  path = "image/UI/menu/stardust_0002.jpg",
  size = {24, 24},
  quality = 95,
  draw = function(c)
    c:clear("#000000")
    c:radial{x = 12, y = 12, r = 12, stops = {{0, "#ffffff"}, {0.25, "#d0d0d0"}, {0.6, "#303030"}, {1, "#000000"}}}
  end,
}

-- Rises over the heroine when she learns a skill.
picture {
  path = "image/Ef/new_skill.png",
  size = {300, 56},
  draw = function(c)
    c:clear("#00000000")
    text(c, {text = "スキルをおぼえた！", x = 150, y = 28, size = 26, bold = 5, align = "center", color = P.ink, alpha = 0.8})
    text(c, {text = "スキルをおぼえた！", x = 150, y = 28, size = 26, bold = 1, align = "center", color = P.spark})
  end,
}

-- The skills' screenshots (240 x 200, shown in the side panel's picture
-- box): small scenes of the heroine by the lake.
local function scene(c, dusk)
  c:gradient{x0 = 0, y0 = 0, x1 = 0, y1 = 120, colors = dusk and {"#8fa8cf", "#f3c9a8"} or {P.sky_top, P.sky_low}}
  local hills = P.ridge(240, 112, 26, {0.6, 0.4}, 1.3)
  hills[#hills + 1] = 240; hills[#hills + 1] = 130; hills[#hills + 1] = 0; hills[#hills + 1] = 130
  c:polygon{points = hills, color = P.far_hill}
  c:rect{x = 0, y = 120, w = 240, h = 80, color = P.lake_top}
  c:gradient{x0 = 0, y0 = 120, x1 = 0, y1 = 200, stops = {{0, P.lake_top .. "00"}, {1, P.lake_deep}}}
  for k = 1, 10 do
    local x, y = math.random(0, 240), math.random(126, 196)
    c:line{x0 = x, y0 = y, x1 = x + math.random(8, 24), y1 = y, width = 1, color = P.shimmer, alpha = 0.5}
  end
end

-- The heroine, small: feet at (x, y), facing right; `lean` tilts her.
local function girl(c, x, y, s, lean)
  lean = lean or 0
  local function p(dx, dy) return x + (dx + lean * -dy / 40) * s, y + dy * s end
  local function pts(list)
    local out = {}
    for i = 1, #list, 2 do
      local px, py = p(list[i], list[i + 1])
      out[#out + 1] = px; out[#out + 1] = py
    end
    return out
  end
  c:polygon{points = pts{-5, 0, -1, 0, -1, -14, -5, -14}, color = P.trousers}
  c:polygon{points = pts{1, 0, 5, 0, 5, -14, 1, -14}, color = P.trousers}
  c:polygon{points = pts{-8, -13, 8, -13, 6, -30, -6, -30}, color = P.tunic}
  local hx, hy = p(0, -36)
  c:circle{x = hx, y = hy, r = 7 * s, color = P.skin}
  c:polygon{points = pts{-7, -37, -7, -28, -3, -31, -3, -39}, color = P.hair}
  local bx, by = p(0, -41)
  c:ellipse{x = bx, y = by, rx = 12 * s, ry = 3 * s, color = P.hat}
  local cx, cy = p(0, -44)
  c:ellipse{x = cx, y = cy, rx = 6 * s, ry = 5 * s, color = P.hat}
  c:ellipse{x = bx, y = by - 1.5 * s, rx = 6 * s, ry = 1.5 * s, color = P.hat_band}
  local ex, ey = p(3, -36)
  c:circle{x = ex, y = ey, r = 1.2 * s, color = P.ink}
end

local SHOTS = {
  mizugiri = function(c)
    scene(c)
    c:rect{x = 0, y = 150, w = 70, h = 50, color = P.moss}
    girl(c, 40, 152, 1.4, 6)
    c:ring{x = 70, y = 120, r = 34, width = 5, from = -70, to = 40, color = P.water_fx, alpha = 0.9}
    for k, x in ipairs{100, 140, 175, 205} do
      c:ellipse{x = x, y = 150 + k * 4, rx = 8 - k, ry = 2, color = P.water_fx, alpha = 0.8}
      c:ring{x = x, y = 150 + k * 4, r = 7, width = 2, from = 180, to = 360, color = P.shimmer}
    end
    c:ellipse{x = 218, y = 152, rx = 5, ry = 3, color = P.far_hill}
  end,
  oonami = function(c)
    scene(c, true)
    girl(c, 120, 150, 1.4)
    for _, side in ipairs{-1, 1} do
      local pts = {}
      for k = 0, 10 do
        local t = k / 10
        pts[#pts + 1] = 120 + side * (30 + t * 90)
        pts[#pts + 1] = 165 - math.sin(t * math.pi) * 70
      end
      pts[#pts + 1] = 120 + side * 120; pts[#pts + 1] = 200
      pts[#pts + 1] = 120 + side * 30; pts[#pts + 1] = 200
      c:polygon{points = pts, color = P.lake_deep, alpha = 0.85}
      c:ring{x = 120 + side * 75, y = 168, r = 52, width = 5, from = side < 0 and 200 or 250, to = side < 0 and 290 or 340,
             color = P.shimmer, alpha = 0.9}
    end
  end,
  ukiishi = function(c)
    scene(c)
    c:ellipse{x = 120, y = 160, rx = 40, ry = 10, color = P.far_hill}
    c:ellipse{x = 114, y = 156, rx = 24, ry = 4, color = P.shimmer, alpha = 0.5}
    for k = 1, 3 do c:ellipse{x = 120, y = 166, rx = 40 + k * 14, ry = 6 + k * 3, color = P.water_fx, alpha = 0.35} end
    girl(c, 120, 154, 1.4)
    c:rect{x = 0, y = 150, w = 40, h = 50, color = P.moss}
    c:rect{x = 200, y = 150, w = 40, h = 50, color = P.moss}
  end,
  hane = function(c)
    scene(c)
    c:rect{x = 0, y = 150, w = 60, h = 50, color = P.moss}
    c:rect{x = 180, y = 150, w = 60, h = 50, color = P.moss}
    local pts = {}
    for k = 0, 12 do
      local t = k / 12
      pts[#pts + 1] = 40 + t * 160
      pts[#pts + 1] = 150 - math.sin(t * math.pi) * 110
    end
    c:polyline{points = pts, width = 2, color = P.shimmer, alpha = 0.8}
    girl(c, 112, 62, 1.4, -10)
  end,
  jumpcancel = function(c)
    scene(c)
    c:rect{x = 0, y = 160, w = 240, h = 40, color = P.moss}
    c:ring{x = 90, y = 130, r = 30, width = 4, from = -120, to = 30, color = P.water_fx, alpha = 0.7}
    girl(c, 120, 100, 1.4)
    for k = 0, 2 do c:line{x0 = 110 + k * 10, y0 = 110, x1 = 110 + k * 10, y1 = 150, width = 2, color = P.shimmer, alpha = 0.6} end
    c:polygon{points = {150, 70, 160, 52, 170, 70}, color = P.spark}
  end,
  onbu = function(c)
    scene(c, true)
    c:rect{x = 0, y = 160, w = 240, h = 40, color = P.moss}
    c:circle{x = 108, y = 108, r = 9, color = P.skin}
    c:circle{x = 108, y = 104, r = 9, color = P.hair, alpha = 0.8}
    c:rrect{x = 96, y = 114, w = 20, h = 22, r = 6, color = P.hat_band}
    girl(c, 120, 162, 1.4)
  end,
  hikou = function(c)
    scene(c, true)
    for _, side in ipairs{-1, 1} do
      c:polygon{points = {120, 90, 120 + side * 60, 50, 120 + side * 52, 80, 120 + side * 30, 100}, color = P.shimmer,
                alpha = 0.8}
    end
    c:radial{x = 120, y = 88, r = 60, stops = {{0, "#ffffff80"}, {1, "#ffffff00"}}}
    girl(c, 120, 118, 1.4)
    c:ellipse{x = 120, y = 170, rx = 20, ry = 4, color = P.lake_deep, alpha = 0.5}
  end,
  -- No skill under the cursor: the panel's box stays a quiet dark blue.
  empty = function(c)
    c:rect{x = 0, y = 0, w = 240, h = 200, color = P.lake_deep}
  end,
  taiatari = function(c)
    scene(c)
    c:rect{x = 0, y = 160, w = 240, h = 40, color = P.moss}
    local pts = {}
    for k = 0, 15 do
      local a = k / 16 * 2 * math.pi
      local r = k % 2 == 0 and 40 or 16
      pts[#pts + 1] = 150 + math.cos(a) * r
      pts[#pts + 1] = 130 + math.sin(a) * r
    end
    c:polygon{points = pts, color = P.spark}
    c:ellipse{x = 120, y = 146, rx = 24, ry = 16, color = P.moss_dk}
    c:circle{x = 130, y = 136, r = 4, color = P.ink}
    for k = 0, 2 do c:line{x0 = 60, y0 = 136 + k * 8, x1 = 84, y1 = 136 + k * 8, width = 2, color = P.ink, alpha = 0.4} end
  end,
}

for name, draw in pairs(SHOTS) do
  picture {
    path = "image/UI/ss/skill/" .. name .. ".png",
    size = {240, 200},
    draw = function(c) draw(c) end,
  }
end
