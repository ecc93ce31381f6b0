-- Where the interface kit's tables are: the demo's sources, which hold the
-- pictures, fonts, sounds and constants every game's interface needs. In
-- this repository they are demo/tables; a game of your own points this at
-- its copy of them.
local here = debug.getinfo(1, "S").source:match("^@(.*[/\\])") or "./"
return here .. "../../../demo/tables/"
