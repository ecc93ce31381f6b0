-- Characters of the lake-side village: the heroine, a companion, the
-- village people and the creatures of the shore.
-- Their draw layers sit just above water (1999), chests (1050) and dropped
-- items (1930), and below ground textures (2012), floor strips (2200) and
-- near-side portals (2300): the heroine nearest, then her companion, the
-- creatures, the people and the standing stones.
return {
  duzi = {
    name = "duzi", secondName = "ツーニャ", attributes = { "人" }, extraInfo = {},
    dropItems = {},
    level = 1, maxHP = 120, maxTension = 100, power = 10, runSpeed = 6, jumpPower = 14, mass = 10,
    canAirJump = false, ATK = 10, DEF = 5, EXP = 0,
    body_w = 40, body_h = 96, bodyShiftY = 0, stunDamage = 30, kbDamage = 10, layer = 2006,
    skills = { [1] = { "", "水切り" }, [14] = { "", "跳ね" }, [17] = { "", "飛行" } },
    imageDirName = "image/P/cunya/", aiName = "", aiFuncName = "",
    explanation = "湖のほとりの村に住む女の子。", waterRunSpeed = 3, HPGaugePos = 0,
    zettaiStopFlag = false, poisonResistance = false,
  },
  ["ナツメ"] = {
    name = "ナツメ", secondName = "natsume", attributes = { "人" },
    level = 3, maxHP = 90, maxTension = 100, power = 8, runSpeed = 6, jumpPower = 13, mass = 9,
    ATK = 8, DEF = 4, body_w = 40, body_h = 92, stunDamage = 25, kbDamage = 10, layer = 2005,
    skills = { [1] = { "", "水切り" } },
    imageDirName = "image/P/natsume/", aiName = "cpp", aiFuncName = "",
    explanation = "村の釣り名人の娘。", waterRunSpeed = 3,
  },
  ["村長"] = {
    name = "村長", secondName = "sonchou", attributes = { "人" },
    level = 1, maxHP = 1, runSpeed = 3, jumpPower = 8, mass = 12, body_w = 48, body_h = 100, layer = 2002,
    imageDirName = "image/C/sonchou/",
    explanation = "湖の村をまとめるおじいさん。",
  },
  ["カエル"] = {
    name = "カエル", secondName = "frog", attributes = { "水辺" }, extraInfo = { "跳ねる" },
    dropItems = {
      a = { itemName = "木の実", prob = 0.3, kind = 4 },
      b = { itemName = "小石", prob = 0.1, kind = 3 },
    },
    level = 2, maxHP = 30, maxTension = 50, power = 5, runSpeed = 3, jumpPower = 12, mass = 5,
    canAirJump = false, ATK = 6, DEF = 2, EXP = 5,
    body_w = 40, body_h = 32, bodyShiftY = 0, stunDamage = 10, kbDamage = 5, layer = 2004,
    skills = { [9] = { "", "体当たり" } },
    imageDirName = "image/E/kaeru/", aiName = "ai/kaeru.lua", aiFuncName = "kaeruAI",
    explanation = "岸辺でよく跳ねている。", waterRunSpeed = 5, HPGaugePos = -40,
  },
  ["ミズグモ"] = {
    name = "ミズグモ", secondName = "waterspider", attributes = { "水辺", "虫" },
    dropItems = { a = { itemName = "魚のうろこ", prob = 0.5, kind = 4 } },
    level = 4, maxHP = 45, maxTension = 50, power = 7, runSpeed = 5, jumpPower = 8, mass = 4,
    ATK = 9, DEF = 3, EXP = 12,
    body_w = 56, body_h = 28, stunDamage = 15, kbDamage = 8, layer = 2004,
    skills = { [9] = { "", "体当たり" } },
    imageDirName = "image/E/mizugumo/", aiName = "ai/mizugumo.lua", aiFuncName = "mizugumoAI",
    explanation = "水面をすべるように歩く。", waterRunSpeed = 8, HPGaugePos = -30,
    poisonResistance = true,
  },
  ["サワガニ"] = {
    name = "サワガニ", secondName = "rivercrab", attributes = { "水辺" }, extraInfo = { "はさむ" },
    dropItems = {
      a = { itemName = "貝がら", prob = 0.4, kind = 3 },
      b = { itemName = "木の実", prob = 0.3, kind = 4 },
    },
    level = 5, maxHP = 50, maxTension = 50, power = 6, runSpeed = 4, jumpPower = 10, mass = 8,
    ATK = 7, DEF = 4, EXP = 20,
    body_w = 56, body_h = 36, stunDamage = 18, kbDamage = 10, layer = 2004,
    skills = { [9] = { "", "体当たり" } },
    imageDirName = "image/E/kani/", aiName = "ai/sawagani.lua", aiFuncName = "sawaganiAI",
    explanation = "ほこらの島の岩場にすむ。", waterRunSpeed = 4, HPGaugePos = -36,
  },
  -- The bell of the shrine on the island.
  ["ほこらの鈴"] = {
    name = "ほこらの鈴", secondName = "suzu", attributes = { "物" },
    level = 1, maxHP = 1, runSpeed = 0, jumpPower = 0, mass = 100, body_w = 70, body_h = 110, layer = 2001,
    imageDirName = "image/C/suzu/",
    explanation = "湖のほこらの古い鈴。",
  },
  -- Things on the shore that have events of their own: the stone that keeps
  -- the journey's records, a crate washed ashore, a signpost.
  ["記録の石"] = {
    name = "記録の石", secondName = "kiroku", attributes = { "物" },
    level = 1, maxHP = 1, runSpeed = 0, jumpPower = 0, mass = 100, body_w = 60, body_h = 110, layer = 2001,
    imageDirName = "image/C/kiroku/",
    explanation = "旅の記録をしまっておける石。",
  },
  ["流木の箱"] = {
    name = "流木の箱", secondName = "hako", attributes = { "物" },
    level = 1, maxHP = 1, runSpeed = 0, jumpPower = 0, mass = 100, body_w = 70, body_h = 60, layer = 2001,
    imageDirName = "image/C/hako/",
    explanation = "岸に流れついた箱。",
  },
  ["立て札"] = {
    name = "立て札", secondName = "fuda", attributes = { "物" },
    level = 1, maxHP = 1, runSpeed = 0, jumpPower = 0, mass = 100, body_w = 60, body_h = 110, layer = 2001,
    imageDirName = "image/C/fuda/",
    explanation = "カエルに注意、とある。",
  },
  -- The village smith (he borrows the village head's pictures for now).
  ["鍛冶屋"] = {
    name = "鍛冶屋", secondName = "kajiya", attributes = { "人" },
    level = 1, maxHP = 1, runSpeed = 3, jumpPower = 8, mass = 14, body_w = 56, body_h = 100, layer = 2002,
    imageDirName = "image/C/kajiya/",
    explanation = "村の鍛冶屋。剣を鍛えてくれる。",
  },
  ["道具屋"] = {
    name = "道具屋", secondName = "dougu", attributes = { "人" },
    level = 1, maxHP = 1, runSpeed = 3, jumpPower = 8, mass = 12, body_w = 56, body_h = 100, layer = 2002,
    imageDirName = "image/C/dougu/",
    explanation = "村の道具屋のおかみさん。",
  },
}
