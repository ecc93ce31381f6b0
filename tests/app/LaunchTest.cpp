// lakesong's command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Launch.h"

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

}  // namespace
