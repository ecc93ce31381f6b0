-- The memory stone in the heroine's room: her save point. It keeps the
-- journey in the record chosen at the stone on the shore and tells whether
-- the record was written.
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

function result()
  changeGameState(EVENT_MAIN)
  local slot = get(SAVE_DATA_NUM)
  if slot < 1 then
    -- A journey tied to no record yet: a save would keep nothing.
    C_systemMessage(1, 640, 200, 0, "この旅は、まだどの記録にもむすばれていない。\n岸辺の記録の石で記録をえらぼう。", 1, 0)
    coroutine.yield()
  else
    C_systemMessage(1, 640, 200, 0, "石の輪がしずかに光っている。\n記録" .. slot .. "に旅を書きとめますか？", 0, 0)
    coroutine.yield()
    C_select(0, 1, 0, 0, 0, 2, {1, "書きとめる", 2, "やめる"})
    coroutine.yield()
    local answer = getSelectInfo(1, CLICK)
    C_closeSelect(1, 1)
    coroutine.yield()
    if answer == 1 then
      if save() == 1 then
        C_systemMessage(1, 640, 200, 0, "記録" .. slot .. "に書きとめた。", 1, 0)
      else
        C_systemMessage(1, 640, 200, 0, "記録" .. slot .. "に書きとめられなかった……", 1, 0)
      end
      coroutine.yield()
    end
  end
  C_closeSystemMessage(1)
  coroutine.yield()
  changeGameState(FIELD)
  return 1
end
