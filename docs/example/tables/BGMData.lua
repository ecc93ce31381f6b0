-- Music: the kit's (the title's, the silence) and the pond's own tune.
local here = debug.getinfo(1, "S").source:match("^@(.*[/\\])") or "./"
local music = dofile(dofile(here .. "_kit.lua") .. "BGMData.lua")
music.pond = { directory = "sound/bgm/", fileName = "pond.ogg", loopStartTime = 0, masterVol = 0.8 }
return music
