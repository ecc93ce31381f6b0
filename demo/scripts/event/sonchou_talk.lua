-- The village head greets a visitor the first time she comes to the lake
-- side and shows her the shrine across the water.
function cause()
  if getFlag("sonchou_talked") < 1 then
    return 1
  end
  return 0
end

function load()
  loadGlue(1, "bell")
  loadGlue(1, "a_key")
end

function result()
  changeGameState(EVENT_MAIN)
  -- He comes a few steps to meet her while the camera finds them both:
  -- halfway between them, but never past the village's left end.
  local x, y = getPos("村長")
  local hx = getPos("duzi")
  local cx = math.max(640, (x + hx) / 2)
  C_cameraMove(40, cx, 360, 0)
  for i = 1, 8 do
    moveChara("村長", x - 4 * i, y, 1)
    C_wait(5)
    coroutine.yield()
  end
  direction("村長")
  C_mainSpeech("村長", "おや、旅の方かね。\nみずうみの村へようこそ。")
  coroutine.yield()
  C_mainSpeech("村長", "この村は、湖の歌に\n守られておるのじゃ。")
  coroutine.yield()
  C_closeTalkBalloon("村長")
  coroutine.yield()

  -- The shrine across the lake.
  C_black(30)
  coroutine.yield()
  C_cameraMove(1, 2600, 520)
  C_zoom(1, 1.25)
  coroutine.yield()
  C_unblack(30)
  coroutine.yield()
  C_playSE("bell", 0)
  C_text(1, "CAPTION", 540, 600, 2000, 0, "湖のほこら")
  coroutine.yield()
  C_zoom(90, 1.0, 0)
  C_wait(90)
  coroutine.yield()
  deleteText(1)
  C_black(20)
  coroutine.yield()
  C_cameraMove(1, cx, 360)
  coroutine.yield()
  C_unblack(20)
  coroutine.yield()

  C_mainSpeech("村長", "いつか、あそこへ\n行ってみるといい。\nほこらの話を聞くかね？")
  coroutine.yield()
  -- The choice box opens at the screen's centre, above the ground between
  -- her and him (the camera is still, framing them both from its first
  -- move), clear of them and of his balloon.
  C_select(0, 1, 0, 0, 0, 2, {0, "聞かせてください", 1, "またこんど"})
  coroutine.yield()
  -- The answer is read while the choice balloon is still held.
  local wantsStory = getSelectInfo(1, CLICK) == 0
  C_closeSelect(1, 1)
  coroutine.yield()
  if wantsStory then
    C_mainSpeech("村長", "ほこらの鈴が鳴ると\n湖が歌いだすそうじゃ。")
  else
    C_mainSpeech("村長", "そうかね。\n気をつけて行きなされ。")
  end
  coroutine.yield()
  C_mainSpeech("村長", "道中の足しに、これと\n湖を渡る術をさずけよう。")
  coroutine.yield()
  -- The welcome gift, once: the flag below keeps the talk from coming back.
  -- Money, and a nut when she comes hurt (by the shore's frogs): a nut is
  -- eaten as it is given, so at full strength it would be wasted.
  if get(HP) < get(MAXHP) then
    gainItem("木の実", ETC, 1)
    -- The heal's number rises through where the skill's label comes up:
    -- it is gone before the skill is taught.
    C_wait(70)
    coroutine.yield()
  end
  addMoney(50)
  -- And how to cross the lake: learned here, bound on the menu's skill page.
  masterSkill("浮き石")
  -- Natsume comes running to go along with the visitor.
  C_mainSpeech("村長", "それと、ナツメや。\nこの方についておいき。")
  coroutine.yield()
  C_closeTalkBalloon("村長")
  coroutine.yield()
  local hx, hy = getPos("duzi")
  addFriend("ナツメ", hx + 70, hy, 1)
  C_mainSpeech("ナツメ", "はーい！\nよろしくね。")
  coroutine.yield()
  C_closeTalkBalloon("ナツメ")
  coroutine.yield()
  setFlag("sonchou_talked", 1)
  -- Told of the lake and its shrine, the heroine's world map shows them.
  setFlag("map_1600", 1)
  changeGameState(FIELD)
end
