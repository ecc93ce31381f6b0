-- Skills. text2 is the icon, iconName the screenshot, text3 the explanation.
-- Those of masterLevel 1 are known from the start; a level-up teaches those
-- of the new level (跳ね at 2, 飛行 at 5) and the village head teaches 浮き石.
-- Each scripted skill runs demo/scripts/skill/<scriptName>.lua.
return {
  ["水切り"] = {
    secondName = "水切り", name = "水切り", scriptDir = "skill/", scriptName = "mizugiri",
    text2 = "mizugiri.png", iconName = "mizugiri.png", text3 = "水面をすべる一撃。",
    masterLevel = 1, maxLevel = 5, usageCountMax = 3, startTension = 0, kindName = "ATK",
    canStartWhenKB = false, canStartWhenStun = false, number = 1,
  },
  ["大波"] = {
    secondName = "大波", name = "大波", scriptDir = "skill/", scriptName = "oonami",
    text2 = "oonami.png", iconName = "oonami.png", text3 = "テンションが満ちたとき、まわりを大波でなぎ払う。",
    masterLevel = 1, maxLevel = 1, usageCountMax = 1, startTension = 0, kindName = "EX",
    canStartWhenKB = false, canStartWhenStun = false, number = 4,
  },
  ["浮き石"] = {
    secondName = "浮き石", name = "浮き石", scriptDir = "skill/", scriptName = "ukiishi",
    text2 = "ukiishi.png", iconName = "ukiishi.png", text3 = "目の前の水面に足場の石を浮かべる。",
    masterLevel = 99, maxLevel = 3, usageCountMax = 1, startTension = 0, kindName = "BUF",
    canStartWhenKB = false, canStartWhenStun = false, number = 5,
  },
  ["跳ね"] = {
    secondName = "跳ね", name = "跳ね", scriptDir = "skill/", scriptName = "hane",
    text2 = "hane.png", iconName = "hane.png", text3 = "岸から岸へ大きく跳ぶ。",
    masterLevel = 2, maxLevel = 3, usageCountMax = 1, startTension = 10, kindName = "BUF",
    canStartWhenKB = false, canStartWhenStun = false, number = 2,
  },
  ["ジャンプキャンセル"] = {
    secondName = "ジャンプキャンセル", name = "ジャンプキャンセル", scriptDir = "skill/", scriptName = "jumpcancel",
    text2 = "jumpcancel.png", iconName = "jumpcancel.png", text3 = "技のとちゅうで跳びあがる。",
    masterLevel = 1, maxLevel = 1, usageCountMax = 1, startTension = 0, kindName = "BUF",
    canStartWhenKB = false, canStartWhenStun = false, number = 6,
  },
  ["おんぶ"] = {
    secondName = "おんぶ", name = "おんぶ", scriptDir = "skill/", scriptName = "onbu",
    text2 = "onbu.png", iconName = "onbu.png", text3 = "仲間をおぶって歩く。",
    masterLevel = 99, maxLevel = 1, usageCountMax = 1, startTension = 0, kindName = "BUF",
    canStartWhenKB = false, canStartWhenStun = false, number = 7,
  },
  ["飛行"] = {
    secondName = "飛行", name = "飛行", scriptDir = "skill/", scriptName = "hikou",
    text2 = "hikou.png", iconName = "hikou.png", text3 = "しばらく宙に浮かぶ。",
    masterLevel = 5, maxLevel = 1, usageCountMax = 1, startTension = 30, kindName = "EX",
    canStartWhenKB = false, canStartWhenStun = false, number = 3,
  },
  ["体当たり"] = {
    secondName = "体当たり", name = "体当たり", scriptDir = "skill/", scriptName = "taiatari",
    text2 = "taiatari.png", iconName = "taiatari.png", text3 = "生き物の体当たり。",
    masterLevel = 99, maxLevel = 1, usageCountMax = 1, startTension = 0, kindName = "ATK",
    number = 100,
  },
}
