-- The fisher calls out to the heroine the first time she comes near, and
-- warns her of the mud balls. The flag keeps him from saying it twice.
function cause()
  if getFlag("met_fisher") >= 1 then
    return 0
  end
  local px = get(P_POS)
  local x = get(OBJ_POS)
  if math.abs(px - x) < 200 then
    return 1
  end
  return 0
end

function load()
end

function result()
  changeGameState(EVENT_MAIN)
  direction()
  -- The scene begins at the next step, and its beginning closes every talk
  -- balloon: let it begin before he speaks.
  C_wait(2)
  coroutine.yield()
  C_mainSpeech("釣り人", "やあ。この先に泥玉が出るから、\n気をつけてな。")
  coroutine.yield()
  C_closeTalkBalloon("釣り人")
  coroutine.yield()
  setFlag("met_fisher", 1)
  changeGameState(FIELD)
  return 1
end
