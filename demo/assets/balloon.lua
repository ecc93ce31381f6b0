local P = require "_palette"

-- The talk balloon's frame: a 16-pixel corner, edge and centre of warm
-- paper with an ink outline; the frame stretches the edge and the centre.
local k = 16
picture {
  path = "image/UI/balloon/talk_kado.png",
  size = {k, k},
  draw = function(c, f)
    c:clear("#00000000")
    c:circle{x = k, y = k, r = k - 1, color = P.ink}
    c:circle{x = k, y = k, r = k - 3, color = P.paper}
  end,
}
picture {
  path = "image/UI/balloon/talk_hen.png",
  size = {k, k},
  draw = function(c, f)
    c:clear("#00000000")
    c:rect{x = 0, y = 1, w = k, h = 2, color = P.ink}
    c:rect{x = 0, y = 3, w = k, h = k - 3, color = P.paper}
  end,
}
picture {
  path = "image/UI/balloon/talk_naka.png",
  size = {k, k},
  draw = function(c, f) c:clear(P.paper) end,
}
-- Its one pixel is the colour of the tail's outline.
picture {
  path = "image/UI/balloon/talk_frame.png",
  size = {4, 4},
  draw = function(c, f) c:clear(P.ink) end,
}

-- The system frame of choices and messages that belong to no speaker: the
-- lake's slate blue under a thin paper-coloured line.
picture {
  path = "image/UI/balloon/sys_kado.png",
  size = {k, k},
  draw = function(c, f)
    c:clear("#00000000")
    c:circle{x = k, y = k, r = k - 1, color = P.paper}
    c:circle{x = k, y = k, r = k - 3, color = P.ui_ink}
  end,
}
picture {
  path = "image/UI/balloon/sys_hen.png",
  size = {k, k},
  draw = function(c, f)
    c:clear("#00000000")
    c:rect{x = 0, y = 1, w = k, h = 2, color = P.paper}
    c:rect{x = 0, y = 3, w = k, h = k - 3, color = P.ui_ink}
  end,
}
picture {
  path = "image/UI/balloon/sys_naka.png",
  size = {k, k},
  draw = function(c, f) c:clear(P.ui_ink) end,
}

-- A balloon's voice: a soft tick per character, a pop as it closes, and the
-- chime of the confirm key.
sound {
  path = "sound/se/talk.ogg",
  duration = 0.05,
  voices = {
    {wave = "sine", freq = 1800, to = 1500, length = 0.04, volume = 0.18, attack = 0.001, release = 0.03},
  },
}
sound {
  path = "sound/se/talk_end.ogg",
  duration = 0.12,
  voices = {
    {wave = "sine", freq = 700, to = 300, length = 0.1, volume = 0.3, attack = 0.002, release = 0.06},
  },
}
sound {
  path = "sound/se/a_key.ogg",
  duration = 0.15,
  voices = {
    {wave = "sine", note = "A5", length = 0.12, volume = 0.3, attack = 0.002, release = 0.1},
  },
}
-- The bell of the lake shrine, heard in the village head's story.
sound {
  path = "sound/se/bell.ogg",
  duration = 1.6,
  voices = {
    {wave = "sine", note = "E5", length = 1.5, volume = 0.35, attack = 0.003, decay = 0.6, sustain = 0.2,
     release = 0.8},
    {wave = "sine", note = "B5", length = 1.2, volume = 0.15, attack = 0.003, decay = 0.5, sustain = 0.1,
     release = 0.6},
  },
}
