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

-- One line of his, answered with Z.
local function say(text)
  C_mainSpeech("鍛冶屋", text)
  coroutine.yield()
end

-- Whether she wears a sword to work on; he says so when she does not.
local function wearsSword()
  if get(EQUIP_SWORD_NAME) ~= "null" then return true end
  say("剣を持ってねえじゃねえか。\n装備してから来な。")
  return false
end

local FULL_WIDTH = { "０", "１", "２", "３", "４", "５", "６", "７", "８", "９" }
local function fullWidth(n)
  return (string.gsub(tostring(n), "%d", function(d) return FULL_WIDTH[tonumber(d) + 1] end))
end

local function temper()
  if not wearsSword() then return end
  local name = get(EQUIP_SWORD_NAME)
  say(name .. "か。\nちょいと貸してみな。")
  C_closeTalkBalloon("鍛冶屋")
  coroutine.yield()
  for i = 1, 3 do
    C_playSE("slash")
    C_wait(20)
    coroutine.yield()
  end
  -- Taken, tempered and handed back in one step: she holds it whenever he
  -- speaks, and lent, it is neither lost nor found in the message log.
  local before = get(EQUIP_SWORD_PLUS)
  local number = bufferSword()
  powerUpSword(number, 1)
  gainAndEquipBufferedSword(number)
  local plus = get(EQUIP_SWORD_PLUS)
  if plus > before then
    say("ほらよ。" .. name .. "は\n＋" .. fullWidth(plus) .. "になったぜ。\n前よりよく斬れる。")
  else
    say("ほらよ。" .. name .. "は\nもうこれ以上は\n鍛えられねえな。")
  end
end

-- The swords in her bag that could be melted into another, with the word
-- each puts before the name of the sword it goes into (their composePrefix
-- in the sword table; the branch's "-" makes it no material).
local PREFIX = { ["釣り竿"] = "しなる", ["櫂"] = "重い" }

local function materials()
  local n = 0
  for name in pairs(PREFIX) do n = n + getItemNum(name, SWORD) end
  return n
end

-- What a sword is called with its plus value: "しなる木の枝＋１".
local function called(name, plus)
  if plus > 0 then return name .. "＋" .. fullWidth(plus) end
  return name
end

local function compose()
  -- The sword she wears is the one composed into.
  if not wearsSword() then return end
  if materials() < 1 then
    -- Nothing to choose from: no screen of empty cells.
    say("合成には、材料にする剣が\nもう一本いるぜ。\n釣り竿か櫂を持ってきな。")
    return
  end
  say("合成か。\n材料にする剣を選びな。")
  C_closeTalkBalloon("鍛冶屋")
  coroutine.yield()
  -- He takes the sword she wears for the screen, which lists the swords
  -- left in her bag; the one chosen is parked by the screen as the
  -- material, gone from her bag for good. Hers comes back either way.
  local target = bufferSword()
  -- The screen opens on the first sword it will take.
  C_compose("材料にする剣を選んでください")
  coroutine.yield()
  local material = getComposedIndex()
  if material >= 0 then composeEquips(target, material) end
  gainAndEquipBufferedSword(target)
  if material >= 0 then
    -- He says what it became, as tempering does.
    local name, with = getEquipName(target), getEquipName(material)
    local became = called((PREFIX[with] or "") .. name, get(EQUIP_SWORD_PLUS))
    say(name .. "に" .. with .. "を合わせて、\n" .. became .. "になったぜ。")
  else
    say("なんだ、やめるのか。\nまた来な。")
  end
end

function result()
  changeGameState(EVENT_MAIN)
  direction("鍛冶屋")
  -- His choice box opens at the screen's centre: the camera frames her and
  -- him left of it and low, so that the box stands over the open sky right
  -- of his balloon, above everyone's heads (the village box and the
  -- shopkeeper included). It settles while he says his first line.
  local sx = getPos("鍛冶屋")
  C_cameraMove(20, sx + 280, 360, 0)
  -- The press that spoke to him must not also answer his first line.
  C_wait(2)
  coroutine.yield()
  say("おう、鍛冶屋のテツだ。\n剣のことなら任せな。")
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
    say("そうかい。\nまた来な。")
  end
  C_closeTalkBalloon("鍛冶屋")
  coroutine.yield()
  changeGameState(FIELD)
  -- Ready for the next visit.
  waitingForLeave = true
  return 1
end
