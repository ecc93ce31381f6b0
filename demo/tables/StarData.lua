-- Throwing stars.
return {
  ["小石"] = {
    name = "小石", iconName = "pebble.png", explanation = "水切りにちょうどいい\n平たい石。",
    kind = 3, num = 10, price = 10, sellPrice = 3,
    ATK = 3, DEF = 0, RUN = 0, JMP = 0, CRI = 1, HP = 0, TEN = 0, STR = 0,
    EXP_PERCENT = 0, DROP_PERCENT = 0, SPD = 12, xSize = 16, ySize = 12,
  },
  ["貝がら"] = {
    name = "貝がら", iconName = "shell.png", explanation = "ふちが鋭い貝がら。",
    kind = 3, num = 11, price = 40, sellPrice = 15,
    ATK = 6, DEF = 0, RUN = 0, JMP = 0, CRI = 4, HP = 0, TEN = 0, STR = 0,
    EXP_PERCENT = 0, DROP_PERCENT = 0, SPD = 10, xSize = 20, ySize = 16,
  },
}
