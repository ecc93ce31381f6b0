-- Skills: the heroine's swing and the mud ball's lunge. Each runs
-- scripts/<scriptDir><scriptName>.lua; text2 is the icon, iconName the
-- skill page's picture, text3 the explanation.
return {
  ["ひと振り"] = {
    name = "ひと振り", secondName = "ひと振り", scriptDir = "skill/", scriptName = "swing",
    text2 = "mizugiri.png", iconName = "mizugiri.png", text3 = "目の前をはらう一撃。",
    masterLevel = 1, maxLevel = 1, usageCountMax = 3, startTension = 0, kindName = "ATK",
    canStartWhenKB = false, canStartWhenStun = false, number = 1,
  },
  ["ぶつかり"] = {
    name = "ぶつかり", secondName = "ぶつかり", scriptDir = "skill/", scriptName = "bump",
    text2 = "taiatari.png", iconName = "taiatari.png", text3 = "ころがってぶつかる。",
    masterLevel = 99, maxLevel = 1, usageCountMax = 1, startTension = 0, kindName = "ATK",
    canStartWhenKB = false, canStartWhenStun = false, number = 2,
  },
}
