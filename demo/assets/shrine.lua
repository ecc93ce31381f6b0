local P = require "_palette"

-- The shrine island across the lake: its crabs, its bell, the hall behind
-- the bell, and the music of the island and of the journey's end.

-- The river crab "サワガニ": a rust-red shell on short legs, claws raised;
-- 72 x 48 frames with its feet on the bottom edge. stride moves the legs
-- (-1 to 1), snap opens the claws (0 to 1).
local function crab(c, stride, snap)
  c:ellipse{x = 36, y = 46, rx = 24, ry = 2, color = P.ink, alpha = 0.18, soft = 3}
  for i, lx in ipairs{20, 27, 45, 52} do
    local swing = (i % 2 == 0 and 1 or -1) * stride * 3
    local side = lx < 36 and -1 or 1
    c:line{x0 = lx, y0 = 34, x1 = lx + side * 6 + swing, y1 = 40, width = 2.5, color = "#9c3f2e"}
    c:line{x0 = lx + side * 6 + swing, y0 = 40, x1 = lx + side * 8 + swing, y1 = 46, width = 2, color = "#9c3f2e"}
  end
  c:ellipse{x = 36, y = 32, rx = 18, ry = 11, color = "#c4573d"}
  c:ellipse{x = 33, y = 28, rx = 9, ry = 4, color = "#e08a66", alpha = 0.6}
  -- the claws, held up in front
  for _, cx in ipairs{16, 56} do
    c:line{x0 = cx < 36 and 24 or 48, y0 = 30, x1 = cx, y1 = 20, width = 3, color = "#b04a34"}
    c:ellipse{x = cx, y = 16, rx = 7, ry = 6, color = "#c4573d"}
    c:polygon{points = {cx - 2, 12 - snap * 4, cx + 3, 8 - snap * 6, cx + 6, 12 - snap * 2}, color = "#c4573d"}
  end
  -- eyes on stalks
  for _, ex in ipairs{31, 41} do
    c:line{x0 = ex, y0 = 24, x1 = ex, y1 = 17, width = 1.5, color = "#9c3f2e"}
    c:circle{x = ex, y = 16, r = 2.5, color = P.ink}
  end
end

picture {
  path = "image/E/kani/stand.png",
  frame = {72, 48},
  grid = {2, 1},
  draw = function(c, f) crab(c, 0, f.col == 0 and 0 or 0.6) end,
}

picture {
  path = "image/E/kani/run.png",
  frame = {72, 48},
  grid = {4, 1},
  draw = function(c, f) crab(c, math.sin(f.col / 4 * 2 * math.pi), 0.3) end,
}

-- The shrine's bell "ほこらの鈴" on its wooden frame (2 frames of 96 x 128,
-- the bell swinging a little; its foot on the bottom edge).
picture {
  path = "image/C/suzu/stand.png",
  frame = {96, 128},
  grid = {2, 1},
  draw = function(c, f)
    local swing = f.col == 0 and -3 or 3
    c:ellipse{x = 48, y = 124, rx = 30, ry = 4, color = P.ink, alpha = 0.2, soft = 3}
    c:rect{x = 18, y = 20, w = 6, h = 104, color = P.earth_dk}
    c:rect{x = 72, y = 20, w = 6, h = 104, color = P.earth_dk}
    c:rect{x = 10, y = 14, w = 76, h = 8, color = P.earth}
    c:line{x0 = 48, y0 = 22, x1 = 48 + swing, y1 = 40, width = 2, color = P.ink}
    c:polygon{points = {38 + swing, 62, 40 + swing, 44, 48 + swing, 38, 56 + swing, 44, 58 + swing, 62},
              color = "#d6b04a"}
    c:rect{x = 36 + swing, y = 60, w = 24, h = 4, color = "#b8913a"}
    c:circle{x = 48 + swing, y = 66, r = 3, color = "#8a6a2a"}
    -- the rope and its red-and-white braid
    c:line{x0 = 48 + swing, y0 = 66, x1 = 48 + swing * 0.5, y1 = 110, width = 4, color = "#c0504a"}
    c:line{x0 = 48 + swing, y0 = 70, x1 = 48 + swing * 0.5, y1 = 104, width = 2, color = P.paper}
  end,
}

