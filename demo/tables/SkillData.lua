-- Skills. text2 is the icon, iconName the screenshot, text3 the explanation.
return {
  ["水切り"] = {
    secondName = "水切り", name = "水切り", scriptDir = "skill/", scriptName = "null",
    text2 = "mizugiri.png", iconName = "mizugiri.png", text3 = "水面をすべる一撃。",
    masterLevel = 1, maxLevel = 5, usageCountMax = 3, startTension = 0, kindName = "ATK",
    canStartWhenKB = false, canStartWhenStun = false, number = 1,
  },
  ["跳ね"] = {
    secondName = "跳ね", name = "跳ね", scriptDir = "skill/", scriptName = "null",
    text2 = "mizugiri.png", iconName = "mizugiri.png", text3 = "岸から岸へ大きく跳ぶ。",
    masterLevel = 1, maxLevel = 3, usageCountMax = 1, startTension = 10, kindName = "BUF",
    canStartWhenKB = true, canStartWhenStun = false, number = 2,
  },
  ["飛行"] = {
    secondName = "飛行", name = "飛行", scriptDir = "skill/", scriptName = "null",
    text2 = "mizugiri.png", iconName = "mizugiri.png", text3 = "しばらく宙に浮かぶ。",
    masterLevel = 5, maxLevel = 1, usageCountMax = 1, startTension = 30, kindName = "EX",
    canStartWhenKB = false, canStartWhenStun = false, number = 3,
  },
  ["体当たり"] = {
    secondName = "体当たり", name = "体当たり", scriptDir = "skill/", scriptName = "null",
    text2 = "", iconName = "", text3 = "生き物の体当たり。",
    masterLevel = 99, maxLevel = 1, usageCountMax = 1, startTension = 0, kindName = "ATK",
    number = 100,
  },
}
