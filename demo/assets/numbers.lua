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
  ["-"] = {{{0.2, 0.5}, {0.8, 0.5}}},
  ["E"] = {{{0.8, 0.1}, {0.22, 0.1}, {0.22, 0.9}, {0.8, 0.9}}, {{0.22, 0.5}, {0.7, 0.5}}},
  ["x"] = {{{0.2, 0.42}, {0.8, 0.9}}, {{0.8, 0.42}, {0.2, 0.9}}},
  ["p"] = {{{0.25, 0.42}, {0.25, 0.98}}, arc(0.48, 0.62, 0.26, 0.2, 0, 360)},
}

-- The first kana, as brush strokes.
local KANA = {
  ["あ"] = {{{0.2, 0.28}, {0.8, 0.24}}, {{0.45, 0.1}, {0.5, 0.8}}, join({{0.62, 0.4}, {0.38, 0.85}}, arc(0.5, 0.68, 0.3, 0.2, 200, 420))},
  ["い"] = {{{0.22, 0.2}, {0.2, 0.6}, {0.32, 0.82}}, {{0.7, 0.3}, {0.82, 0.6}}},
  ["う"] = {{{0.38, 0.12}, {0.62, 0.18}}, join({{0.25, 0.45}}, arc(0.5, 0.55, 0.28, 0.16, 240, 400), {{0.4, 0.9}})},
  ["え"] = {{{0.4, 0.12}, {0.6, 0.18}}, {{0.22, 0.42}, {0.72, 0.4}, {0.24, 0.88}, {0.52, 0.62}, {0.6, 0.86}, {0.84, 0.84}}},
  ["お"] = {{{0.18, 0.3}, {0.6, 0.28}}, {{0.38, 0.1}, {0.4, 0.88}, {0.28, 0.8}}, join({{0.4, 0.6}}, arc(0.6, 0.66, 0.22, 0.2, 200, 450)), {{0.72, 0.18}, {0.84, 0.28}}},
  ["か"] = {join({{0.15, 0.38}, {0.62, 0.34}}, {{0.6, 0.7}, {0.48, 0.84}}), {{0.4, 0.12}, {0.22, 0.86}}, {{0.76, 0.32}, {0.88, 0.56}}},
  ["き"] = {{{0.25, 0.25}, {0.72, 0.2}}, {{0.2, 0.45}, {0.78, 0.4}}, {{0.42, 0.08}, {0.68, 0.66}}, join({{0.3, 0.66}}, arc(0.5, 0.78, 0.22, 0.1, 180, 30))},
  ["く"] = {{{0.62, 0.12}, {0.3, 0.5}, {0.62, 0.88}}},
  ["け"] = {{{0.2, 0.15}, {0.18, 0.85}}, {{0.42, 0.38}, {0.86, 0.36}}, {{0.68, 0.12}, {0.7, 0.7}, {0.5, 0.9}}},
  ["こ"] = {{{0.3, 0.24}, {0.7, 0.22}}, join({{0.26, 0.62}}, arc(0.5, 0.7, 0.26, 0.12, 180, 60))},
}
for k, v in pairs(KANA) do GLYPHS[k] = v end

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

-- The picture-glyph sheets of the image text: digits with signs, and the
-- first ten kana (one character of several bytes per cell).
sheet("image/F/num.png", "0123456789+-", 16, 24, 2.6, 1.4, {"#fdfbf3", "#3a3a4a", "#ffffff"})
local KANA_ORDER = {"あ", "い", "う", "え", "お", "か", "き", "く", "け", "こ"}
picture {
  path = "image/F/kana.png",
  frame = {24, 24},
  grid = {5, 2},
  draw = function(c, f)
    glyph(c, KANA_ORDER[f.index + 1], 24, 24, 2.4, 1.2, {"#fdfbf3", "#3a3a4a", "#ffffff"})
  end,
}
