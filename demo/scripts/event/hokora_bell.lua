-- The bell of the shrine on the island: the journey's end. Rung, it wakes
-- the song of the lake that the village head told of; the closing scene
-- plays and the game goes back to the start-up state (which begins a new
-- journey at once).
local RING = 1
local LATER = 2

function cause()
  if get(CAN_TALK) == 1 and get(EVENT_KEY_FLAG) == 1 then
    return 1
  end
  return 0
end

function load()
  loadGlue(1, "bell")
  loadGlue(0, "ending")
end

-- Natsume speaks only when she walks with the heroine.
local function natsume(text)
  local x = getPos("ナツメ")
  if x == NULL_POS then
    return
  end
  C_mainSpeech("ナツメ", text)
  coroutine.yield()
  C_closeTalkBalloon("ナツメ")
  coroutine.yield()
end

function result()
  changeGameState(EVENT_MAIN)
  C_systemMessage(1, 640, 200, 0, "古い鈴が、風にかすかにゆれている。\n鈴を鳴らしますか？", 0, 0)
  coroutine.yield()
  C_select(0, 1, 0, 0, 0, 2, {RING, "鳴らす", LATER, "まだやめておく"})
  coroutine.yield()
  local answer = getSelectInfo(1, CLICK)
  C_closeSelect(1, 1)
  coroutine.yield()
  C_closeSystemMessage(1)
  coroutine.yield()
  if answer ~= RING then
    changeGameState(FIELD)
    return 1
  end

  -- The bell, and the lake answering it.
  disableSkip()
  C_fadeoutBGM(0)
  C_playSE("bell", 0)
  C_wait(60)
  coroutine.yield()
  C_playSE("bell", 0)
  C_wait(40)
  coroutine.yield()
  setFlag("lake_sang", 1)
  -- A journey tied to a record keeps its end there.
  if get(SAVE_DATA_NUM) >= 1 then
    save()
  end
  playBGM("ending", 0)
  -- Natsume, when she walks with the heroine, comes to stand beside her for
  -- the closing scene (on her own she may still be behind the flat stone).
  if getPos("ナツメ") ~= NULL_POS then
    local hx, hy = getPos("duzi")
    moveChara("ナツメ", hx - 80, hy, 1)
  end
  local x = getPos("ほこらの鈴")
  C_cameraMove(90, x - 250, 400, 0)
  C_wait(90)
  coroutine.yield()
  C_text(1, "CAPTION", 550, 160, 2000, 0, "湖が、歌いだした。")
  C_wait(120)
  coroutine.yield()
  deleteText(1)
  natsume("きれいな歌……！\n村長さんの話、ほんとうだったね。")

  -- The closing scene: the game's name over the singing lake, then dark.
  C_text(2, "CAPTION", 570, 260, 2000, 0, "みずうみのうた")
  C_wait(90)
  coroutine.yield()
  C_text(3, "CAPTION", 600, 330, 2000, 0, "おしまい")
  C_wait(150)
  coroutine.yield()
  C_black(90)
  coroutine.yield()
  deleteText(2)
  deleteText(3)
  C_fadeoutBGM(0)
  C_wait(60)
  coroutine.yield()
  enableSkip()
  changeGameState(HOME_MENU)
  return 1
end