-- The shrine hall behind the bell: a roofed hall on stone steps among
-- trees, with its red gate.
picture {
  path = "image/B/hokora.png",
  size = {720, 480},
  draw = function(c, f)
    c:clear("#00000000")
    -- flat tree crowns keep the picture small
    for i, tx in ipairs{40, 140, 600, 690} do
      c:ellipse{x = tx, y = 250 - (i % 2) * 30, rx = 90, ry = 150, color = P.forest, alpha = 0.85}
    end
    c:rect{x = 240, y = 400, w = 240, h = 80, color = "#a9a9a0"}
    c:rect{x = 260, y = 380, w = 200, h = 22, color = "#bdbdb4"}
    c:rect{x = 250, y = 230, w = 220, h = 150, color = P.wall}
    c:rect{x = 330, y = 280, w = 60, h = 100, color = P.earth_dk}
    c:line{x0 = 360, y0 = 280, x1 = 360, y1 = 380, width = 2, color = P.earth}
    c:polygon{points = {190, 240, 530, 240, 450, 150, 270, 150}, color = P.roof}
    c:rect{x = 262, y = 140, w = 196, h = 12, color = "#a86f55"}
    c:polygon{points = {340, 140, 380, 140, 360, 110}, color = "#a86f55"}
    -- the gate in front, to the left
    c:rect{x = 60, y = 260, w = 14, h = 220, color = "#c0504a"}
    c:rect{x = 166, y = 260, w = 14, h = 220, color = "#c0504a"}
    c:rect{x = 40, y = 244, w = 160, h = 16, color = "#c0504a"}
    c:rect{x = 52, y = 282, w = 136, h = 10, color = "#c0504a"}
  end,
}

-- The island's music: a slow, open tune.
local pad = {wave = "triangle", attack = 0.4, decay = 0.4, sustain = 0.7, release = 0.6, lowpass = 1800}
local function with(base, extra)
  local t = {}
  for k, v in pairs(base) do t[k] = v end
  for k, v in pairs(extra) do t[k] = v end
  return t
end

sound {
  path = "sound/bgm/shrine.ogg",
  duration = 8.0,
  loop = true,
  quality = 0.3,
  melodies = {
    with(pad, {tempo = 60, volume = 0.16, legato = 1.2, notes = "E3+B3+G4:2 C3+G3+E4:2 D3+A3+F#4:2 B2+F#3+D4:2"}),
    {tempo = 120, wave = "sine", volume = 0.18, attack = 0.02, decay = 0.7, sustain = 0.1, release = 0.4,
     notes = "B4:2 r E5 r D5:2 B4:2 G4:2 r:2 A4 r B4 r F#4:2 r:2 B4 A4 F#4 E4 D4:2 r:2 F#4:2 E4:2 r:4"},
  },
}

-- The song of the lake, heard once the bell is rung: the title's key, brighter.
sound {
  path = "sound/bgm/ending.ogg",
  duration = 12.0,
  loop = true,
  quality = 0.3,
  melodies = {
    with(pad, {tempo = 60, volume = 0.17, legato = 1.2,
               notes = "D3+A3+F#4:2 G2+D3+B3:2 B2+F#3+D4:2 A2+E3+C#4:2 G2+D3+B3:2 A2+E3+C#4:2"}),
    {tempo = 120, wave = "sine", volume = 0.2, attack = 0.01, decay = 0.8, sustain = 0.15, release = 0.4,
     notes = "F#5 E5 D5 A4 B4:2 D5:2 F#5:2 A5:2 G5 F#5 E5:2 r:2 D5 E5 F#5 D5 B4:2 A4:2 D5:4 r:4"},
    {tempo = 120, wave = "harmonics", harmonics = {1, 0.4, 0.2}, volume = 0.08, attack = 0.005, decay = 1.2,
     sustain = 0, release = 0.5, notes = "r:8 A5:2 r:6 B5:2 r:6 F#5:2 r:2"},
  },
}
