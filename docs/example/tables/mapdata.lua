-- The map index: every map in its summary form, read from the maps' own
-- sources so that the two never disagree.
local here = debug.getinfo(1, "S").source:match("^@(.*[/\\])") or "./"
return {
  m_MapData = {
    game_start_map = dofile(here .. "MapData/game_start_map.lua"),
    reeds = dofile(here .. "MapData/reeds.lua"),
  },
}
