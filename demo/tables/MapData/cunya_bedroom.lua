-- The heroine's bedroom in the house by the lake.
local function line(x1, y1, x2, y2, floor)
  return {
    begin = { x = x1, y = y1 }, ["end"] = { x = x2, y = y2 },
    bound = -1111, slip = -1111, slipAngle = -1111, autoFlowSpeed = 0, canPass = false,
    floorImageNames = floor and { floor } or {}, ceilingImageNames = {}, wallImageNames = {},
    footSE = "step", layer = -1, isHitActive = true,
  }
end

-- A solid box of ground from (x1, y1) to (x2, y2), y growing upward.
local function box(x1, y1, x2, y2, floor)
  return {
    lines = { line(x1, y2, x2, y2, floor), line(x2, y2, x2, y1), line(x2, y1, x1, y1), line(x1, y1, x1, y2) },
    isClosed = true,
    triangles = {
      { p1 = { x = x1, y = y1 }, p2 = { x = x2, y = y1 }, p3 = { x = x2, y = y2 } },
      { p1 = { x = x1, y = y1 }, p2 = { x = x2, y = y2 }, p3 = { x = x1, y = y2 } },
    },
    imageName = "plank.png", tileLayer = -1,
  }
end

return {
  name = "cunya_bedroom",
  displayName = "ツーニャの部屋",
  mapExplanation = "湖が見える小さな部屋。",
  editPosition = { x = 100, y = 200 },
  xdist = 1280, ydist = 720,
  l_GroundData = {
    box(0, 0, 1280, 80, "板"),
    box(0, 80, 40, 720),
    box(1240, 80, 1280, 720),
  },
  m_PortalData = {
    [0] = {
      position = { x = 1100, y = 80 }, objectKind = 0, events = {}, hasEventKey = 1,
      index = 0, nextMapName = "lakeside_village", nextPortalIndex = 0,
      isAuto = false, isActive = true, canJumpIn = false, downFlag = true,
      scriptName = "", imageName = "portal", seName = "portal1", isOnThisSide = false,
    },
  },
  l_TreasureBoxData = {},
  m_l_BgImageData = {
    [1.0] = {},
    [0.5] = {
      { directory = "image/B/", distance = 0.5, fileName = "room.png", layer = -100,
        position = { x = 0, y = 720 }, rot = 0.0, isTurn = false, isMixedImage = false,
        scriptName = "", xExtendRate = 1.0, yExtendRate = 1.0 },
    },
  },
  bgmName = "room",
  comment = "",
  l_WaterData = {},
  l_EnemyPointData = {},
  m_EnemyName = {},
  l_CharaObjectData = {},
  l_savePointData = {
    { position = { x = 300, y = 80 }, objectKind = 0, events = { [0] = { scriptName = "save_bed" } },
      hasEventKey = 1 },
  },
  outsideImageName = "black.png",
  isShownInMenu = true,
  ssFileName = "cunya_bedroom.jpg",
  substituteMapName = "",
  mapType = 0,
  l_outTriangle = {},
}
