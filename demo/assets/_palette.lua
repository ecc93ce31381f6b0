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

return P
