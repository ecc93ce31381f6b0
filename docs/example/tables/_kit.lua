-- Where the kit's tables are. The kit is the demo game's sources, whose
-- pictures, fonts, sounds and constants every game's interface needs; a
-- game keeps its own copy of it in kit/ beside tables/ (copied from the
-- installed share/lakesong/kit; in the repository docs/example/kit is a
-- link to demo/).
local here = debug.getinfo(1, "S").source:match("^@(.*[/\\])") or "./"
return here .. "../kit/tables/"
