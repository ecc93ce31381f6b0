-- The signpost on the sand warns of frogs, and reading it wakes three of
-- them. Once they are beaten the heroine finds what the sign was guarding;
-- after that the sign can still be read (its key mark stays over it), and
-- the frogs keep away.
local FROGS = 3

function cause()
  if get(CAN_TALK) == 1 and get(EVENT_KEY_FLAG) == 1 then
    return 1
  end
  return 0
end

function load()
end

local function anyFrogLeft()
  for id = 1, FROGS do
    if checkAlive(id) == 1 then
      return true
    end
  end
  return false
end

function result()
  changeGameState(EVENT_MAIN)
  if getFlag("frogs_beaten") >= 1 then
    C_systemMessage(1, 640, 200, 0, "「カエルに注意」\n……草むらは、しずかだ。", 1, 0)
    coroutine.yield()
    C_closeSystemMessage(1)
    coroutine.yield()
    changeGameState(FIELD)
    return 1
  end
  C_systemMessage(1, 640, 200, 0, "「カエルに注意」\n……草むらから、カエルがとびだしてきた！", 1, 0)
  coroutine.yield()
  C_closeSystemMessage(1)
  coroutine.yield()
  local x, y = get(OBJ_POS)
  for id = 1, FROGS do
    summonEnemy(id, "カエル", x + 100 + 60 * id, y + 120, 1)
  end
  changeGameState(FIELD)
  -- The field goes on while the frogs live.
  while anyFrogLeft() do
    coroutine.yield()
  end
  addMoney(100)
  setFlag("frogs_beaten", 1)
  C_noteBalloon("カエルをおいはらった！\n立て札の下に、小銭の袋が落ちていた。")
  coroutine.yield()
  -- The flag keeps the frogs from waking again; the sign stays readable.
  return 1
end
