-- This game's own pictures and music, made by assetgen:
--   assetgen assets GAME_ROOT
-- Each picture's frames are drawn in frame-local pixels, y growing downward.

-- The fisher: a figure in a straw hat holding a rod out in front of him
-- (pictures face right; the game mirrors them for a character facing
-- left); two frames, the rod's tip bobbing.
picture {
  path = "image/C/fisher/stand.png",
  frame = {96, 128}, grid = {2, 1},
  draw = function(c, f)
    local bob = f.col * 3
    c:line{x0 = 56, y0 = 70, x1 = 88, y1 = 28 + bob, width = 2, color = "#6b4a2a"}      -- the rod
    c:line{x0 = 88, y0 = 28 + bob, x1 = 90, y1 = 60 + bob, width = 1, color = "#dddddd"} -- the line
    c:rrect{x = 34, y = 56, w = 28, h = 44, r = 6, color = "#4a6a8a"}                    -- the coat
    c:rect{x = 36, y = 98, w = 10, h = 30, color = "#3a3a4a"}                            -- the legs
    c:rect{x = 50, y = 98, w = 10, h = 30, color = "#3a3a4a"}
    c:circle{x = 48, y = 42, r = 13, color = "#f0c8a0"}                                   -- the head
    c:ellipse{x = 48, y = 32, rx = 24, ry = 6, color = "#e8d070"}                         -- the hat
    c:ellipse{x = 48, y = 26, rx = 12, ry = 8, color = "#e8d070"}
    c:circle{x = 53, y = 44, r = 1.6, color = "#222222"}                                  -- an eye
  end,
}

-- The mud ball: a brown blob with two eyes. Standing it breathes (2
-- frames); rolling it squashes and stretches (4 frames).
local function blob(c, squash, eyeShift)
  local rx, ry = 26 * (1 + squash), 20 * (1 - squash)
  c:ellipse{x = 32, y = 46 - ry, rx = rx, ry = ry, color = "#6e4e30"}
  c:ellipse{x = 26, y = 40 - ry, rx = rx * 0.4, ry = ry * 0.3, color = "#8a6a48"}
  c:circle{x = 40 + eyeShift, y = 44 - ry * 1.3, r = 4, color = "#ffffff"}
  c:circle{x = 41 + eyeShift, y = 44 - ry * 1.3, r = 2, color = "#111111"}
end
picture {
  path = "image/E/dorodama/stand.png",
  frame = {64, 48}, grid = {2, 1},
  draw = function(c, f) blob(c, f.col * 0.06, 0) end,
}
picture {
  path = "image/E/dorodama/run.png",
  frame = {64, 48}, grid = {4, 1},
  draw = function(c, f) blob(c, 0.12 * math.sin(f.t * 2 * math.pi), 3) end,
}

-- The water chestnut's icon: a dark nut with two horns.
picture {
  path = "image/I/icon/hishi.png",
  size = {48, 48},
  draw = function(c)
    c:polygon{points = {4, 22, 24, 14, 44, 22, 24, 30}, color = "#3a2a20"}            -- the horns
    c:ellipse{x = 24, y = 26, rx = 12, ry = 10, color = "#4a3426"}                    -- the nut
    c:ellipse{x = 20, y = 23, rx = 5, ry = 3, color = "#6e5240"}                      -- its shine
    c:line{x0 = 24, y0 = 16, x1 = 24, y1 = 8, width = 2, color = "#3a2a20"}           -- the stalk
  end,
}

-- The evening sky, painted at a quarter of its size and enlarged.
picture {
  path = "image/B/pond/sky.png",
  size = {1600, 720}, upscale = 4,
  draw = function(c)
    local w, h = c:size()
    c:gradient{x0 = 0, y0 = 0, x1 = 0, y1 = h, colors = {"#30406a", "#c87858", "#f0c070"}}
    c:circle{x = w * 0.7, y = h * 0.72, r = 24, color = "#fff0c0", soft = 6}
  end,
}

-- The pond's tune: eight seconds that loop.
local tempo = 120
sound {
  path = "sound/bgm/pond.ogg",
  duration = 16 * 60 / tempo,
  loop = true, quality = 0.3,
  melodies = {
    {tempo = tempo, wave = "triangle", volume = 0.3, attack = 0.01, decay = 0.2, sustain = 0.5, release = 0.2,
     notes = "C5:1 E5:1 G5:2 A5:1 G5:1 E5:2 F5:1 E5:1 D5:2 C5:4"},
    {tempo = tempo, wave = "sine", volume = 0.2, attack = 0.02, release = 0.3,
     notes = "C3:4 A2:4 F2:4 G2:4"},
  },
}
