-- The fisher calls out to the heroine the first time she comes near, warns
-- her of the mud balls and asks whether she wants his advice: her answer is
-- kept in a flag. The flag met_fisher keeps him from saying it twice.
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
  C_mainSpeech("釣り人", "やあ。この先に泥玉が出るから、\n気をつけてな。たたき方を教えようか？")
  coroutine.yield()
  -- Two choices, numbered 1 and 2; CLICK answers the one she picked.
  C_select(0, 1, 0, 0, 0, 2, {1, "おしえて", 2, "だいじょうぶ"})
  coroutine.yield()
  local answer = getSelectInfo(1, CLICK)
  C_closeSelect(1, 1)
  coroutine.yield()
  if answer == 1 then
    C_mainSpeech("釣り人", "近づいてきたら、Xでひと振りだ。")
  else
    C_mainSpeech("釣り人", "そうか。気をつけてな。")
  end
  coroutine.yield()
  C_closeTalkBalloon("釣り人")
  coroutine.yield()
  setFlag("fisher_advice", answer)
  setFlag("met_fisher", 1)
  changeGameState(FIELD)
  return 1
end
