-- Where a new game begins: the lake shore at dawn, twice the screen wide.
-- The heroine starts in front of the door back to her bedroom.
local dir = debug.getinfo(1, "S").source:match("^@(.*[/\\])") or "./"
local S = dofile(dir .. "_shapes.lua")

return {
  name = "game_start_map",
  displayName = "夜明けの岸辺",
  mapExplanation = "",
  -- On the world map: the shore in front of the house (listed as the house).
  editPosition = { x = -560, y = -690 },
  xdist = 2560, ydist = 1080,
  l_GroundData = S.join({
    S.box(-160, -200, 1300, 40, "草", "earth.png"),
    S.box(1300, -200, 2720, 40, "砂", "earth.png"),
    -- a rock on the shore, with a chest on its top (550 to 710)
    S.mound(440, 820, 40, 150, 110, "岩", "earth.png"),
  },
  -- the map's ends, wider than the 128 pixels the camera shows past them
  S.mapEnd(0, -1, 40, 1080, "earth.png"), S.mapEnd(2560, 1, 40, 1080, "earth.png")),
  m_PortalData = {
    [0] = S.portal(0, 50, 40, "cunya_bedroom", 1),
  },
  l_TreasureBoxData = {
    -- A box opens to a heroine standing in one of its two lower 50-pixel
    -- cells, so it stands where both the ground and its corner are on them.
    { position = { x = 600, y = 150 }, objectKind = 0, events = {}, hasEventKey = 1,
      label = "", boxName = "shore_chest", imageName = "wood", itemNames = { "小石" }, isLeft = false,
      extra = "open" },
  },
  m_l_BgImageData = {
    -- A ripple on the pool.
    [1.0] = {
      S.bg("image/B/", "ripple.png", 1.0, 1000, 100, 10, { isMixedImage = true }),
    },
    -- The windmill on the far bank, its sails turning.
    [1.6] = {
      S.bg("image/B/mill/", "windmill.png", 1.6, 300, 330, 5, { isMixedImage = true }),
    },
    -- The rising sun turned by its script, over the lake and the sky.
    [3.0] = {
      S.bg("image/B/sky/", "sun.png", 3.0, 1400, 900, -90, { scriptName = "sun" }),
      S.bg("image/B/", "lake.png", 3.0, 1280, -60, -100),
    },
  },
  bgmName = "lake",
  comment = "opening",
  l_WaterData = {
    { position = { x = 820, y = 40 }, objectKind = 0, events = {}, hasEventKey = 0,
      width = 400, height = 70, waterType = 0, viscosity = -111.111 },
  },
  l_EnemyPointData = {
    { position = { x = 2300, y = 40 }, objectKind = 0, events = {}, hasEventKey = 0,
      enemies = { ["カエル"] = 1 }, maxCount = 2, appearFrameMax = 600, appearFrameMin = 300 },
  },
  m_EnemyName = { ["カエル"] = "カエル" },
  -- The village elder waits on the sand.
  l_CharaObjectData = {
    { position = { x = 1500, y = 40 }, objectKind = 0, events = {}, hasEventKey = 1, charaName = "村長", isLeft = 1 },
    -- The memory stone by the door, where a journey is tied to a record or
    -- taken up again.
    { position = { x = 260, y = 100 }, objectKind = 0, events = { [0] = { scriptName = "kiroku_select" } },
      hasEventKey = 1, charaName = "記録の石", isLeft = 1 },
    -- A crate washed up on the sand, and the signpost past it where the
    -- frogs of the shore jump out.
    { position = { x = 1180, y = 80 }, objectKind = 0, events = { [0] = { scriptName = "hako_reward" } },
      hasEventKey = 1, charaName = "流木の箱", isLeft = 1 },
    { position = { x = 1330, y = 100 }, objectKind = 0, events = { [0] = { scriptName = "fuda_frogs" } },
      hasEventKey = 1, charaName = "立て札", isLeft = 1 },
  },
  l_savePointData = {},
  outsideImageName = "black.png",
  isShownInMenu = false,
  ssFileName = "sample.jpg",
  substituteMapName = "cunya_bedroom",
  mapType = 0,
  l_outTriangle = {},
}
