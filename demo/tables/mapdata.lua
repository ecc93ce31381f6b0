-- The map index: every map in its summary form, taken from the map sources
-- themselves (only the summary fields are read from them).
local dir = debug.getinfo(1, "S").source:match("^@(.*[/\\])") or "./"
local maps = {}
for _, name in ipairs({ "game_start_map", "cunya_bedroom", "lakeside_village", "lake_shrine", "bodies_test" }) do
  maps[name] = dofile(dir .. "MapData/" .. name .. ".lua")
end
return { m_MapData = maps }
