local P = require "_palette"

-- Pictures of the demo maps: backgrounds, ground textures and strip tiles,
-- portals, treasure boxes, water and the field's key marks.

-- The lake at dawn, the far layer of the shore (and the view from the
-- bedroom window). Wider and taller than the screen: it scrolls at a third
-- of the field's speed over a map twice the screen's size.
picture {
  path = "image/B/lake.png",
  size = {1920, 960},
  draw = function(c, f)
    local W, H = 1920, 960
    c:gradient{x0 = 0, y0 = 0, x1 = 0, y1 = 560, colors = {"#8fa8cf", "#f3c9a8", P.sky_low}}
    for i = 1, 8 do
      c:wash{x = math.random(0, W), y = math.random(60, 320), rx = 160 + math.random() * 120,
             ry = 20 + math.random() * 16, color = "#fbe3d3", alpha = 0.5, rough = 0.12}
    end
    local hills = P.ridge(W, 540, 140, {0.6, 0.3, 0.1}, 0.9)
    hills[#hills + 1] = W; hills[#hills + 1] = 600; hills[#hills + 1] = 0; hills[#hills + 1] = 600
    c:polygon{points = hills, color = P.far_hill, alpha = 0.9}
    c:rect{x = 0, y = 580, w = W, h = H - 580, color = P.lake_top}
    c:gradient{x0 = 0, y0 = 580, x1 = 0, y1 = H, stops = {{0, P.lake_top .. "00"}, {1, P.lake_deep}}}
    for i = 1, 90 do
      local x, y = math.random(0, W), 590 + math.random() ^ 1.5 * (H - 600)
      c:line{x0 = x, y0 = y, x1 = x + 30 + math.random() * 80, y1 = y, width = 1.5 + (y - 580) / 140,
             color = P.shimmer, alpha = 0.2 + math.random() * 0.25}
    end
    c:noise{scale = 6, octaves = 2, seed = 21, stops = {{0, "#fff8e800"}, {1, "#fff8e840"}}}
  end,
}

-- The shrine across the lake: a small roofed hall on a knoll, its bell, and
-- a gate in front of it; seen far off from the village's jetty.
picture {
  path = "image/B/shrine.png",
  size = {200, 200},
  draw = function(c, f)
    c:clear("#00000000")
    c:ellipse{x = 100, y = 196, rx = 98, ry = 26, color = P.forest}
    -- the hall
    c:rect{x = 60, y = 110, w = 80, h = 70, color = P.wall}
    c:rect{x = 90, y = 140, w = 20, h = 40, color = P.earth_dk}
    c:polygon{points = {40, 116, 160, 116, 130, 78, 70, 78}, color = P.roof}
    c:rect{x = 96, y = 64, w = 8, h = 16, color = P.earth_dk}
    c:circle{x = 100, y = 96, r = 7, color = P.hat}
    -- the gate
    c:rect{x = 14, y = 120, w = 8, h = 66, color = "#c0504a"}
    c:rect{x = 48, y = 120, w = 8, h = 66, color = "#c0504a"}
    c:rect{x = 6, y = 112, w = 58, h = 8, color = "#c0504a"}
    c:rect{x = 10, y = 128, w = 50, h = 5, color = "#c0504a"}
  end,
}

-- The heroine's bedroom wall: wallpaper, a window onto the lake, a shelf.
picture {
  path = "image/B/room.png",
  size = {1600, 800},
  draw = function(c, f)
    c:rect{color = "#e9dcc4"}
    for x = 0, 1600, 40 do c:rect{x = x, y = 0, w = 14, h = 800, color = "#dccbb0", alpha = 0.6} end
    c:rect{x = 0, y = 620, w = 1600, h = 180, color = "#b9a282"}
    c:line{x0 = 0, y0 = 620, x1 = 1600, y1 = 620, width = 6, color = P.earth_dk}
    -- the window
    c:rect{x = 560, y = 140, w = 480, h = 300, color = P.earth_dk}
    c:rect{x = 572, y = 150, w = 456, h = 180, color = "#f3c9a8"}
    c:rect{x = 572, y = 150, w = 456, h = 70, color = "#8fa8cf", alpha = 0.7}
    c:rect{x = 572, y = 330, w = 456, h = 100, color = P.lake_top}
    c:line{x0 = 800, y0 = 150, x1 = 800, y1 = 430, width = 8, color = P.earth_dk}
    c:line{x0 = 572, y0 = 290, x1 = 1028, y1 = 290, width = 8, color = P.earth_dk}
    c:rect{x = 1200, y = 260, w = 220, h = 14, color = P.earth}
    for i = 0, 5 do c:rect{x = 1210 + i * 34, y = 210, w = 24, h = 50, color = ({P.roof, P.tunic, P.hat})[i % 3 + 1]} end
  end,
}

-- A ripple ring on the water, composed twice by the mixed ripple picture.
picture {
  path = "image/B/ring.png",
  size = {128, 32},
  draw = function(c, f)
    c:clear("#00000000")
    for a = 0, 359, 3 do
      local r = math.rad(a)
      c:circle{x = 64 + math.cos(r) * 58, y = 16 + math.sin(r) * 12, r = 1.6, color = P.shimmer, alpha = 0.8}
    end
  end,
}

-- Ground textures: boards (also the floor strip of the bedroom) and the
-- black of outside areas.
picture {
  path = "image/C/g/plank.png",
  size = {64, 64},
  draw = function(c, f)
    c:rect{color = "#a07850"}
    for y = 0, 48, 16 do
      c:rect{x = 0, y = y, w = 64, h = 15, color = y % 32 == 0 and "#a98259" or "#97704a"}
      c:line{x0 = 0, y0 = y + 15.5, x1 = 64, y1 = y + 15.5, width = 1, color = "#6e5034"}
    end
    c:noise{scale = 8, octaves = 2, tile = true, seed = 31, stops = {{0, "#5a402800"}, {1, "#5a402840"}}}
  end,
}

picture {
  path = "image/C/g/black.png",
  size = {32, 32},
  draw = function(c, f) c:rect{color = "#000000"} end,
}

-- Strip tiles along floors: a fringe above the line and its shadow below.
local function strip(path, w, h, top, body, seed)
  picture {
    path = path,
    size = {w, h},
    draw = function(c, f)
      c:clear("#00000000")
      c:rect{x = 0, y = h / 2, w = w, h = h / 2, color = body}
      for i = 0, w, 3 do
        local tall = 2 + math.random() * (h / 2 - 2)
        c:line{x0 = i, y0 = h / 2 + 1, x1 = i + math.random(-2, 2), y1 = h / 2 - tall, width = 2, color = top,
               alpha = 0.9}
      end
      c:noise{scale = 4, octaves = 2, seed = seed, stops = {{0, "#00000000"}, {1, "#00000030"}}}
    end,
  }
end
strip("image/C/g/grass.png", 40, 24, P.moss, P.moss_dk, 41)
strip("image/C/g/sand.png", 40, 20, "#e8d6a8", "#cfb98a", 42)
strip("image/C/g/rock.png", 56, 28, "#9a9a9a", "#7a7a80", 43)

-- The edge of a board floor: a light edge on the line and the boards' shadow
-- below it, nothing above it, so that whoever stands on boards keeps her feet
-- (the strip is drawn centred on the line, over the characters).
picture {
  path = "image/C/g/board.png",
  size = {64, 24},
  draw = function(c, f)
    c:clear("#00000000")
    c:rect{x = 0, y = 12, w = 64, h = 12, color = "#97704a"}
    c:line{x0 = 0, y0 = 13, x1 = 64, y1 = 13, width = 2, color = "#c9a074"}
    c:line{x0 = 0, y0 = 23.5, x1 = 64, y1 = 23.5, width = 1, color = "#6e5034"}
  end,
}

-- Portal: an arch of light, and its dimmed closed form.
local function portal(path, glow, alpha)
  picture {
    path = path,
    size = {100, 140},
    draw = function(c, f)
      c:clear("#00000000")
      c:radial{x = 50, y = 80, r = 60, stops = {{0, glow}, {1, glow:sub(1, 7) .. "00"}}, alpha = alpha}
      c:ellipse{x = 50, y = 70, rx = 34, ry = 60, color = P.earth_dk}
      c:ellipse{x = 50, y = 72, rx = 28, ry = 54, color = glow, alpha = alpha}
    end,
  }
end
portal("image/C/p/portal.png", "#fff3c2ff", 0.95)
portal("image/C/p/portal_closed.png", "#6b6f8fff", 0.6)

-- A wooden chest: closed, opening and open.
local function chest(path, lid)
  picture {
    path = path,
    size = {100, 100},
    draw = function(c, f)
      c:clear("#00000000")
      c:rect{x = 10, y = 56, w = 80, h = 44, color = "#8a5a36"}
      c:rect{x = 10, y = 76, w = 80, h = 6, color = "#c9a24a"}
      if lid == 0 then
        c:rect{x = 8, y = 38, w = 84, h = 20, color = "#9b6a40"}
        c:rect{x = 46, y = 50, w = 8, h = 14, color = "#e2c36a"}
      elseif lid == 1 then
        c:polygon{points = {8, 56, 92, 56, 88, 28, 12, 28}, color = "#9b6a40"}
      else
        c:rect{x = 8, y = 20, w = 84, h = 10, color = "#9b6a40"}
        c:rect{x = 14, y = 50, w = 72, h = 8, color = "#3a2a1a"}
        c:circle{x = 50, y = 50, r = 8, color = P.spark, alpha = 0.9}
      end
    end,
  }
end
chest("image/C/box/wood_closed.png", 0)
chest("image/C/box/wood_opening.png", 1)
chest("image/C/box/wood_open.png", 2)

-- Water: the body stretched over the area and a row of wave tiles on top.
picture {
  path = "image/C/obj/water.png",
  size = {64, 64},
  draw = function(c, f)
    c:gradient{x0 = 0, y0 = 0, x1 = 0, y1 = 64, stops = {{0, "#7fb4cfc0"}, {1, "#3d6f95e0"}}}
  end,
}
picture {
  path = "image/C/obj/wave.png",
  size = {100, 50},
  draw = function(c, f)
    c:clear("#00000000")
    local pts = {}
    for x = 0, 100, 4 do
      pts[#pts + 1] = x
      pts[#pts + 1] = 30 + math.sin(x / 100 * math.pi * 2) * 6
    end
    pts[#pts + 1] = 100; pts[#pts + 1] = 50; pts[#pts + 1] = 0; pts[#pts + 1] = 50
    c:polygon{points = pts, color = "#7fb4cfc0"}
    for x = 0, 96, 4 do
      c:line{x0 = x, y0 = 30 + math.sin(x / 100 * math.pi * 2) * 6, x1 = x + 4,
             y1 = 30 + math.sin((x + 4) / 100 * math.pi * 2) * 6, width = 2, color = P.shimmer}
    end
  end,
}

-- Key marks shown over what the player may use: the up key (portals) and
-- the event key (boxes and people).
local function keyMark(path, letter)
  picture {
    path = path,
    size = {40, 40},
    draw = function(c, f)
      c:clear("#00000000")
      c:circle{x = 20, y = 20, r = 18, color = P.paper}
      c:circle{x = 20, y = 20, r = 15, color = P.ui_ink}
      letter(c)
    end,
  }
end
keyMark("image/UI/field/up_key.png", function(c)
  c:polygon{points = {20, 9, 30, 22, 24, 22, 24, 31, 16, 31, 16, 22, 10, 22}, color = P.paper}
end)
-- The event key is Z in the default key configuration.
keyMark("image/UI/balloon/a_key.png", function(c)
  c:polygon{points = {13, 10, 27, 10, 27, 14, 18.5, 26, 27, 26, 27, 30, 13, 30, 13, 26, 21.5, 14, 13, 14},
            color = P.paper}
end)

-- The heroine running, shown while a map loads.
picture {
  path = "image/P/cunya/no/run.png",
  frame = {128, 128}, grid = {8, 1},
  draw = function(c, f)
    c:clear("#00000000")
    local t = f.t * math.pi * 2
    local x, y = 64, 70 + math.abs(math.sin(t)) * -6
    c:line{x0 = x, y0 = y + 10, x1 = x + math.sin(t) * 18, y1 = 122, width = 7, color = P.trousers}
    c:line{x0 = x, y0 = y + 10, x1 = x - math.sin(t) * 18, y1 = 122, width = 7, color = P.trousers}
    c:ellipse{x = x, y = y - 4, rx = 16, ry = 24, color = P.tunic}
    c:line{x0 = x, y0 = y - 14, x1 = x - math.sin(t) * 20, y1 = y + 8, width = 5, color = P.skin}
    c:circle{x = x + 2, y = y - 40, r = 15, color = P.skin}
    c:ellipse{x = x - 2, y = y - 48, rx = 17, ry = 10, color = P.hair}
  end,
}

-- Music of the demo maps (short seamless loops) and their sounds.
local pad = {wave = "triangle", attack = 0.3, decay = 0.4, sustain = 0.7, release = 0.5, lowpass = 2000}
local function with(base, extra)
  local t = {}
  for k, v in pairs(base) do t[k] = v end
  for k, v in pairs(extra) do t[k] = v end
  return t
end

sound {
  path = "sound/bgm/lake.ogg",
  duration = 8.0,
  loop = true,
  quality = 0.3,
  melodies = {
    with(pad, {tempo = 60, volume = 0.18, legato = 1.2, notes = "D3+A3+F#4:2 B2+F#3+D4:2 G2+D3+B3:2 A2+E3+C#4:2"}),
    {tempo = 120, wave = "sine", volume = 0.2, attack = 0.01, decay = 0.6, sustain = 0.1, release = 0.3,
     notes = "A4 r F#5 r E5:2 D5:2 B4 r D5 r E5:2 r:2 F#5 E5 D5 B4 A4:2 r:2 D5 r A4 r B4:2 r:2"},
  },
}

sound {
  path = "sound/bgm/room.ogg",
  duration = 8.0,
  loop = true,
  quality = 0.3,
  melodies = {
    with(pad, {tempo = 60, volume = 0.15, legato = 1.2, notes = "C3+G3+E4:2 A2+E3+C4:2 F2+C3+A3:2 G2+D3+B3:2"}),
    {tempo = 120, wave = "triangle", volume = 0.16, attack = 0.005, decay = 0.4, sustain = 0.05,
     release = 0.2, lowpass = 3000,
     notes = "E5 G5 C6 G5 E5:2 r:2 A4 C5 E5 C5 A4:2 r:2 F4 A4 C5 A4 F4:2 r:2 G4 B4 D5 B4 G4:2 r:2"},
  },
}

sound {
  path = "sound/bgm/village.ogg",
  duration = 8.0,
  loop = true,
  quality = 0.3,
  melodies = {
    with(pad, {tempo = 60, volume = 0.16, legato = 1.2, notes = "G2+D3+B3:2 E2+B2+G3:2 C3+G3+E4:2 D3+A3+F#4:2"}),
    {tempo = 120, wave = "triangle", volume = 0.18, attack = 0.01, decay = 0.5, sustain = 0.1, release = 0.3,
     notes = "D5 r B4 r G4:2 A4:2 B4 r G4 r E4:2 r:2 C5 E5 D5 C5 B4:2 r:2 A4 r F#4 r D4:2 r:2"},
  },
}

sound {
  path = "sound/se/portal1.ogg",
  duration = 0.5,
  voices = {
    {wave = "sine", freq = 300, to = 1200, volume = 0.5, attack = 0.02, release = 0.2},
    {wave = "sine", freq = 600, to = 2400, volume = 0.2, attack = 0.05, release = 0.2},
  },
}

sound {
  path = "sound/se/open.ogg",
  duration = 0.6,
  voices = {
    {wave = "noise", volume = 0.3, length = 0.12, attack = 0.005, release = 0.08, lowpass = 1800, seed = 7},
    {wave = "sine", note = "C6", start = 0.12, length = 0.2, volume = 0.3, release = 0.1},
    {wave = "sine", note = "E6", start = 0.22, length = 0.2, volume = 0.3, release = 0.1},
    {wave = "sine", note = "G6", start = 0.32, length = 0.28, volume = 0.3, release = 0.2},
  },
}

sound {
  path = "sound/se/dive.ogg",
  duration = 0.35,
  voices = {
    {wave = "noise", volume = 0.45, attack = 0.005, release = 0.25, lowpass = 1200, highpass = 150, seed = 9},
    {wave = "sine", freq = 500, to = 180, volume = 0.3, attack = 0.005, release = 0.2},
  },
}
