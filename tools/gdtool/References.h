// What gdtool build checks once every table and script of a game root is
// built: that each name a record gives (or a script's shop lists) is there
// to be found when the game asks for it. A box's item, a map's music, a portal's map, a script or a
// picture that is not there plays silently or wrongly far from where the
// author wrote it; here it is named with the file and the line.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace gdtool {

// The sources of each table built now, by logical name (CP932): the
// table's own file first, then the files it loaded. A table of the root
// built before has none, and is named without a line.
using TableSources = std::map<std::string, std::vector<std::string>>;

// Reads the tables, the map index and the maps of `gameData` as the game
// reads them, and answers one line per name that finds nothing:
// "FILE:LINE: FIELD: what is missing" (UTF-8), in the order of the tables.
// A table the root does not hold (or cannot be read) is not checked
// against: the game's own start says so.
// The goods of a shop a script opens with a list written out in it
// (`C_shop(name, count, {"item", price, KIND, ...})`) are checked against
// the item tables too, in `scripts` (the sources, UTF-8).
std::vector<std::string> checkReferences(const std::filesystem::path& gameData, const TableSources& sources,
                                         const std::vector<std::filesystem::path>& scripts = {});

}  // namespace gdtool
