-- The village smith, between the village head and the shore box. Spoken to
-- (the event key beside him), he tempers the sword the heroine has equipped
-- (one plus, up to its maximum) or opens the composing screen for her.
-- Whether the heroine stands close enough to talk.
local function near()
  local px, py = get(P_POS)
  local sx, sy = get(OBJ_POS)
  return math.abs(px - sx) <= 80 and math.abs(py - sy) <= 120
end

-- After a talk he answers again only once she has stepped away and come
-- back, so pressing on after his last line does not start another.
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

-- Hands the parked sword back (equipped) and says so.
local function giveBack(number, line)
  gainAndEquipBufferedSword(number)
  C_mainSpeech("鍛冶屋", line)
  coroutine.yield()
end

local function temper()
  local number = bufferSword()
  if number < 0 then
    C_mainSpeech("鍛冶屋", "剣を持ってねえじゃねえか。\n装備してから来な。")
    coroutine.yield()
    return
  end
  local name = getEquipName(number)
  C_mainSpeech("鍛冶屋", name .. "か。\nちょいと貸してみな。")
  coroutine.yield()
  C_closeTalkBalloon("鍛冶屋")
  coroutine.yield()
  for i = 1, 3 do
    C_playSE("slash")
    C_wait(20)
    coroutine.yield()
  end
  powerUpSword(number, 1)
  giveBack(number, "ほらよ。\n" .. name .. "、前より\nよく斬れるぜ。")
end

-- How many swords in her bag could be melted into another: every sword but
-- the branch (its composePrefix "-" makes it no material).
local function materials()
  return getItemNum("釣り竿", SWORD) + getItemNum("櫂", SWORD)
end

local function compose()
  -- The sword she wears is the one composed into: he takes it first.
  local target = bufferSword()
  if target < 0 then
    C_mainSpeech("鍛冶屋", "剣を持ってねえじゃねえか。\n装備してから来な。")
    coroutine.yield()
    return
  end
  if materials() < 1 then
    -- Nothing to choose from: no screen of empty cells.
    giveBack(target, "合成には、材料にする剣が\nもう一本いるぜ。\n釣り竿か櫂を持ってきな。")
    return
  end
  C_mainSpeech("鍛冶屋", "合成か。\n材料にする剣を選びな。")
  coroutine.yield()
  C_closeTalkBalloon("鍛冶屋")
  coroutine.yield()
  -- The grid's cursor follows the pointer: put it on the first cell, so
  -- the screen opens with a cell chosen and the arrow keys go on from it.
  moveMouseTo(340, 239)
  C_compose("材料にする剣を選んでください")
  coroutine.yield()
  local material = getComposedIndex()
  if material >= 0 then
    composeEquips(target, material)
    giveBack(target, getEquipName(target) .. "に\n" .. getEquipName(material) .. "を合わせたぜ。")
  else
    giveBack(target, "なんだ、やめるのか。\nまた来な。")
  end
end

function result()
  changeGameState(EVENT_MAIN)
  direction("鍛冶屋")
  -- The press that spoke to him must not also answer his first line.
  C_wait(2)
  coroutine.yield()
  C_mainSpeech("鍛冶屋", "おう、鍛冶屋のテツだ。\n剣のことなら任せな。")
  coroutine.yield()
  -- The choice box opens at the screen's centre, where the camera keeps her
  -- and him: the camera slides aside as it opens (the village goes on to
  -- the right), so that the box covers neither.
  local camX, camY = get(CAM_POS)
  C_cameraMove(20, camX + 300, camY, 0)
  C_select(0, 1, 0, 0, 0, 3, {0, "剣を鍛えてほしい", 1, "剣を合成したい", 2, "なんでもない"})
  coroutine.yield()
  local answer = getSelectInfo(1, CLICK)
  C_closeSelect(1, 1)
  coroutine.yield()
  if answer == 0 then
    temper()
  elseif answer == 1 then
    compose()
  else
    C_mainSpeech("鍛冶屋", "そうかい。\nまた来な。")
    coroutine.yield()
  end
  C_closeTalkBalloon("鍛冶屋")
  coroutine.yield()
  changeGameState(FIELD)
  -- Ready for the next visit.
  waitingForLeave = true
  return 1
end
