-- The memory stone by the path: the game's save point. A new game belongs
-- to no record until a script ties it to one with playData; the first time
-- the heroine writes at the stone, record 1 takes her journey from where
-- she stands, and every time after the stone writes it there.
function cause()
  if get(CAN_TALK) == 1 and get(EVENT_KEY_FLAG) == 1 then
    return 1
  end
  return 0
end

function load()
end

function result()
  changeGameState(EVENT_MAIN)
  C_systemMessage(1, 640, 200, 0, "石がしずかに光っている。\n旅を書きとめますか？", 0, 0)
  coroutine.yield()
  -- A choice: the pairs are the choices' numbers and texts; the number
  -- chosen is read once the player confirms.
  C_select(0, 1, 0, 0, 0, 2, {1, "書きとめる", 2, "やめる"})
  coroutine.yield()
  local answer = getSelectInfo(1, CLICK)
  C_closeSelect(1, 1)
  coroutine.yield()
  local tied = false
  if answer == 1 then
    if get(SAVE_DATA_NUM) < 1 then
      -- Record 1's journey goes on from here, the heroine where she stands.
      local x, y = get(P_POS)
      playData(1)
      moveChara("duzi", x, y, 1)
      tied = true
    end
    if save() == 1 then
      C_systemMessage(1, 640, 200, 0, "記録" .. get(SAVE_DATA_NUM) .. "に旅を書きとめた。", 1, 0)
    else
      C_systemMessage(1, 640, 200, 0, "書きとめられなかった……", 1, 0)
    end
    coroutine.yield()
  end
  C_closeSystemMessage(1)
  coroutine.yield()
  changeGameState(FIELD)
  if tied then
    -- The map is entered again by the record's own journey.
    local x, y = get(P_POS)
    moveMap(get(MAP_NAME), x, y, 1, 1)
  end
  return 1
end
