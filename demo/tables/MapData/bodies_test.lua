-- A proving ground for bodies on the ground: a floor, a 30 degree slope, a
-- slope too steep to stand on, a plateau ending in a wall, a platform that
-- can be dropped through, an overhang with a ceiling, a wedge, a conveyor, a
-- solid block and a pool. Not reached from the other maps; its one door, at
-- the left end, leads to the heroine's room, so that the world-map walk,
-- which starts from the first map by name (this one), reaches the others.
local dir = debug.getinfo(1, "S").source:match("^@(.*[/\\])") or "./"
local S = dofile(dir .. "_shapes.lua")
local function line(x1, y1, x2, y2, opts)
  opts = opts or {}
  return {
    begin = { x = x1, y = y1 }, ["end"] = { x = x2, y = y2 },
    bound = -1111, slip = -1111, slipAngle = opts.slipAngle or -1111, autoFlowSpeed = opts.flow or 0,
    canPass = opts.canPass or false,
    floorImageNames = opts.floor and { opts.floor } or {}, ceilingImageNames = {}, wallImageNames = {},
    footSE = "step", layer = -1, isHitActive = true,
  }
end

-- A solid ground under an x-monotone profile down to y = 0: the profile's
-- lines run left to right (floors, or walls where x repeats), then down the
-- right side, along the bottom and up the left side, clockwise. Each stretch
-- of the profile is filled by the two triangles of its trapezoid.
local function terrain(points, opts)
  local lines, triangles = {}, {}
  for i = 1, #points - 1 do
    local a, b = points[i], points[i + 1]
    lines[#lines + 1] = line(a[1], a[2], b[1], b[2], a.opts or opts)
    if b[1] > a[1] then
      triangles[#triangles + 1] = { p1 = { x = a[1], y = 0 }, p2 = { x = b[1], y = 0 }, p3 = { x = b[1], y = b[2] } }
      triangles[#triangles + 1] = { p1 = { x = a[1], y = 0 }, p2 = { x = b[1], y = b[2] }, p3 = { x = a[1], y = a[2] } }
    end
  end
  local first, last = points[1], points[#points]
  lines[#lines + 1] = line(last[1], last[2], last[1], 0)
  lines[#lines + 1] = line(last[1], 0, first[1], 0)
  lines[#lines + 1] = line(first[1], 0, first[1], first[2])
  return { lines = lines, isClosed = true, triangles = triangles, imageName = "earth.png", tileLayer = -1 }
end

-- A closed convex outline, clockwise, filled as a fan.
local function block(points, opts)
  local lines, triangles = {}, {}
  for i = 1, #points do
    local a, b = points[i], points[i % #points + 1]
    lines[#lines + 1] = line(a[1], a[2], b[1], b[2], opts)
  end
  for i = 2, #points - 1 do
    local a, b, c = points[1], points[i], points[i + 1]
    triangles[#triangles + 1] = { p1 = { x = a[1], y = a[2] }, p2 = { x = b[1], y = b[2] }, p3 = { x = c[1], y = c[2] } }
  end
  return { lines = lines, isClosed = true, triangles = triangles, imageName = "earth.png", tileLayer = -1 }
end

local rock = { floor = "岩" }
return {
  name = "bodies_test",
  displayName = "試験場",
  mapExplanation = "",
  editPosition = { x = 0, y = 0 },
  xdist = 3200, ydist = 1000,
  l_GroundData = {
    terrain({
      { 0, 100 }, { 400, 100 },
      -- 30 degrees: 173.2 across for 100 up.
      { 573.2, 200 },
      -- About 73 degrees, steeper than its slip angle of 50.
      { 800, 200, opts = { floor = "岩", slipAngle = 50 } }, { 860, 400 }, { 1100, 400 },
      -- The plateau ends in a wall down to the floor.
      { 1100, 100 },
      -- A conveyor moving things to the right.
      { 2300, 100, opts = { floor = "岩", flow = 3 } }, { 2600, 100 }, { 3200, 100 },
    }, rock),
    -- A platform that characters may drop through.
    { lines = { line(1300, 250, 1500, 250, { floor = "板", canPass = true }) }, isClosed = false, triangles = {},
      imageName = "", tileLayer = -1 },
    -- An overhang whose underside is a ceiling.
    block({ { 1700, 300 }, { 1700, 340 }, { 1900, 340 }, { 1900, 300 } }, rock),
    -- A wedge pointing left: its lower edge (a ceiling) meets its upper edge
    -- (a floor) at a tip without a wall.
    block({ { 2000, 125 }, { 2150, 180 }, { 2150, 110 } }, rock),
    -- A solid block on the floor.
    block({ { 2700, 100 }, { 2700, 200 }, { 2800, 200 }, { 2800, 100 } }, rock),
  },
  m_PortalData = {
    [0] = S.portal(0, 40, 100, "cunya_bedroom", 0),
  },
  l_TreasureBoxData = {},
  m_l_BgImageData = { [1.0] = {} },
  bgmName = "",
  comment = "bodies on the ground",
  l_WaterData = {
    { position = { x = 2900, y = 100 }, objectKind = 0, events = {}, hasEventKey = 0,
      width = 300, height = 200, waterType = 0, viscosity = -111.111 },
  },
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
