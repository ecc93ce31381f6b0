-- Sound effects.
local function se(file, vol)
  return { directory = "sound/se/", secondName = "", fileName = file, masterVol = vol or 1.0 }
end

return {
  portal1 = se("portal1.ogg"),
  equip = se("equip.ogg"),
  disarm = se("disarm.ogg"),
  splash = se("splash.ogg", 0.8),
  step = se("step.ogg", 0.5),
  open = se("open.ogg"),
  dive = se("dive.ogg", 0.7),
  game_start = se("game_start.ogg"),
  life_quarter = se("life_quarter.ogg"),
  slash = se("slash.ogg", 0.8),
  burst = se("burst.ogg"),
  talk = se("talk.ogg", 0.6),
  talk_end = se("talk_end.ogg"),
  a_key = se("a_key.ogg"),
  bell = se("bell.ogg"),
}
