-- The pond, where a new game begins (a new game always starts on the map
-- "game_start_map", the heroine at (100, 100)). Positions are world
-- coordinates, y growing upward; the ground's top is at y = 40.
local here = debug.getinfo(1, "S").source:match("^@(.*[/\\])") or "./"
-- The kit's builders of ground lines and boxes.
local S = dofile(dofile(here .. "../_kit.lua") .. "MapData/_shapes.lua")

return {
  name = "game_start_map",
  displayName = "池のほとり",
  mapExplanation = "",
  xdist = 1600, ydist = 720,
  -- Solid ground under the whole map, and a wall at each end.
  l_GroundData = S.join({
    S.box(-200, -200, 1800, 40, "草", "earth.png"),
  }, S.mapEnd(0, -1, 40, 720, "earth.png"), S.mapEnd(1600, 1, 40, 720, "earth.png")),
  -- The sky, far behind (depth 3: it moves a third as fast as the field).
  m_l_BgImageData = {
    [3.0] = { S.bg("image/B/pond/", "sky.png", 3.0, 800, 360, -100) },
  },
  bgmName = "pond",
  -- Portal 1, at the far end, leads to the reed bed: the heroine arrives at
  -- that map's portal 0, and the way back leads here again.
  m_PortalData = {
    [1] = S.portal(1, 1450, 40, "reeds", 0),
  },
  -- The fisher, who has an event of his own, and the memory stone by the
  -- path, the save point: its mark shows over it (hasEventKey), and Z
  -- while she stands at it starts its event.
  l_CharaObjectData = {
    { position = { x = 500, y = 40 }, objectKind = 0, events = { [0] = { scriptName = "fisher" } },
      hasEventKey = 0, charaName = "釣り人", isLeft = 1 },
    { position = { x = 200, y = 40 }, objectKind = 0, events = { [0] = { scriptName = "stone" } },
      hasEventKey = 1, charaName = "記録の石", isLeft = 1 },
  },
  -- A spawn point at the far end: one mud ball at a time, a new one 5 to
  -- 10 seconds after the last is beaten (while the heroine is away).
  l_EnemyPointData = {
    { position = { x = 1100, y = 40 }, objectKind = 0, events = {}, hasEventKey = 0,
      enemies = { ["泥玉"] = 1 }, maxCount = 1, appearFrameMax = 600, appearFrameMin = 300 },
  },
  m_EnemyName = { ["泥玉"] = "泥玉" },
  outsideImageName = "black.png",
  isShownInMenu = false,
  mapType = 0,
}
