// A game root as a whole, as the programs see it before a game starts:
// whether a folder holds a game at all, whether its last build failed, and
// the game's name from its own data.
#pragma once

#include <optional>
#include <string>

namespace gameroot {

// The mark `gdtool build` keeps in a root from its start until it
// succeeds. A build that failed or was stopped leaves the root's tables and
// scripts part old, part new, or not there: such a root is not played. The
// mark holds the failed build's reason (UTF-8), one line.
inline constexpr const char* kUnbuiltMark = ".lakesong-unbuilt";

// Whether `root` holds a game: its GameData/ folder, which gdtool builds.
bool holdsGame(const std::string& root);

// The reason in the mark of `root`; nothing when the root is not marked.
std::optional<std::string> failedBuild(const std::string& root);

// Marks `root` unbuilt with `reason`, or removes the mark. Each answers
// what went wrong, or empty.
std::string markUnbuilt(const std::string& root, const std::string& reason);
std::string removeUnbuiltMark(const std::string& root);

// The game's name (CP932) from ROOT/GameData/GameInfo. Empty when the root
// has none; a file there that cannot be read answers empty too, with the
// reason in `error`.
std::string gameTitle(const std::string& root, std::string& error);

// The name shown for a game that gives none: the program's.
inline constexpr const char* kUntitled = "Lakesong";

}  // namespace gameroot
