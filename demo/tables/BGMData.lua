-- Music.
return {
  village = { directory = "sound/bgm/", fileName = "village.ogg", loopStartTime = 0, masterVol = 1.0 },
  lake = { directory = "sound/bgm/", fileName = "lake.ogg", loopStartTime = 2000, masterVol = 0.8 },
  room = { directory = "sound/bgm/", fileName = "room.ogg", loopStartTime = 0, masterVol = 0.7 },
  shrine = { directory = "sound/bgm/", fileName = "shrine.ogg", loopStartTime = 0, masterVol = 0.8 },
  -- The song of the lake at the journey's end.
  ending = { directory = "sound/bgm/", fileName = "ending.ogg", loopStartTime = 0, masterVol = 1.0 },
  -- The title music and the silence, named by their files as the start-up asks for them.
  ["oboe.ogg"] = { directory = "sound/", fileName = "oboe.ogg", loopStartTime = 0, masterVol = 1.0 },
  ["nobgm.ogg"] = { directory = "sound/", fileName = "nobgm.ogg", loopStartTime = 0, masterVol = 0.0 },
}
