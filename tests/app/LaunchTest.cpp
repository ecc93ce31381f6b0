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
#include "data/SaveDataManager.h"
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
      // --help and --version answer as they come, whatever follows.
      {{"--help", "--frob"}, Action::Help, "", true, false},
      {{"root", "--version", "more", "roots"}, Action::Version, "root", true, false},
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
      // An unknown option before --help is still an error.
      {{"--frob", "--help"}, "unknown option --frob (lakesong --help lists the options)"},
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

}  // namespace
