-- The heroine's motions with the weapon placed in each frame.
local function frames(n, weaponx, weapony, rot)
  local f = {}
  for i = 1, n do
    f[i] = { drawFrame = 6, weaponNum = 0, weaponx = weaponx, weapony = weapony - (i % 2),
             weaponRot = rot, frameName = "f" .. i }
  end
  return f
end

local function motion(n, weaponx, weapony, rot)
  return {
    imageDirName = "image/P/cunya/", secondName = "", frames = frames(n, weaponx, weapony, rot),
    xSize = 128, ySize = 128, xBody = 64, yBody = 128, xImageBias = 0, yImageBias = 0,
    drawLayer = 2006, loopStartNum = 0,
  }
end

return {
  ["stand.png"] = motion(4, 20, -40, 30.0),
  ["run.png"] = motion(8, 24, -44, 45.0),
  ["jump.png"] = motion(2, 18, -50, 10.0),
  ["fall.png"] = motion(2, 20, -30, 20.0),
  ["crouch.png"] = motion(2, 22, -50, 60.0),
  ["dmg.png"] = motion(2, 10, 10, -30.0),
  -- Lying on her back, defeated: the sword on the ground beside her.
  ["down.png"] = motion(1, 40, -40, 0.0),
}
