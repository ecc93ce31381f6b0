-- Fonts of the kit.
local function font(name, size, thick, r, g, b, extra)
  local f = {
    name = name, faceName = "VL Gothic", fontSize = size, alignment = 0, thick = thick,
    fontType = -1, spacex = size, spacey = size + 4, maxCols = 100, maxRows = 100,
    R = r, G = g, B = b,
  }
  for k, v in pairs(extra or {}) do f[k] = v end
  return f
end

return {
  GUI = font("GUI", 18, 3, 255, 255, 255),
  GUIBIG = font("GUIBIG", 28, 4, 255, 255, 255),
  -- The skill page's key slots set their names 11 pixels apart: the letters
  -- are as wide, so a name keeps its own width.
  GUISML = font("GUISML", 11, 2, 230, 230, 230),
  ITEM = font("ITEM", 16, 2, 255, 255, 255),
  ITEM_NAME = font("ITEM_NAME", 20, 3, 255, 255, 200),
  ITEM_MONEY = font("ITEM_MONEY", 18, 3, 255, 255, 50, { alignment = 2 }),
  SKILL_NAME_ATK = font("SKILL_NAME_ATK", 18, 3, 255, 160, 120),
  SKILL_NAME_EX = font("SKILL_NAME_EX", 18, 3, 160, 200, 255),
  -- The map name at the top right of the field.
  MAP_NAME = font("MAP_NAME", 18, 3, 255, 255, 255, { spacex = 19, spacey = 20, maxCols = 30, maxRows = 1 }),
  TALK = font("TALK", 22, 3, 40, 40, 40, { spacex = 24, spacey = 30, maxCols = 24, maxRows = 3 }),
  -- Talk balloons: up to 20 characters on up to 4 lines.
  TALK_BAL = font("TALK_BAL", 20, 2, 74, 74, 90, { spacex = 21, spacey = 28, maxCols = 20, maxRows = 4 }),
  -- Choices and system messages: the balloons centre the whole block.
  SELECT_BAL = font("SELECT_BAL", 20, 2, 250, 246, 235, { spacex = 21, spacey = 28, maxCols = 20, maxRows = 8 }),
  SYS_BAL = font("SYS_BAL", 20, 2, 250, 246, 235, { spacex = 21, spacey = 28, maxCols = 24, maxRows = 4 }),
  -- The dream text in the middle of the screen, centred.
  DREAM = font("DREAM", 26, 3, 255, 255, 255, { spacex = 27, spacey = 36, maxCols = 30, maxRows = 4, alignment = 1 }),
  -- Captions of cut-scenes.
  CAPTION = font("CAPTION", 24, 3, 255, 250, 235, { spacex = 25, spacey = 32, maxCols = 30, maxRows = 2 }),
  -- The message log: five lines of up to 24 characters at the lower left.
  LOG = font("LOG", 16, 2, 255, 255, 255, { spacex = 17, spacey = 22, maxCols = 24, maxRows = 2 }),
}
