-- Taken from the kit as it is.
local here = debug.getinfo(1, "S").source:match("^@(.*[/\\])") or "./"
return dofile(dofile(here .. "_kit.lua") .. "ExpData.lua")
