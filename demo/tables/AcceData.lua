-- Accessories.
return {
  ["貝の首飾り"] = {
    name = "貝の首飾り", iconName = "necklace.png", explanation = "湖の貝で作った\n首飾り。",
    kind = 2, num = 20, price = 200, sellPrice = 80,
    ATK = 0, DEF = 2, RUN = 0, JMP = 0, CRI = 0, HP = 10, TEN = 0, STR = 0,
    EXP_PERCENT = 0, DROP_PERCENT = 0, WATER_RUN = 2,
  },
  ["麦わら帽子"] = {
    name = "麦わら帽子", iconName = "strawhat.png", explanation = "日差しをさえぎる\n帽子。",
    kind = 2, num = 21, price = 120, sellPrice = 50,
    ATK = 1, DEF = 1, RUN = 1, JMP = 0, CRI = 0, HP = 0, TEN = 5, STR = 0,
    EXP_PERCENT = 10, DROP_PERCENT = 0, WATER_RUN = 0,
  },
}
