-- Important items.
return {
  ["舟の鍵"] = {
    name = "舟の鍵", iconName = "boatkey.png", explanation = "村の渡し舟の鍵。",
    kind = 5, num = 40, price = 0, sellPrice = 0,
  },
  ["村長の手紙"] = {
    name = "村長の手紙", iconName = "letter.png", explanation = "向こう岸の村あての\n手紙。",
    kind = 5, num = 41, price = 0, sellPrice = 0,
  },
}
