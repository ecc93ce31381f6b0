-- Shared colours of the lake-side village: soft, watery, a little faded,
-- like watercolour on warm paper.
local P = {
  paper     = "#f6efe0",
  sky_top   = "#a7c7df",
  sky_low   = "#f1e5d2",
  cloud     = "#fffaf0",
  far_hill  = "#aab8cc",
  near_hill = "#93b29f",
  forest    = "#6f9a86",
  lake_top  = "#bcd6df",
  lake_deep = "#6e9bb4",
  shimmer   = "#fdfbf3",
  roof      = "#c98f70",
  wall      = "#efe3cf",
  earth     = "#9c8464",
  earth_dk  = "#7d6a52",
  moss      = "#8fae78",
  moss_dk   = "#6d8f5e",
  skin      = "#f3d4bd",
  skin_dk   = "#e0b39a",
  hair      = "#7a4f3a",
  hat       = "#e9cf8e",
  hat_band  = "#b8646a",
  tunic     = "#7fb0b5",
  tunic_dk  = "#5f8e95",
  trousers  = "#6b6f8f",
  boots     = "#6a4a3a",
  ink       = "#4a4a5a",
  ui_ink    = "#5b7c99",
  spark     = "#fff3c2",
  water_fx  = "#dff1f7",
}

-- Points of a hill line across `width`: a sum of slow waves.
function P.ridge(width, base, height, waves, phase)
  local pts = {}
  for x = 0, width, 16 do
    local y = base
    for i, w in ipairs(waves) do
      y = y - height * w * (0.5 + 0.5 * math.sin(x / (width / (i * 1.7)) * math.pi + phase * i))
    end
    pts[#pts + 1] = x
    pts[#pts + 1] = y
  end
  return pts
end

-- The game menu: its five categories' tints (items, skills, status, world
-- map, configuration), the slate of its shapes, and the font of captions
-- drawn into pictures (the same VL Gothic the game's own font file is).
P.categ = {"#e3a95c", "#5f9fcf", "#d4828c", "#7fae6c", "#9a8fc4"}
P.categ_deep = {"#9a5f22", "#2d6690", "#98434f", "#46703a", "#5a4d8a"}
P.slate = "#242427"
P.slate_line = "#a8abbf"
P.font = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf"

-- A colour between two "#rrggbb" colours: t = 0 gives a, 1 gives b.
function P.mix(a, b, t)
  local function ch(s, i) return tonumber(s:sub(i, i + 1), 16) end
  local out = "#"
  for i = 2, 6, 2 do
    out = out .. string.format("%02x", math.floor(ch(a, i) + (ch(b, i) - ch(a, i)) * t + 0.5))
  end
  return out
end

return P
