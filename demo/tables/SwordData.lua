-- Swords. composePrefix "-" marks a sword that cannot be a compose material.
return {
  ["木の枝"] = {
    name = "木の枝", iconName = "branch.png", explanation = "岸で拾った丈夫な枝。",
    kind = 0, num = 1, price = 50, sellPrice = 20,
    ATK = 5, DEF = 0, RUN = 0, JMP = 0, CRI = 2, HP = 0, TEN = 0, STR = 0,
    EXP_PERCENT = 0, DROP_PERCENT = 0, WATER_RUN = 0,
    LEN = 60, SPD = 3, MAX = 5, xSize = 96, ySize = 24,
    composePrefix = "-", scriptName = "null",
  },
  ["釣り竿"] = {
    name = "釣り竿", iconName = "rod.png", explanation = "しなる竿。\n水の魔物によく効く。",
    kind = 0, num = 2, price = 300, sellPrice = 60,
    ATK = 9, DEF = 1, RUN = 0, JMP = 2, CRI = 5, HP = 0, TEN = 5, STR = 1,
    EXP_PERCENT = 0, DROP_PERCENT = 10, WATER_RUN = 2,
    LEN = 90, SPD = 2, MAX = 10, xSize = 128, ySize = 24,
    composePrefix = "しなる", scriptName = "splash",
  },
  ["櫂"] = {
    name = "櫂", iconName = "oar.png", explanation = "舟をこぐ櫂。\n重いが頼もしい。",
    kind = 0, num = 3, price = 500, sellPrice = 200,
    ATK = 14, DEF = 3, RUN = -1, JMP = 0, CRI = 0, HP = 10, TEN = 0, STR = 2,
    EXP_PERCENT = 5, DROP_PERCENT = 0, WATER_RUN = 3,
    LEN = 110, SPD = 1, MAX = 10, xSize = 140, ySize = 32,
    composePrefix = "重い", scriptName = "",
  },
}
