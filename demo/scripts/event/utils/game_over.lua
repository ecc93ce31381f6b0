-- Game-wide: what follows the heroine's defeat. When her strength runs out
-- in the field she falls, the lake goes dark, and she picks how to go on:
-- back to the journey's last record, or back to the title (to begin anew
-- or take up another record).
local RECORD = 1
local ANEW = 2

function cause()
  if get(GAME_STATE) == FIELD and get(HP) < 1 then
    return 1
  end
  return 0
end

function load()
end

-- The record the journey is tied to (nil for none) and whether it holds a
-- save. The stone on the shore writes a record as it ties a journey to it,
-- so a tied record is empty only when that writing failed.
local function lastRecord()
  local slot = get(SAVE_DATA_NUM)
  if slot < 1 then
    return nil, false
  end
  return slot, getSaveDataInfo(slot) ~= "-"
end

function result()
  changeGameState(EVENT_MAIN)
  disableSkip()

  -- The fall.
  C_fadeoutBGM(0)
  C_playSE("player_down", 0)
  -- She falls and lies still while the screen darkens, and as she chooses.
  C_motion("duzi", "down.png", 1, 0)
  C_wait(40)
  coroutine.yield()

  -- The fade: the lake goes dark, and comes back dim around her as she
  -- chooses (the dark itself would cover the choice).
  C_black(90)
  coroutine.yield()
  -- While it is dark the camera finds her low on the screen (170 pixels
  -- below its centre), so that she lies in sight below the question rather
  -- than under it.
  local camX = get(CAM_POS)
  local _, heroineY = get(P_POS)
  C_cameraMove(1, camX, heroineY + 170)
  coroutine.yield()
  C_wait(30)
  coroutine.yield()
  C_unblack(40)
  coroutine.yield()

  local slot, kept = lastRecord()
  local choices = {}
  if kept then
    C_systemMessage(1, 640, 200, 0, "ツーニャは力つきてしまった……\n湖の歌が、とおくで聞こえる。", 0, 0)
    choices = {RECORD, "記録" .. slot .. "からやりなおす", ANEW, "タイトルにもどる"}
  elseif slot then
    C_systemMessage(1, 640, 200, 0, "ツーニャは力つきてしまった……\n記録" .. slot .. "には、まだ何も書きとめられていない。", 0, 0)
    choices = {ANEW, "タイトルにもどる"}
  else
    C_systemMessage(1, 640, 200, 0, "ツーニャは力つきてしまった……\nこの旅は、まだどの記録にもむすばれていない。", 0, 0)
    choices = {ANEW, "タイトルにもどる"}
  end
  coroutine.yield()
  local answer = 9999
  -- Nothing goes on without a choice: a cancel asks again.
  while answer ~= RECORD and answer ~= ANEW do
    C_select(0, 1, 0, 0, 0, #choices / 2, choices)
    coroutine.yield()
    answer = getSelectInfo(1, CLICK)
    C_closeSelect(1, 1)
    coroutine.yield()
  end
  C_closeSystemMessage(1)
  coroutine.yield()
  enableSkip()
  -- The camera follows her again, wherever she goes on.
  startCamera()

  if answer == RECORD then
    -- The record's play takes over the scene; the heroine wakes where she
    -- last saved.
    playData(slot)
    local x, y = get(SAVED_POS)
    changeGameState(FIELD)
    -- On the map she fell on no map is built, so no music starts: the
    -- map's own, faded out at the fall, comes back.
    if get(SAVED_MAP_NAME) == get(MAP_NAME) then
      mapBGM()
    end
    moveMap(get(SAVED_MAP_NAME), x, y, 1, 1)
    return 1
  end
  changeGameState(HOME_MENU)
  return 1
end
