-- The village on the lake shore: the chief, the smith, a treasure box, the
-- water's edge where frogs and water spiders appear, and the jetty where the
-- ferry leaves for the shrine island.
local dir = debug.getinfo(1, "S").source:match("^@(.*[/\\])") or "./"
local S = dofile(dir .. "_shapes.lua")

local function line(x1, y1, x2, y2, floor, canPass)
  return {
    begin = { x = x1, y = y1 }, ["end"] = { x = x2, y = y2 },
    bound = -1111, slip = -1111, slipAngle = -1111, autoFlowSpeed = 0, canPass = canPass or false,
    floorImageNames = floor and { floor } or {}, ceilingImageNames = {}, wallImageNames = {},
    footSE = "step", layer = -1, isHitActive = true,
  }
end

return {
  name = "lakeside_village",
  displayName = "湖畔の村",
  mapExplanation = "渡し舟の出る静かな村。",
  -- On the world map: east of the house, along the shore road.
  editPosition = { x = -80, y = -730 },
  xdist = 3200, ydist = 900,
  l_GroundData = S.join({
    {
      -- the street reaches under the drawn walls at the map's ends
      lines = { line(-24, 200, 1800, 200, "草"), line(1800, 200, 2000, 80, "砂"), line(2000, 80, 3224, 80, "砂") },
      isClosed = false, triangles = {}, imageName = "", tileLayer = -1,
    },
    -- The jetty: a board that can be dropped through.
    { lines = { line(2300, 260, 2700, 260, "板", true) }, isClosed = false, triangles = {}, imageName = "",
      tileLayer = -1 },
  },
  -- the map's ends, wider than the 128 pixels the camera shows past them
  S.mapEnd(0, -1, -200, 900, "earth.png"), S.mapEnd(3200, 1, -200, 900, "earth.png")),
  m_PortalData = {
    -- The house's door: behind whoever comes out of it (a near-side portal
    -- would cover the visitor for the whole greeting).
    [0] = {
      position = { x = 150, y = 200 }, objectKind = 0, events = {}, hasEventKey = 1,
      index = 0, nextMapName = "cunya_bedroom", nextPortalIndex = 0,
      isAuto = false, isActive = true, canJumpIn = false, downFlag = true,
      scriptName = "", imageName = "portal", seName = "portal1", isOnThisSide = false,
    },
    -- The ferry to the shrine island, tied up at the jetty's foot: it waits
    -- until the village head has told the visitor of the shrine.
    [1] = S.portal(1, 2200, 80, "lake_shrine", 0, { scriptName = "ferry" }),
  },
  l_TreasureBoxData = {
    {
      position = { x = 1500, y = 200 }, objectKind = 0, events = {}, hasEventKey = 1,
      label = "", boxName = "shore_box", imageName = "wood", itemNames = { "貝の首飾り", "魚のうろこ" },
      isLeft = false, extra = "open",
    },
  },
  m_l_BgImageData = {
    [1.0] = {
      { directory = "image/B/", distance = 1.0, fileName = "ripple.png", layer = 10,
        position = { x = 2600, y = 60 }, rot = 0.0, isTurn = false, isMixedImage = true,
        scriptName = "", xExtendRate = 1.0, yExtendRate = 1.0 },
    },
    -- The lake and the far shore behind the village.
    [3.0] = {
      { directory = "image/B/", distance = 3.0, fileName = "lake.png", layer = -100,
        position = { x = 1600, y = 100 }, rot = 0.0, isTurn = false, isMixedImage = false,
        scriptName = "", xExtendRate = 1.0, yExtendRate = 1.0 },
      -- The shrine on the far shore, in line with the jetty's end: the
      -- village head's cut-scene looks at it.
      { directory = "image/B/", distance = 3.0, fileName = "shrine.png", layer = -95,
        position = { x = 2600, y = 304 }, rot = 0.0, isTurn = false, isMixedImage = false,
        scriptName = "", xExtendRate = 1.0, yExtendRate = 1.0 },
    },
  },
  bgmName = "village",
  comment = "",
  l_WaterData = {
    {
      position = { x = 2000, y = -200 }, objectKind = 0, events = {}, hasEventKey = 0,
      width = 1200, height = 260, waterType = 0, viscosity = -111.111,
    },
  },
  l_EnemyPointData = {
    {
      position = { x = 2500, y = 80 }, objectKind = 0, events = {}, hasEventKey = 0,
      enemies = { ["カエル"] = 3, ["ミズグモ"] = 1 }, maxCount = 3, appearFrameMax = 300, appearFrameMin = 120,
    },
  },
  m_EnemyName = { ["カエル"] = "カエル", ["ミズグモ"] = "ミズグモ" },
  l_CharaObjectData = {
    {
      position = { x = 900, y = 260 }, objectKind = 0,
      events = { [0] = { scriptName = "sonchou_talk" }, [1] = { scriptName = "sonchou_mutter" } },
      hasEventKey = 1, charaName = "村長", isLeft = 1,
    },
    -- The smith, who tempers the equipped sword.
    {
      position = { x = 1200, y = 260 }, objectKind = 0,
      events = { [0] = { scriptName = "kajiya_talk" } },
      hasEventKey = 1, charaName = "鍛冶屋", isLeft = 1,
    },
    -- The shopkeeper by the box, who sells what the village has.
    {
      position = { x = 1650, y = 260 }, objectKind = 0,
      events = { [0] = { scriptName = "dougu_talk" } },
      hasEventKey = 1, charaName = "道具屋", isLeft = 1,
    },
  },
  l_savePointData = {},
  outsideImageName = "black.png",
  isShownInMenu = true,
  ssFileName = "lakeside_village.jpg",
  substituteMapName = "",
  mapType = 1,
  l_outTriangle = {},
}
