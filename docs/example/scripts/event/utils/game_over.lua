-- Game-wide: when the heroine's strength runs out in the field, a word and
-- back to the title.
function cause()
  if get(GAME_STATE) == FIELD and get(HP) < 1 then
    return 1
  end
  return 0
end

function load()
end

function result()
  changeGameState(EVENT_MAIN)
  C_black(60)
  coroutine.yield()
  C_systemMessage(1, 640, 300, 0, "ツーニャは力つきてしまった……", 1, 0)
  coroutine.yield()
  C_closeSystemMessage(1)
  coroutine.yield()
  changeGameState(HOME_MENU)
  return 1
end
