-- Characters: the heroine (always "duzi"), the fisher and the mud ball.
return {
  duzi = {
    name = "duzi", secondName = "ツーニャ", attributes = { "人" }, extraInfo = {}, dropItems = {},
    level = 1, maxHP = 120, maxTension = 100, power = 10, runSpeed = 6, jumpPower = 14, mass = 10,
    canAirJump = false, ATK = 10, DEF = 5, EXP = 0,
    body_w = 40, body_h = 96, bodyShiftY = 0, stunDamage = 30, kbDamage = 10, layer = 2006,
    -- Her skills are those she has learned (all_time.lua teaches the first).
    skills = {},
    imageDirName = "image/P/cunya/", aiName = "", aiFuncName = "",
    explanation = "池のほとりに住む女の子。", waterRunSpeed = 3, HPGaugePos = 0,
  },
  ["釣り人"] = {
    name = "釣り人", secondName = "fisher", attributes = { "人" },
    level = 1, maxHP = 1, runSpeed = 3, jumpPower = 8, mass = 12, body_w = 48, body_h = 100, layer = 2002,
    imageDirName = "image/C/fisher/",
    explanation = "池でいつも釣りをしている。",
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
