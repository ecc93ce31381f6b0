-- Once they have talked, the village head hums to himself every few
-- seconds, without stopping the play.
local waited = 0

function cause()
  if getFlag("sonchou_talked") ~= 1 then
    return 0
  end
  waited = waited + 1
  if waited < 240 then
    return 0
  end
  waited = 0
  return 1
end

function load()
end

function result()
  C_subSpeech("村長", "ふんふふーん♪")
  coroutine.yield()
  C_wait(120)
  coroutine.yield()
  C_closeTalkBalloon("村長")
  coroutine.yield()
  -- Hum again later.
  return 1
end
