// lakesong's command line, and the save folder it chooses at start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/Launch.h"
#include "data/GameRoot.h"
#include "data/SaveDataManager.h"
#include "data/Scrambler.h"
#include "data/archive/ArchiveFiles.h"
#include "data/records/GameDataFiles.h"
#include "data/SaveFolder.h"
#include "platform/Encoding.h"
#include "platform/Log.h"

namespace {

using app::GameCommand;
using Action = GameCommand::Action;

TEST(GameCommandLine, OptionsAndTheGameRoot) {
  const struct {
    std::vector<std::string> args;
    Action action;
    std::string root;
    bool windowed, verbose;
  } cases[] = {
      {{}, Action::Play, "", true, false},
      {{"/games/lake"}, Action::Play, "/games/lake", true, false},
      {{"--fullscreen", "root"}, Action::Play, "root", false, false},
      {{"--fullscreen", "--window"}, Action::Play, "", true, false},
      {{"--window", "--fullscreen", "--verbose"}, Action::Play, "", false, true},
      // After "--" a name that starts with a dash is a folder.
      {{"--", "--fullscreen"}, Action::Play, "--fullscreen", true, false},
      {{"-"}, Action::Play, "-", true, false},
      // --version names the game of a root given with it; --help wins.
      {{"root", "--version"}, Action::Version, "root", true, false},
      {{"--version", "--help"}, Action::Help, "", true, false},
  };
  for (const auto& c : cases) {
    GameCommand command;
    EXPECT_EQ(app::parseGameCommand(c.args, command), "") << testing::PrintToString(c.args);
    EXPECT_EQ(command.action, c.action) << testing::PrintToString(c.args);
    EXPECT_EQ(command.root, c.root) << testing::PrintToString(c.args);
    EXPECT_EQ(command.windowed, c.windowed) << testing::PrintToString(c.args);
    EXPECT_EQ(command.verbose, c.verbose) << testing::PrintToString(c.args);
  }
}

TEST(GameCommandLine, ABadCommandLineIsNamed) {
  const struct {
    std::vector<std::string> args;
    std::string why;
  } cases[] = {
      {{"--frob"}, "unknown option --frob (lakesong --help lists the options)"},
      {{"-h"}, "unknown option -h (lakesong --help lists the options)"},
      {{"--verbose=1"}, "unknown option --verbose=1 (lakesong --help lists the options)"},
      // An unknown option beside --help or --version is still an error.
      {{"--frob", "--help"}, "unknown option --frob (lakesong --help lists the options)"},
      {{"--version", "--bogus"}, "unknown option --bogus (lakesong --help lists the options)"},
      {{"--help", "a", "b"}, "one game root only (a and b given)"},
      {{"a", "b"}, "one game root only (a and b given)"},
      {{""}, "the game root is an empty path"},
  };
  for (const auto& c : cases) {
    GameCommand command;
    EXPECT_EQ(app::parseGameCommand(c.args, command), c.why) << testing::PrintToString(c.args);
  }
}

// A game root made the working folder, with XDG_DATA_HOME set; all undone
// when it goes.
class ChosenSaveFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "lakesong-launch-XXXXXX").string();
    work_ = mkdtemp(pattern.data());
    std::filesystem::create_directories(work_ / "lake");
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(work_ / "lake");
    if (const char* x = std::getenv("XDG_DATA_HOME")) xdgBefore_ = x;
  }
  void TearDown() override {
    if (xdgBefore_)
      setenv("XDG_DATA_HOME", xdgBefore_->c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
    SaveDataManager::setSaveFolder("");
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(work_);
  }
  std::filesystem::path userFolder(const std::filesystem::path& xdg) const {
    return xdg / "lakesong" / savefolder::userFolderName(std::filesystem::canonical(work_ / "lake").string());
  }

  std::filesystem::path work_, previous_;
  std::optional<std::string> xdgBefore_;
};

// Marked installed, the root is not written even though it could be; the
// choice and its rule are traced.
TEST_F(ChosenSaveFolder, AMarkedRootSavesInTheUsersFolderAndTheChoiceIsTraced) {
  std::ofstream(savefolder::kInstalledMarker) << "installed";
  setenv("XDG_DATA_HOME", (work_ / "xdg").c_str(), 1);
  platform::LogCapture log;
  platform::VerboseLog verbose;
  EXPECT_EQ(app::chooseSaveFolder(), "");
  const std::string folder = userFolder(work_ / "xdg").string();
  EXPECT_EQ(SaveDataManager::saveFolder(), folder);
  EXPECT_EQ(SaveDataManager::whyNotKept(), "");
  EXPECT_EQ(log.lines(), std::vector<std::string>{platform::utf8ToCp932(
                             "saves: " + folder + " (the game root is marked installed)")});
  EXPECT_FALSE(std::filesystem::exists("SaveData"));
}

// The user's folder cannot be made: the records the root ships are still
// read, from the root, and the reason names the folder.
TEST_F(ChosenSaveFolder, AUserFolderThatCannotBeMadeKeepsNothingAndReadsWhatTheRootShips) {
  std::ofstream(savefolder::kInstalledMarker) << "installed";
  std::filesystem::create_directory("SaveData");
  std::ofstream("SaveData/SaveData") << "shipped records";
  std::ofstream(work_ / "file") << "not a folder";
  setenv("XDG_DATA_HOME", (work_ / "file/xdg").c_str(), 1);
  EXPECT_EQ(app::chooseSaveFolder(), "");
  EXPECT_EQ(SaveDataManager::saveFolder(), "SaveData");
  const std::string why = SaveDataManager::whyNotKept();
  EXPECT_NE(why.find(userFolder(work_ / "file/xdg").string() + "を作成できません"), std::string::npos)
      << platform::cp932ToUtf8(why);
}

// The working folder as the game finds it before it starts: a folder that
// holds no game is told what one holds; a root whose last build failed is
// refused with the build's reason; --version names the game from its data.
TEST_F(ChosenSaveFolder, AFolderThatIsNoGameOrAFailedBuildIsNotPlayed) {
  const std::string noGame = app::checkGameRoot("lake");
  EXPECT_EQ(noGame.rfind("lake holds no game: a game root holds GameData/", 0), 0u) << noGame;
  EXPECT_NE(app::checkGameRoot("").find("the current folder holds no game"), std::string::npos);
  EXPECT_EQ(app::gameVersionLine(""), "");

  std::filesystem::create_directory("GameData");
  EXPECT_EQ(app::checkGameRoot("lake"), "");
  EXPECT_EQ(app::gameVersionLine(""), "");  // a game that gives no name
  // Stored in CP932 (as this file's literals are), shown in UTF-8.
  writeArchiveFile("GameData/" + scrambleResourceName(kGameInfoLogicalName), GameInfo{"池のほとり"});
  const std::string line = "game: " + platform::cp932ToUtf8("池のほとり");
  EXPECT_EQ(app::gameVersionLine(""), line);
  EXPECT_EQ(app::gameVersionLine((work_ / "lake").string()), line);

  std::ofstream(gameroot::kUnbuiltMark) << "gdtool build src lake failed: tables/CharaData.lua:4: oops\n";
  EXPECT_EQ(app::checkGameRoot("lake"),
            "lake is not played: its last build did not succeed (gdtool build src lake failed: "
            "tables/CharaData.lua:4: oops); it plays once gdtool build succeeds");
}

}  // namespace
