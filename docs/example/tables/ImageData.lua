-- Pictures: the kit's (the interface, the heroine, the effects) and this
-- game's own, made by the recipes in assets/. Directory -> file -> record.
local here = debug.getinfo(1, "S").source:match("^@(.*[/\\])") or "./"
local images = dofile(dofile(here .. "_kit.lua") .. "ImageData.lua")

-- A picture cut into `total` frames of w x h, `xs` across and `ys` down,
-- each shown for `frameLength` update steps; its point (the character's
-- feet) at the bottom centre.
local function sheet(dir, file, total, xs, ys, w, h, frameLength, extra)
  local frames = {}
  for i = 1, total do frames[i] = { drawFrame = frameLength, seName = "null" } end
  local r = {
    directory = dir, fileName = file, totalNum = total, xSplit = xs, ySplit = ys,
    xSize = w, ySize = h, frames = frames, xBody = math.floor(w / 2), yBody = h, drawLayer = 100,
    loopStartNum = 0, isMixed = false, rot = 0.0, isTurn = false,
    balloonPosition = { x = 0.0, y = -h }, isBalloonPositionActive = false,
    mixedFrames = {}, xExtendRate = 1.0, yExtendRate = 1.0,
  }
  for k, v in pairs(extra or {}) do r[k] = v end
  return r
end

-- The fisher on the bank: two frames of 96 x 128.
images["image/C/fisher/"] = {
  ["stand.png"] = sheet("image/C/fisher/", "stand.png", 2, 2, 1, 96, 128, 30),
}
-- The mud ball: stands (2 frames) and rolls (4 frames), 64 x 48, lowered
-- so that its bottom meets the body's.
images["image/E/dorodama/"] = {
  ["stand.png"] = sheet("image/E/dorodama/", "stand.png", 2, 2, 1, 64, 48, 15, { yImageBias = -24 }),
  ["run.png"] = sheet("image/E/dorodama/", "run.png", 4, 4, 1, 64, 48, 5, { yImageBias = -24 }),
}
-- The water chestnut's icon, 48 x 48 like every item icon.
images["image/I/icon/"]["hishi.png"] = sheet("image/I/icon/", "hishi.png", 1, 1, 1, 48, 48, 1, { drawLayer = 10000 })
-- The evening sky behind the pond.
images["image/B/pond/"] = {
  ["sky.png"] = sheet("image/B/pond/", "sky.png", 1, 1, 1, 1600, 720, 1, { drawLayer = -100 }),
}
return images
