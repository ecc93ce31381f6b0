-- Sounds of the lake village. Mono, soft, short.

local oboe = {
  harmonics = {1.0, 0.95, 0.72, 0.55, 0.48, 0.34, 0.24, 0.18, 0.11, 0.07},
  attack = 0.07, decay = 0.12, sustain = 0.8, release = 0.14,
  vibrato = {5.2, 0.006}, lowpass = 3800, volume = 0.34,
}
local function with(base, extra)
  local t = {}
  for k, v in pairs(base) do t[k] = v end
  for k, v in pairs(extra) do t[k] = v end
  return t
end

-- Title music: a lilting oboe tune over harp-like plucks and a low drone.
-- 20 beats at 96 per minute = 12.5 s; tails wrap around so it loops cleanly.
local tempo = 96
local beats = 20
sound {
  path = "sound/oboe.ogg",
  duration = beats * 60 / tempo,
  loop = true,
  quality = 0.35,
  melodies = {
    with(oboe, {tempo = tempo, legato = 0.95, notes =
      "D5:1.5 E5:0.5 F#5:1 A5:1 " ..
      "G5:1.5 F#5:0.5 E5:2 " ..
      "D5:1 F#5:1 E5:1 B4:1 " ..
      "D5:1.5 E5:0.5 A4:1 r:1 " ..
      "F#5:1 E5:1 D5:2"}),
    {tempo = tempo, wave = "triangle", volume = 0.16, attack = 0.004, decay = 0.5, sustain = 0.05,
     release = 0.2, lowpass = 2400, legato = 1.6, notes =
      "D3:0.5 A3:0.5 D4:0.5 F#4:0.5 " .. "D3:0.5 A3:0.5 D4:0.5 F#4:0.5 " ..
      "G3:0.5 B3:0.5 D4:0.5 G4:0.5 " .. "A3:0.5 C#4:0.5 E4:0.5 A4:0.5 " ..
      "B2:0.5 F#3:0.5 B3:0.5 D4:0.5 " .. "G3:0.5 B3:0.5 D4:0.5 G4:0.5 " ..
      "D3:0.5 A3:0.5 D4:0.5 F#4:0.5 " .. "A2:0.5 E3:0.5 A3:0.5 C#4:0.5 " ..
      "G3:0.5 B3:0.5 D4:0.5 G4:0.5 " .. "D3:0.5 A3:0.5 D4:1"},
  },
  voices = {
    {wave = "sine", note = "D2", volume = 0.1, attack = 1.5, release = 1.5, length = beats * 60 / tempo},
  },
}

-- Silence, for scenes without music.
sound {path = "sound/nobgm.ogg", duration = 1.0}

-- Confirm in a menu: two bright drops of water.
sound {
  path = "sound/se/ui_enter.ogg",
  duration = 0.22,
  voices = {
    {wave = "sine", note = "E6", length = 0.09, volume = 0.4, attack = 0.002, release = 0.06},
    {wave = "sine", note = "B6", start = 0.06, length = 0.16, volume = 0.35, attack = 0.002, release = 0.12},
  },
}

-- Moving between the entries of a list: a small wooden tick.
sound {
  path = "sound/se/container_select.ogg",
  duration = 0.07,
  voices = {
    {wave = "triangle", freq = 1400, to = 900, length = 0.05, volume = 0.35, attack = 0.001, release = 0.04},
    {wave = "noise", length = 0.02, volume = 0.12, attack = 0.001, release = 0.015, highpass = 3000},
  },
}

-- Starting the game: a rising chime.
sound {
  path = "sound/se/game_start.ogg",
  duration = 1.2,
  melodies = {
    {tempo = 480, harmonics = {1, 0, 0.35, 0, 0.12, 0.05}, volume = 0.3, attack = 0.003, decay = 0.4,
     sustain = 0.25, release = 0.5, legato = 6, notes = "D5:1 F#5:1 A5:1 D6:1 A6:2"},
  },
}

-- A footstep on the packed earth of the path.
sound {
  path = "sound/se/step.ogg",
  duration = 0.09,
  voices = {
    {wave = "noise", length = 0.08, volume = 0.6, attack = 0.002, decay = 0.03, sustain = 0.3, release = 0.04,
     lowpass = 900, highpass = 80},
    {wave = "sine", freq = 120, to = 70, length = 0.05, volume = 0.25, attack = 0.001, release = 0.04},
  },
}

