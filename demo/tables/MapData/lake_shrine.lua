-- The shrine island across the lake, reached by the ferry from the village
-- jetty: a landing, a grassy rise where river crabs guard the way, a chest
-- left by pilgrims, and the shrine with its bell at the far end. Ringing the
-- bell ends the journey.
local dir = debug.getinfo(1, "S").source:match("^@(.*[/\\])") or "./"
local S = dofile(dir .. "_shapes.lua")

return {
  name = "lake_shrine",
  displayName = "湖のほこら",
  mapExplanation = "湖にうかぶ小島。古いほこらに鈴がさがっている。",
  -- On the world map: the shrine island (demo/assets/_worldmap.lua).
  editPosition = { x = -180, y = -150 },
  xdist = 2400, ydist = 900,
  l_GroundData = S.join({
    -- the landing's sand, the island's grass
    S.box(-160, -300, 700, 80, "砂", "earth.png"),
    S.box(700, -300, 2560, 80, "草", "earth.png"),
    -- a flat stone in front of the shrine, its top (1500 to 1650) easy to
    -- walk onto
    S.mound(1420, 1730, 80, 150, 80, "岩", "earth.png"),
  },
  -- the map's ends, wider than the 128 pixels the camera shows past them
  S.mapEnd(0, -1, 80, 900, "earth.png"), S.mapEnd(2400, 1, 80, 900, "earth.png")),
  m_PortalData = {
    -- The ferry back to the village jetty.
    [0] = S.portal(0, 160, 80, "lakeside_village", 1),
  },
  l_TreasureBoxData = {
    { position = { x = 1550, y = 150 }, objectKind = 0, events = {}, hasEventKey = 1,
      label = "", boxName = "shrine_chest", imageName = "wood", itemNames = { "貝がら", "魚のうろこ" },
      isLeft = false, extra = "open" },
  },
  m_l_BgImageData = {
    [1.0] = {},
    -- The shrine hall behind its bell.
    [1.3] = {
      S.bg("image/B/", "hokora.png", 1.3, 2050, 330, -90),
    },
    -- The lake all round, the village's shore far off.
    [3.0] = {
      S.bg("image/B/", "lake.png", 3.0, 1200, -60, -100),
    },
  },
  bgmName = "shrine",
  comment = "",
  l_WaterData = {},
  l_EnemyPointData = {
    { position = { x = 1150, y = 80 }, objectKind = 0, events = {}, hasEventKey = 0,
      enemies = { ["サワガニ"] = 1 }, maxCount = 2, appearFrameMax = 400, appearFrameMin = 200 },
  },
  m_EnemyName = { ["サワガニ"] = "サワガニ" },
  l_CharaObjectData = {
    -- The shrine's bell: the journey's last event.
    { position = { x = 2050, y = 140 }, objectKind = 0, events = { [0] = { scriptName = "hokora_bell" } },
      hasEventKey = 1, charaName = "ほこらの鈴", isLeft = 1 },
  },
  l_savePointData = {},
  outsideImageName = "black.png",
  isShownInMenu = true,
  ssFileName = "lake_shrine.jpg",
  substituteMapName = "",
  mapType = 1,
  l_outTriangle = {},
}
