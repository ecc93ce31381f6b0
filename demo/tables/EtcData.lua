-- Ordinary items.
return {
  ["木の実"] = {
    name = "木の実", iconName = "nut.png", explanation = "甘い木の実。体力が少し戻る。",
    kind = 4, num = 30, price = 20, sellPrice = 8, recoverValue = 20,
  },
  ["魚のうろこ"] = {
    name = "魚のうろこ", iconName = "scale.png", explanation = "きらきら光るうろこ。",
    kind = 4, num = 31, price = 0, sellPrice = 15, recoverValue = 0,
  },
}
