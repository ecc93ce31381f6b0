-- The memory stone by the door: the heroine picks the record her journey
-- belongs to. A kept record goes on where it was saved; an empty one ties
-- the journey begun here to it and is written at once, so that it holds
-- where the journey began (a defeat before the stone in her room has saved
-- takes it up here) and the stone in her room can save it later.
local SLOTS = 3
local QUIT = 9

function cause()
  -- Where the stone stands, for the creatures of the map: they keep away.
  setMapMessage(0, "stone_x", math.floor(get(OBJ_POS)))
  if get(CAN_TALK) == 1 and get(EVENT_KEY_FLAG) == 1 then
    return 1
  end
  return 0
end

function load()
end

-- "記録1：湖畔の村　第１章　Lv１", or that the record is still empty.
local function describe(slot)
  local map, chapter, level = getSaveDataInfo(slot)
  if map == "-" then
    return "記録" .. slot .. "：まだ白紙", false
  end
  return "記録" .. slot .. "：" .. map .. "　第" .. chapter .. "章　Lv" .. level, true
end

function result()
  changeGameState(EVENT_MAIN)
  C_systemMessage(1, 640, 180, 0, "石の輪がしずかに光っている。\nどの旅の記録をひらきますか？", 0, 0)
  coroutine.yield()
  local choices, kept = {}, {}
  for slot = 1, SLOTS do
    local text, filled = describe(slot)
    kept[slot] = filled
    choices[#choices + 1] = slot
    choices[#choices + 1] = text
  end
  choices[#choices + 1] = QUIT
  choices[#choices + 1] = "やめる"
  C_select(0, 1, 0, 0, 0, SLOTS + 1, choices)
  coroutine.yield()
  local slot = getSelectInfo(1, CLICK)
  C_closeSelect(1, 1)
  coroutine.yield()
  C_closeSystemMessage(1)
  coroutine.yield()

  if slot >= 1 and slot <= SLOTS then
    if kept[slot] then
      -- The record's play takes over the scene; the heroine goes back to
      -- where she saved.
      playData(slot)
      local x, y = get(SAVED_POS)
      changeGameState(FIELD)
      moveMap(get(SAVED_MAP_NAME), x, y, 1, 1)
      return 1
    end
    -- A new journey in an empty record, right here by the stone: the new
    -- play's heroine is put where she stands before the record is written.
    local x, y = get(P_POS)
    playData(slot)
    moveChara("duzi", x, y, 1)
    if save() == 1 then
      C_systemMessage(1, 640, 180, 0, "記録" .. slot .. "に、新しい旅を書きはじめた。", 1, 0)
    else
      C_systemMessage(1, 640, 180, 0, "記録" .. slot .. "に書きはじめられなかった……", 1, 0)
    end
    coroutine.yield()
    C_closeSystemMessage(1)
    coroutine.yield()
    changeGameState(FIELD)
    moveMap(get(MAP_NAME), x, y, 1, 1)
    return 1
  end
  changeGameState(FIELD)
  return 1
end
