-- The reed bed beyond the pond: the way back, and a box among the reeds.
-- The ground's top is at y = 50: a box opens only to a heroine standing in
-- one of its two lower 50-pixel cells, so boxes stand on ground whose top
-- is a multiple of 50, at x and y multiples of 50.
local here = debug.getinfo(1, "S").source:match("^@(.*[/\\])") or "./"
local S = dofile(dofile(here .. "../_kit.lua") .. "MapData/_shapes.lua")

return {
  name = "reeds",
  displayName = "葦の原",
  mapExplanation = "",
  xdist = 1280, ydist = 720,
  l_GroundData = S.join({
    S.box(-200, -200, 1480, 50, "草", "earth.png"),
  }, S.mapEnd(0, -1, 50, 720, "earth.png"), S.mapEnd(1280, 1, 50, 720, "earth.png")),
  m_l_BgImageData = {
    [3.0] = { S.bg("image/B/pond/", "sky.png", 3.0, 640, 360, -100) },
  },
  bgmName = "pond",
  -- Portal 0 leads back to the pond's portal 1.
  m_PortalData = {
    [0] = S.portal(0, 50, 50, "game_start_map", 1),
  },
  -- The box: the kit's wooden chest ("image/C/box/wood_closed.png" and its
  -- _opening and _open pictures), its opening sound "open". Once opened,
  -- the story flag "_box:reeds:reed_box" keeps it open.
  l_TreasureBoxData = {
    { position = { x = 600, y = 50 }, objectKind = 0, events = {}, hasEventKey = 1,
      label = "", boxName = "reed_box", imageName = "wood", itemNames = { "ヒシの実" },
      isLeft = false, extra = "open" },
  },
  outsideImageName = "black.png",
  isShownInMenu = false,
  mapType = 0,
}
