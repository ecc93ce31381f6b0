// Stored names of the files the game reads itself under "GameData/": the
// logical relative path (a table name, "mapdata", "MapData/" + map name, a
// script path) with each letter and digit rotated within its class by an
// amount that depends on the name's length, and '/' and '@' swapped. The
// same function names the files when the data are built.
#pragma once

#include <string>

// Same length as `name`; every other byte is copied.
std::string scrambleResourceName(const std::string& name);
