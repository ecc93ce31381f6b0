-- Where a new game begins: a dark shore at dawn; the opening leads to the
-- heroine's bedroom.
local function line(x1, y1, x2, y2, floor)
  return {
    begin = { x = x1, y = y1 }, ["end"] = { x = x2, y = y2 },
    bound = -1111, slip = -1111, slipAngle = -1111, autoFlowSpeed = 0, canPass = false,
    floorImageNames = floor and { floor } or {}, ceilingImageNames = {}, wallImageNames = {},
    footSE = "step", layer = -1, isHitActive = true,
  }
end

return {
  name = "game_start_map",
  displayName = "夜明けの岸辺",
  mapExplanation = "",
  editPosition = { x = 0, y = 0 },
  xdist = 1280, ydist = 720,
  l_GroundData = {
    {
      lines = { line(0, 100, 1280, 100, "砂") },
      isClosed = false, triangles = {}, imageName = "", tileLayer = -1,
    },
  },
  m_PortalData = {
    [0] = {
      position = { x = 1200, y = 100 }, objectKind = 0, events = {}, hasEventKey = 0,
      index = 0, nextMapName = "cunya_bedroom", nextPortalIndex = 0,
      isAuto = true, isActive = true, canJumpIn = true, downFlag = true,
      scriptName = "", imageName = "null", seName = "portal1", isOnThisSide = false,
    },
  },
  l_TreasureBoxData = {},
  m_l_BgImageData = {
    [1.0] = {},
    [0.3] = {
      { directory = "image/B/", distance = 0.3, fileName = "lake.png", layer = -100,
        position = { x = 0, y = 720 }, rot = 0.0, isTurn = false, isMixedImage = false,
        scriptName = "", xExtendRate = 1.0, yExtendRate = 1.0 },
    },
    -- The windmill on the far bank, its sails turning.
    [1.6] = {
      { directory = "image/B/mill/", distance = 1.6, fileName = "windmill.png", layer = 5,
        position = { x = 300, y = 330 }, rot = 0.0, isTurn = false, isMixedImage = true,
        scriptName = "", xExtendRate = 1.0, yExtendRate = 1.0 },
    },
    -- The rising sun, turned by its script.
    [3.0] = {
      { directory = "image/B/sky/", distance = 3.0, fileName = "sun.png", layer = -90,
        position = { x = 1400, y = 900 }, rot = 0.0, isTurn = false, isMixedImage = false,
        scriptName = "sun", xExtendRate = 1.0, yExtendRate = 1.0 },
    },
  },
  bgmName = "lake",
  comment = "opening",
  l_WaterData = {},
  l_EnemyPointData = {},
  m_EnemyName = {},
  l_CharaObjectData = {},
  l_savePointData = {},
  outsideImageName = "black.png",
  isShownInMenu = false,
  ssFileName = "sample.jpg",
  substituteMapName = "cunya_bedroom",
  mapType = 0,
  l_outTriangle = {},
}
