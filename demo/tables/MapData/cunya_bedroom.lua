-- The heroine's bedroom in the house by the lake.
local dir = debug.getinfo(1, "S").source:match("^@(.*[/\\])") or "./"
local S = dofile(dir .. "_shapes.lua")

return {
  name = "cunya_bedroom",
  displayName = "ツーニャの部屋",
  mapExplanation = "湖が見える小さな部屋。",
  -- On the world map (demo/assets/_worldmap.lua): the house on the south shore.
  editPosition = { x = -560, y = -760 },
  xdist = 1600, ydist = 800,
  l_GroundData = S.join({
    -- the floor, deep enough to fill the view below it, at a height where a
    -- chest on it opens to a heroine standing at it (a multiple of 50)
    S.box(-160, -300, 1760, 50, "板", "plank.png"),
    -- the bed against the wall: walked past in front, or jumped onto
    S.prop(480, 50, 720, 150, "板", "plank.png"),
  },
  -- the walls, reaching past the room's ends as far as the camera shows
  S.mapEnd(40, -1, 50, 800, "plank.png"), S.mapEnd(1560, 1, 50, 800, "plank.png")),
  m_PortalData = {
    [0] = S.portal(0, 1400, 50, "lakeside_village", 0),
    -- the door to the shore
    [1] = S.portal(1, 200, 50, "game_start_map", 0),
  },
  l_TreasureBoxData = {
    { position = { x = 1000, y = 50 }, objectKind = 0, events = {}, hasEventKey = 1,
      label = "", boxName = "bedroom_chest", imageName = "wood", itemNames = { "木の枝", "魚のうろこ" },
      isLeft = true, extra = "open" },
  },
  m_l_BgImageData = {
    [1.0] = {},
    -- The room's wall.
    [1.5] = {
      -- High enough that its top fills the view, a little wider than the room.
      S.bg("image/B/", "room.png", 1.5, 800, 190, -100, { xExtendRate = 1.1 }),
    },
    -- The lake far behind the window.
    [4.0] = {
      S.bg("image/B/", "lake.png", 4.0, 800, -200, -110),
    },
  },
  bgmName = "room",
  comment = "",
  l_WaterData = {
    -- a washtub
    { position = { x = 780, y = 50 }, objectKind = 0, events = {}, hasEventKey = 0,
      width = 200, height = 90, waterType = 0, viscosity = -111.111 },
  },
  -- A frog that has taken to the bed: it comes out on the bed's top and
  -- keeps to it, above the floor she walks from the stone to the far door.
  l_EnemyPointData = {
    { position = { x = 550, y = 150 }, objectKind = 0, events = {}, hasEventKey = 0,
      enemies = { ["カエル"] = 1 }, maxCount = 1, appearFrameMax = 900, appearFrameMin = 600 },
  },
  m_EnemyName = { ["カエル"] = "カエル" },
  -- The heroine's own memory stone by the door: her save point.
  l_CharaObjectData = {
    { position = { x = 380, y = 110 }, objectKind = 0, events = { [0] = { scriptName = "kiroku_save" } },
      hasEventKey = 1, charaName = "記録の石", isLeft = 1 },
  },
  l_savePointData = {
    { position = { x = 300, y = 50 }, objectKind = 0, events = { [0] = { scriptName = "save_bed" } },
      hasEventKey = 1 },
  },
  outsideImageName = "black.png",
  isShownInMenu = true,
  ssFileName = "cunya_bedroom.jpg",
  substituteMapName = "",
  mapType = 0,
  l_outTriangle = {},
}
