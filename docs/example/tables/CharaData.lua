-- Characters: the heroine (always "duzi"), the fisher, the memory stone and
-- the mud ball.
return {
  -- Her level is the play's, and her hit points, tension and strength come
  -- from it by ConstData (HP_FIRST + (level - 1) * HP_UP, TEN_FIRST and
  -- TEN_UP, POW_FIRST and POW_UP), her attack from her sword (SUDE_ATK
  -- with none), her weight and what staggers her from CUNYA_MASS,
  -- PLAYER_KB_RATE and PLAYER_STUN_RATE: her record's level, maxHP,
  -- maxTension, power, ATK, mass, kbDamage and stunDamage are not used, nor
  -- its skills (hers are those she has learned), so they are left out.
  duzi = {
    name = "duzi", secondName = "ツーニャ", attributes = { "人" }, extraInfo = {}, dropItems = {},
    runSpeed = 6, jumpPower = 14, canAirJump = false, DEF = 5, EXP = 0,
    body_w = 40, body_h = 96, bodyShiftY = 0, layer = 2006,
    imageDirName = "image/P/cunya/", aiName = "", aiFuncName = "",
    explanation = "池のほとりに住む女の子。", waterRunSpeed = 3, HPGaugePos = 0,
  },
  ["釣り人"] = {
    name = "釣り人", secondName = "fisher", attributes = { "人" },
    level = 1, maxHP = 1, runSpeed = 3, jumpPower = 8, mass = 12, body_w = 48, body_h = 100, layer = 2002,
    imageDirName = "image/C/fisher/",
    explanation = "池でいつも釣りをしている。",
  },
  -- The save point: a character that stands still, drawn by the kit's
  -- pictures of the demo's stone.
  ["記録の石"] = {
    name = "記録の石", secondName = "kiroku", attributes = { "物" },
    level = 1, maxHP = 1, runSpeed = 0, jumpPower = 0, mass = 100, body_w = 60, body_h = 110, layer = 2001,
    imageDirName = "image/C/kiroku/",
    explanation = "旅の記録をしまっておける石。",
  },
  ["泥玉"] = {
    name = "泥玉", secondName = "dorodama", attributes = { "泥" }, extraInfo = {},
    dropItems = {},
    level = 2, maxHP = 30, maxTension = 50, power = 5, runSpeed = 3, jumpPower = 10, mass = 5,
    ATK = 6, DEF = 2, EXP = 5,
    body_w = 48, body_h = 36, stunDamage = 10, kbDamage = 5, layer = 2004,
    -- Button 9 is Z alone: its AI taps Z to lunge.
    skills = { [9] = { "", "ぶつかり" } },
    imageDirName = "image/E/dorodama/", aiName = "ai/dorodama.lua", aiFuncName = "dorodamaAI",
    explanation = "池の泥がまるまったもの。", waterRunSpeed = 3, HPGaugePos = -36,
  },
}