-- A jump: a quick upward slide.
sound {
  path = "sound/se/jump.ogg",
  duration = 0.2,
  voices = {
    {wave = "square", freq = 280, to = 720, length = 0.18, volume = 0.3, attack = 0.005, release = 0.08,
     lowpass = 2600},
  },
}

-- Landing a blow: a thump with a dull crack.
sound {
  path = "sound/se/hit.ogg",
  duration = 0.25,
  voices = {
    {wave = "sine", freq = 220, to = 55, length = 0.22, volume = 0.55, attack = 0.001, release = 0.15},
    {wave = "noise", length = 0.12, volume = 0.35, attack = 0.001, decay = 0.03, sustain = 0.3, release = 0.08,
     lowpass = 2500},
  },
}

-- Something falling into the lake.
sound {
  path = "sound/se/splash.ogg",
  duration = 0.5,
  voices = {
    {wave = "noise", length = 0.45, volume = 0.4, attack = 0.004, decay = 0.1, sustain = 0.35, release = 0.3,
     lowpass = 3200, highpass = 300},
    {wave = "sine", freq = 500, to = 1100, start = 0.02, length = 0.12, volume = 0.15, attack = 0.01, release = 0.08},
  },
}

-- The heroine's stroke: a quick swish of air and water.
sound {
  path = "sound/se/slash.ogg",
  duration = 0.2,
  voices = {
    {wave = "noise", length = 0.18, volume = 0.35, attack = 0.01, decay = 0.05, sustain = 0.4, release = 0.1,
     lowpass = 6000, highpass = 1200},
    {wave = "sine", freq = 900, to = 300, length = 0.12, volume = 0.12, attack = 0.005, release = 0.08},
  },
}

-- The full-tension stroke: a deep rush with a rising chime.
sound {
  path = "sound/se/burst.ogg",
  duration = 0.8,
  voices = {
    {wave = "noise", length = 0.7, volume = 0.4, attack = 0.02, decay = 0.2, sustain = 0.4, release = 0.4,
     lowpass = 1800},
    {wave = "sine", freq = 660, to = 1320, start = 0.1, length = 0.5, volume = 0.2, attack = 0.01, release = 0.3},
  },
}

-- Backing out of a menu: the confirm's drops falling instead of rising.
sound {
  path = "sound/se/ui_cancel.ogg",
  duration = 0.2,
  voices = {
    {wave = "sine", note = "B5", length = 0.08, volume = 0.35, attack = 0.002, release = 0.06},
    {wave = "sine", note = "E5", start = 0.06, length = 0.13, volume = 0.3, attack = 0.002, release = 0.1},
  },
}

-- The menu opening over the field: a soft upward sweep with a bright chime.
sound {
  path = "sound/se/menu_on.ogg",
  duration = 0.35,
  voices = {
    {wave = "noise", length = 0.2, volume = 0.15, attack = 0.02, release = 0.15, lowpass = 3000, highpass = 600},
    {wave = "sine", note = "E5", to = 1320, length = 0.14, volume = 0.25, attack = 0.004, release = 0.1},
    {wave = "sine", note = "B5", start = 0.1, length = 0.22, volume = 0.22, attack = 0.003, release = 0.18},
  },
}

-- Not allowed: a short low double buzz.
sound {
  path = "sound/se/ui_ng.ogg",
  duration = 0.22,
  voices = {
    {wave = "square", freq = 180, length = 0.07, volume = 0.18, attack = 0.002, release = 0.04, lowpass = 1500},
    {wave = "square", freq = 150, start = 0.1, length = 0.09, volume = 0.18, attack = 0.002, release = 0.05,
     lowpass = 1500},
  },
}

-- A list put in order: two quick ticks.
sound {
  path = "sound/se/sort.ogg",
  duration = 0.16,
  voices = {
    {wave = "triangle", freq = 1200, to = 1000, length = 0.04, volume = 0.3, attack = 0.001, release = 0.03},
    {wave = "triangle", freq = 1500, to = 1200, start = 0.07, length = 0.05, volume = 0.3, attack = 0.001,
     release = 0.04},
  },
}

