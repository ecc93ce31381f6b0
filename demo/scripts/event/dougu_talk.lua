-- The village shopkeeper by the shore box. Spoken to (the event key beside
-- her), she opens her shop; when the heroine leaves it she sees her off.
-- Whether the heroine stands close enough to talk.
local function near()
  local px, py = get(P_POS)
  local sx, sy = get(OBJ_POS)
  return math.abs(px - sx) <= 80 and math.abs(py - sy) <= 120
end

-- After a visit she answers again only once the heroine has stepped away
-- and come back, so pressing on after her last line opens no second visit.
local waitingForLeave = false

function cause()
  if waitingForLeave then
    waitingForLeave = near()
    return 0
  end
  if get(EVENT_KEY_FLAG) == 1 and near() then
    return 1
  end
  return 0
end

function load()
end

function result()
  changeGameState(EVENT_MAIN)
  direction("道具屋")
  -- The press that spoke to her must not also answer her first line.
  C_wait(2)
  coroutine.yield()
  C_mainSpeech("道具屋", "いらっしゃい！\nゆっくり見ていってね。")
  coroutine.yield()
  C_closeTalkBalloon("道具屋")
  coroutine.yield()
  -- Goods to keep: nuts are eaten as they are gained, so the shop has none.
  C_shop("村の道具屋", 4, {"魚のうろこ", 30, ETC, "釣り竿", 120, SWORD, "櫂", DEFAULT, SWORD, "麦わら帽子", DEFAULT, ACCE})
  coroutine.yield()
  C_mainSpeech("道具屋", "またどうぞ！")
  coroutine.yield()
  C_closeTalkBalloon("道具屋")
  coroutine.yield()
  changeGameState(FIELD)
  waitingForLeave = true
  return 1
end
