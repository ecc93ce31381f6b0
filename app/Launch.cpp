#include "app/Launch.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>

#include "core/CommandLine.h"
#include "data/GameRoot.h"
#include "data/SaveDataManager.h"
#include "data/SaveFolder.h"
#include "platform/Encoding.h"
#include "platform/Log.h"

namespace app {

std::string versionLine(const std::string& program) { return cli::versionLine(program); }

int badCommandLine(const std::string& program, const std::string& why) {
  std::cerr << program << ": " << why << std::endl;
  return kBadCommandLine;
}

std::string unknownOption(const std::string& program, const std::string& option) {
  return "unknown option " + option + " (" + program + " --help lists the options)";
}

std::string parseGameCommand(const std::vector<std::string>& args, GameCommand& out) {
  bool optionsEnd = false;
  bool rootGiven = false;
  for (const std::string& a : args) {
    const bool option = !optionsEnd && a.size() > 1 && a[0] == '-';
    if (option && a == "--") {
      optionsEnd = true;
    } else if (option && a == "--help") {
      out.action = GameCommand::Action::Help;
    } else if (option && a == "--version") {
      // --help wins over --version, whatever their order.
      if (out.action != GameCommand::Action::Help) out.action = GameCommand::Action::Version;
    } else if (option && a == "--fullscreen") {
      out.windowed = false;
    } else if (option && a == "--window") {
      out.windowed = true;
    } else if (option && a == "--verbose") {
      out.verbose = true;
    } else if (option) {
      return unknownOption("lakesong", a);
    } else if (rootGiven) {
      return "one game root only (" + out.root + " and " + a + " given)";
    } else {
      out.root = a;
      rootGiven = true;
    }
  }
  if (rootGiven && out.root.empty()) return "the game root is an empty path";
  return {};
}

std::string gameUsage() {
  return "Usage: lakesong [OPTIONS] [GAME_ROOT]\n"
         "Plays the game whose data is in the folder GAME_ROOT (the current folder\n"
         "when none is given): GameData/ (its tables, maps and scripts, built by\n"
         "gdtool build), image/, sound/ and font/.\n"
         "\n"
         "Options:\n"
         "  --fullscreen  start in full screen (this run only)\n"
         "  --window      start in a window (the default)\n"
         "  --verbose     also write the developer traces (the companion's path\n"
         "                search, map loading, enemies' hit points) to standard output\n"
         "  --help        show this help and exit\n"
         "  --version     show the version, and the name of the game in GAME_ROOT,\n"
         "                and exit\n"
         "\n"
         "Saves (every record with its settings) go to GAME_ROOT/SaveData when the\n"
         "game root can be written and is not marked installed, else to\n"
         "$XDG_DATA_HOME/lakesong/NAME-HASH (~/.local/share/lakesong/NAME-HASH when\n"
         "XDG_DATA_HOME is not set), one folder for each game root, where they\n"
         "then stay. Without a folder that can keep them the game plays on\n"
         "without keeping records, and says so.\n"
         "Exit status: 0 when the game is quit, 1 when it cannot start, GAME_ROOT\n"
         "holds no game or one whose last build failed, or its data cannot be read,\n"
         "2 for a bad command line.\n";
}

std::string checkGameRoot(const std::string& shownRoot) {
  const std::string shown = shownRoot.empty() ? "the current folder" : shownRoot;
  if (const std::optional<std::string> failed = gameroot::failedBuild("")) {
    return shown + " is not played: its last build did not succeed (" + *failed +
           "); it plays once gdtool build succeeds";
  }
  if (!gameroot::holdsGame("")) {
    return shown +
           " holds no game: a game root holds GameData/ (the tables, maps and scripts gdtool build makes) and "
           "the image/, sound/ and font/ they name (lakesong --help)";
  }
  return {};
}

std::string gameVersionLine(const std::string& root) {
  if (!gameroot::holdsGame(root)) return {};
  std::string error;
  const std::string title = gameroot::gameTitle(root, error);
  return title.empty() ? std::string() : "game: " + platform::cp932ToUtf8(title);
}

std::string enterGameRoot(const std::string& root) {
  if (!root.empty() && ::chdir(root.c_str()) != 0)
    return "cannot enter the game root " + root + ": " + std::strerror(errno);
  return {};
}

std::string chooseSaveFolder() {
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  if (ec) return "cannot read the current folder: " + ec.message();
  const savefolder::Choice choice = savefolder::choose(here.string(), savefolder::currentEnvironment());
  const std::string whyNotKept = choice.cannotKeep.empty() ? savefolder::prepare(choice) : choice.cannotKeep;
  std::string readFrom = choice.folder;
  // A user folder that could not be made: the records the root ships are
  // still there to play, and nothing is written anywhere.
  if (!whyNotKept.empty() && choice.inUserData && !std::filesystem::exists(choice.folder, ec)) readFrom = {};
  SaveDataManager::setSaveFolder(readFrom, whyNotKept);
  logTrace(platform::utf8ToCp932("saves: " + choice.folder + " (" + choice.why + ")"));
  return {};
}

}  // namespace app
