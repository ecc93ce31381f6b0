// What the game and the automated runs share of their start: the command
// line's error line and status, the version line, lakesong's own options,
// and entering the game root with the folder its saves go to.
#pragma once

#include <string>
#include <vector>

namespace app {

// The exit status of a bad command line (an unknown option, a bad value, a
// game root that cannot be entered): nothing was started.
inline constexpr int kBadCommandLine = 2;

// "PROGRAM VERSION", for --version.
std::string versionLine(const std::string& program);

// Writes "PROGRAM: WHY" as one line on standard error; answers
// kBadCommandLine.
int badCommandLine(const std::string& program, const std::string& why);

// What an unknown option is told: its name and where the options are.
std::string unknownOption(const std::string& program, const std::string& option);

// lakesong [OPTIONS] [GAME_ROOT]
struct GameCommand {
  enum class Action { Play, Help, Version };
  Action action = Action::Play;
  std::string root;  // empty: the current folder
  bool windowed = true;
  bool verbose = false;
};

// Reads lakesong's arguments (without the program's name) into `out`, in
// order: every argument is read, so that a wrong one beside --help or
// --version is refused too; the later of --fullscreen and --window wins,
// "--" ends the options. Answers what is wrong, or empty.
std::string parseGameCommand(const std::vector<std::string>& args, GameCommand& out);

// lakesong --help.
std::string gameUsage();

// Makes `root` the working folder (empty: stays in the current one).
// Answers what went wrong (in the locale's encoding), or empty.
std::string enterGameRoot(const std::string& root);

// What keeps the working folder (the game root, `shownRoot` as the command
// line named it; empty: the current folder) from being played: it holds
// no game (its line says what a game root holds), or its last
// `gdtool build` failed (data/GameRoot.h). Empty when it can be played.
std::string checkGameRoot(const std::string& shownRoot);

// The --version line of the game in `root` (empty: the current folder):
// "game: NAME" (UTF-8), or empty when the folder holds no game that names
// itself.
std::string gameVersionLine(const std::string& root);

// Chooses the folder the working folder's game keeps its saves in
// (data/SaveFolder.h), copying the records a read-only root ships into a
// new user folder, and traces the choice. A folder that cannot keep them
// lets the game play without records (SaveDataManager says why). Answers
// what went wrong (the current folder cannot be read), or empty.
std::string chooseSaveFolder();

}  // namespace app
