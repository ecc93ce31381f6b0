-- Glyph sheets of the numbers that pop up over characters: damage and
-- healing in five colours (each also big), and the experience font.
-- Glyphs are drawn as rounded strokes with a dark outline and a light shine,
-- in a unit box (x right, y down) mapped onto each cell.

local function arc(cx, cy, rx, ry, a0, a1)
  local pts = {}
  local n = math.max(6, math.floor(math.abs(a1 - a0) / 12))
  for i = 0, n do
    local a = math.rad(a0 + (a1 - a0) * i / n)
    pts[#pts + 1] = {cx + math.cos(a) * rx, cy + math.sin(a) * ry}
  end
  return pts
end

local function join(...)
  local out = {}
  for _, part in ipairs{...} do
    for _, p in ipairs(part) do out[#out + 1] = p end
  end
  return out
end

-- Each glyph is a list of polylines.
local GLYPHS = {
  ["0"] = {arc(0.5, 0.5, 0.3, 0.4, 0, 360)},
  ["1"] = {{{0.3, 0.26}, {0.56, 0.1}, {0.56, 0.9}}},
  ["2"] = {join(arc(0.5, 0.33, 0.3, 0.23, 195, 380), {{0.18, 0.9}, {0.84, 0.9}})},
  ["3"] = {join(arc(0.5, 0.3, 0.27, 0.2, 205, 450), arc(0.5, 0.7, 0.31, 0.2, 270, 515))},
  ["4"] = {{{0.68, 0.9}, {0.68, 0.1}, {0.12, 0.66}, {0.88, 0.66}}},
  ["5"] = {join({{0.8, 0.1}, {0.3, 0.1}, {0.26, 0.47}}, arc(0.5, 0.66, 0.31, 0.24, 232, 510))},
  ["6"] = {join(arc(0.54, 0.52, 0.34, 0.42, 305, 180), arc(0.5, 0.68, 0.31, 0.22, 180, 540))},
  ["7"] = {{{0.15, 0.1}, {0.85, 0.1}, {0.42, 0.9}}},
  ["8"] = {arc(0.5, 0.29, 0.25, 0.19, 0, 360), arc(0.5, 0.69, 0.31, 0.21, 0, 360)},
  ["9"] = {arc(0.48, 0.32, 0.3, 0.22, 0, 360), join(arc(0.46, 0.48, 0.32, 0.42, 0, 120))},
  ["+"] = {{{0.5, 0.25}, {0.5, 0.75}}, {{0.18, 0.5}, {0.82, 0.5}}},
  ["E"] = {{{0.8, 0.1}, {0.22, 0.1}, {0.22, 0.9}, {0.8, 0.9}}, {{0.22, 0.5}, {0.7, 0.5}}},
  ["x"] = {{{0.2, 0.42}, {0.8, 0.9}}, {{0.8, 0.42}, {0.2, 0.9}}},
  ["p"] = {{{0.25, 0.42}, {0.25, 0.98}}, arc(0.48, 0.62, 0.26, 0.2, 0, 360)},
}

local function glyph(c, ch, w, h, stroke, outline, colours)
  local pad = outline + stroke / 2 + 0.5
  local function px(p) return pad + p[1] * (w - 2 * pad), pad + p[2] * (h - 2 * pad) end
  local function pass(width, colour, dy)
    for _, line in ipairs(GLYPHS[ch]) do
      for i = 1, #line - 1 do
        local x0, y0 = px(line[i])
        local x1, y1 = px(line[i + 1])
        c:line{x0 = x0, y0 = y0 + dy, x1 = x1, y1 = y1 + dy, width = width, color = colour}
      end
    end
  end
  pass(stroke + outline * 2, colours[2], 0)
  pass(stroke, colours[1], 0)
  pass(math.max(1, stroke * 0.35), colours[3], -stroke * 0.25)
end

-- main, outline, shine
local COLOURS = {
  red = {"#ee4a3a", "#4a1008", "#ffc2b4"},
  orange = {"#f79b2c", "#4e2806", "#ffe4a8"},
  blue = {"#4f9cec", "#0b2448", "#cbe6ff"},
  purple = {"#ab6cdc", "#28103e", "#ecd2ff"},
  green = {"#48c46a", "#0b3516", "#cff7d2"},
}

local function sheet(path, chars, w, h, stroke, outline, colours)
  picture {
    path = path,
    frame = {w, h},
    grid = {#chars, 1},
    draw = function(c, f)
      glyph(c, chars:sub(f.index + 1, f.index + 1), w, h, stroke, outline, colours)
    end,
  }
end

for _, name in ipairs{"red", "orange", "blue", "purple", "green"} do
  sheet("image/Font/damage_numbers_" .. name .. ".png", "0123456789", 18, 24, 3.2, 1.6, COLOURS[name])
  sheet("image/Font/damage_numbers_" .. name .. "_big.png", "0123456789", 27, 36, 4.8, 2.2, COLOURS[name])
end

sheet("image/Font/exp_font.png", "0123456789+Exp", 18, 24, 3.0, 1.6, {"#f4d24c", "#463606", "#fff8c8"})
