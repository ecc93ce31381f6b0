-- Ordinary items (kind 4): the water chestnut in the reed bed's box. Its
-- recoverValue is 0, so it goes into the bag; an item that heals would be
-- eaten the moment it is found.
return {
  ["ヒシの実"] = {
    name = "ヒシの実", iconName = "hishi.png", explanation = "池でとれる、とげのある実。",
    kind = 4, num = 1, price = 10, sellPrice = 4, recoverValue = 0,
  },
}
