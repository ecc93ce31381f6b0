-- A crate washed up on the sand: the necklace inside is hers once.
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
  if getFlag("hako_opened") < 1 then
    gainItem("貝の首飾り", ACCE, 1)
    setFlag("hako_opened", 1)
    C_systemMessage(1, 640, 200, 0, "流木の箱をあけると、\n貝の首飾りが入っていた！", 1, 0)
  else
    C_systemMessage(1, 640, 200, 0, "箱はからっぽだ。", 1, 0)
  end
  coroutine.yield()
  C_closeSystemMessage(1)
  coroutine.yield()
  changeGameState(FIELD)
  return 1
end