-- A creature struck: a soft, squashy thud.
sound {
  path = "sound/se/damage.ogg",
  duration = 0.2,
  voices = {
    {wave = "sine", freq = 300, to = 90, length = 0.16, volume = 0.5, attack = 0.001, release = 0.1},
    {wave = "noise", length = 0.06, volume = 0.2, attack = 0.001, release = 0.05, lowpass = 1800},
  },
}

-- A creature beaten: a puff and a falling whistle.
sound {
  path = "sound/se/gekiha.ogg",
  duration = 0.6,
  voices = {
    {wave = "noise", length = 0.35, volume = 0.35, attack = 0.005, decay = 0.1, sustain = 0.3, release = 0.2,
     lowpass = 2400, highpass = 200},
    {wave = "sine", freq = 1100, to = 260, length = 0.45, volume = 0.2, attack = 0.01, release = 0.2},
  },
}

-- The heroine grows stronger: a bright rising arpeggio.
sound {
  path = "sound/se/level_up.ogg",
  duration = 0.9,
  voices = {
    {wave = "triangle", note = "C5", length = 0.12, volume = 0.3, attack = 0.003, release = 0.08},
    {wave = "triangle", note = "E5", start = 0.1, length = 0.12, volume = 0.3, attack = 0.003, release = 0.08},
    {wave = "triangle", note = "G5", start = 0.2, length = 0.12, volume = 0.3, attack = 0.003, release = 0.08},
    {wave = "sine", note = "C6", start = 0.3, length = 0.5, volume = 0.3, attack = 0.005, release = 0.4},
  },
}

-- The heroine falls: a slow sinking tone.
sound {
  path = "sound/se/player_down.ogg",
  duration = 1.2,
  voices = {
    {wave = "sine", freq = 440, to = 110, length = 1.1, volume = 0.35, attack = 0.01, release = 0.6},
    {wave = "noise", length = 0.3, volume = 0.15, attack = 0.005, release = 0.2, lowpass = 900},
  },
}

-- Something picked up from the ground: a little pop.
sound {
  path = "sound/se/item_get1.ogg",
  duration = 0.15,
  voices = {
    {wave = "sine", freq = 700, to = 1400, length = 0.1, volume = 0.35, attack = 0.002, release = 0.06},
  },
}

-- Something that matters found: a two-note chime.
sound {
  path = "sound/se/item_get2.ogg",
  duration = 0.7,
  voices = {
    {wave = "sine", note = "G5", length = 0.2, volume = 0.3, attack = 0.003, release = 0.15},
    {wave = "sine", note = "D6", start = 0.15, length = 0.45, volume = 0.3, attack = 0.003, release = 0.35},
  },
}

-- Food eaten and strength back: a warm bubbling rise.
sound {
  path = "sound/se/drop_recover.ogg",
  duration = 0.5,
  voices = {
    {wave = "sine", freq = 400, to = 900, length = 0.35, volume = 0.3, attack = 0.01, release = 0.2},
    {wave = "triangle", freq = 600, to = 1200, start = 0.1, length = 0.3, volume = 0.15, attack = 0.01,
     release = 0.2},
  },
}

-- Taking up a sword or a charm: a short metallic slide and a click.
sound {
  path = "sound/se/equip.ogg",
  duration = 0.3,
  voices = {
    {wave = "noise", length = 0.12, volume = 0.2, attack = 0.005, release = 0.08, lowpass = 6000, highpass = 2000},
    {wave = "triangle", freq = 900, to = 1400, start = 0.08, length = 0.1, volume = 0.3, attack = 0.002,
     release = 0.08},
    {wave = "sine", note = "A5", start = 0.16, length = 0.12, volume = 0.25, attack = 0.002, release = 0.1},
  },
}

-- Putting it down: the slide the other way and a lower click.
sound {
  path = "sound/se/disarm.ogg",
  duration = 0.3,
  voices = {
    {wave = "noise", length = 0.12, volume = 0.2, attack = 0.005, release = 0.08, lowpass = 4000, highpass = 1200},
    {wave = "triangle", freq = 1200, to = 700, start = 0.08, length = 0.1, volume = 0.3, attack = 0.002,
     release = 0.08},
    {wave = "sine", note = "D5", start = 0.16, length = 0.12, volume = 0.25, attack = 0.002, release = 0.1},
  },
}
