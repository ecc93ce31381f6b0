-- Consumables; the use script is the event "consume/" + luaFileName.
return {
  ["草笛"] = {
    name = "草笛", iconName = "grassflute.png", explanation = "吹くと仲間が集まる。",
    kind = 6, num = 50, price = 30, sellPrice = 10, luaFileName = "kusabue",
  },
}
