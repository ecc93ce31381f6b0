-- Builders shared by the demo maps' sources: ground lines and solid boxes.
local S = {}

function S.line(x1, y1, x2, y2, floor)
  return {
    begin = { x = x1, y = y1 }, ["end"] = { x = x2, y = y2 },
    bound = -1111, slip = -1111, slipAngle = -1111, autoFlowSpeed = 0, canPass = false,
    floorImageNames = floor and { floor } or {}, ceilingImageNames = {}, wallImageNames = {},
    footSE = "step", layer = -1, isHitActive = true,
  }
end

-- A solid box of ground from (x1, y1) to (x2, y2), y growing upward, drawn
-- clockwise so that its inside is solid; `texture` fills it, `floor` runs
-- along its top.
function S.box(x1, y1, x2, y2, floor, texture)
  return {
    lines = {
      S.line(x1, y2, x2, y2, floor), S.line(x2, y2, x2, y1), S.line(x2, y1, x1, y1), S.line(x1, y1, x1, y2),
    },
    isClosed = true,
    triangles = {
      { p1 = { x = x1, y = y1 }, p2 = { x = x2, y = y1 }, p3 = { x = x2, y = y2 } },
      { p1 = { x = x1, y = y1 }, p2 = { x = x2, y = y2 }, p3 = { x = x1, y = y2 } },
    },
    imageName = texture or "", tileLayer = -1,
  }
end

function S.bg(directory, file, depth, x, y, layer, extra)
  local p = { directory = directory, distance = depth, fileName = file, layer = layer,
              position = { x = x, y = y }, rot = 0.0, isTurn = false, isMixedImage = false,
              scriptName = "", xExtendRate = 1.0, yExtendRate = 1.0 }
  for k, v in pairs(extra or {}) do p[k] = v end
  return p
end

function S.portal(index, x, y, nextMap, nextIndex, extra)
  local p = {
    position = { x = x, y = y }, objectKind = 0, events = {}, hasEventKey = 1,
    index = index, nextMapName = nextMap, nextPortalIndex = nextIndex,
    isAuto = false, isActive = true, canJumpIn = false, downFlag = true,
    scriptName = "", imageName = "portal", seName = "portal1", isOnThisSide = false,
  }
  for k, v in pairs(extra or {}) do p[k] = v end
  return p
end

return S
