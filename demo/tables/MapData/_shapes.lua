-- Builders shared by the demo maps' sources: ground lines and solid boxes.
local S = {}

function S.line(x1, y1, x2, y2, floor, extra)
  local l = {
    begin = { x = x1, y = y1 }, ["end"] = { x = x2, y = y2 },
    bound = -1111, slip = -1111, slipAngle = -1111, autoFlowSpeed = 0, canPass = false,
    floorImageNames = floor and { floor } or {}, ceilingImageNames = {}, wallImageNames = {},
    footSE = "step", layer = -1, isHitActive = true,
  }
  for k, v in pairs(extra or {}) do l[k] = v end
  return l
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

-- A mound of ground from x1 to x2 on a floor at y, its flat top at `top`
-- reached by slopes `run` pixels wide on both sides: walked over, not jumped,
-- so that a companion who only walks can follow the heroine across it. Its
-- slopes should stay below the steepest angle a body stands on (50 degrees).
function S.mound(x1, x2, y, top, run, floor, texture)
  local a, b = x1 + run, x2 - run
  return {
    lines = {
      S.line(x1, y, a, top, floor), S.line(a, top, b, top, floor), S.line(b, top, x2, y, floor),
      S.line(x2, y, x1, y),
    },
    isClosed = true,
    triangles = {
      { p1 = { x = x1, y = y }, p2 = { x = b, y = top }, p3 = { x = x2, y = y } },
      { p1 = { x = x1, y = y }, p2 = { x = a, y = top }, p3 = { x = b, y = top } },
    },
    imageName = texture or "", tileLayer = -1,
  }
end

-- A piece of furniture standing against the back wall, from (x1, y1) to
-- (x2, y2): drawn behind the characters, who walk past in front of it; only
-- its top is ground, stood on from above and dropped through with Down.
local BEHIND_CHARAS = 1990
function S.prop(x1, y1, x2, y2, floor, texture)
  local p = S.box(x1, y1, x2, y2, floor, texture)
  for i, l in ipairs(p.lines) do
    l.layer = BEHIND_CHARAS
    if i == 1 then l.canPass = true else l.isHitActive = false end
  end
  p.tileLayer = BEHIND_CHARAS
  return p
end

-- The end of a map at x, `side` -1 on the left and 1 on the right, from y1
-- up to y2: a wall that stops a body's centre at x, drawn from a body's half
-- width farther out, so that a body stopped there stands beside the drawn
-- wall rather than half inside it. The drawn part reaches 160 pixels out,
-- past what the camera shows beyond the map's end.
local HALF_BODY = 24
function S.mapEnd(x, side, y1, y2, texture)
  local near = x + side * HALF_BODY
  local far = x + side * (HALF_BODY + 160)
  local wall = side < 0 and S.line(x, y2, x, y1) or S.line(x, y1, x, y2)
  return {
    S.box(math.min(near, far), y1, math.max(near, far), y2, nil, texture),
    { lines = { wall }, isClosed = false, triangles = {}, imageName = "", tileLayer = -1 },
  }
end

-- The lists of grounds given, one after another in one list.
function S.join(...)
  local all = {}
  for _, list in ipairs({...}) do
    for _, g in ipairs(list) do all[#all + 1] = g end
  end
  return all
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
