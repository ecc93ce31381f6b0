#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/SaveDataManager.h"
#include "game/GameMain.h"
#include "support/GameRoot.h"
#include "data/FlagFunctions.h"
#include "support/ScriptCases.h"

namespace {

using SDM = SaveDataManager;

const ScriptModule* const kFlagList[] = {&flagFunctions};

class FlagFunctionsTest : public ::testing::Test {
 protected:
  void startGame() {
    SaveData& slot = SDM::getAllSaveData().saveDatas[1];
    slot.setFlag("met_moki", 2);
    gameMain.playData(1, true);
    ASSERT_NE(SDM::getPlayingData(), nullptr);
  }

  ScratchGameRoot root;
};

TEST_F(FlagFunctionsTest, WithoutAGameReadMinusOneAndChangeNothing) {
  const ScriptCase cases[] = {
      {.title = "getFlag",
       .chunk = "return getFlag('met_moki')",
       .results = {"-1"},
       .log = {"プレイ中のデータが空です。"}},
      {.title = "setFlag",
       .chunk = "setFlag('met_moki', 3)",
       .log = {"プレイ中のデータが空です。"},
       .check = [] { EXPECT_EQ(SDM::getPlayingData(), nullptr); }},
  };
  runScriptCases(kFlagList, cases);
}

TEST_F(FlagFunctionsTest, ReadAndWriteThePlayingData) {
  startGame();
  const ScriptCase cases[] = {
      {.title = "a flag of the slot", .chunk = "return getFlag('met_moki')", .results = {"2"}},
      {.title = "an absent flag", .chunk = "return getFlag('absent')", .results = {"-1"}},
      {.title = "the value truncated",
       .chunk = "setFlag('boat', 4.9)",
       .check = [] { EXPECT_EQ(SDM::getFlag("boat"), 4); }},
      {.title = "a negative value is kept with a warning",
       .chunk = "setFlag('debt', -2) return getFlag('debt')",
       .results = {"-2"},
       .log = {"(注意)フラグdebtの値が負に設定されました"}},
  };
  runScriptCases(kFlagList, cases);
}

TEST_F(FlagFunctionsTest, AWrongArgumentCountIsReportedAndTheFlagStillSet) {
  startGame();
  const ScriptCase cases[] = {
      {.title = "three arguments",
       .chunk = "setFlag('boat', 7, 'extra')",
       .log = {"setFlag()関数の引数の数が間違っています。正：2"},
       .check = [] { EXPECT_EQ(SDM::getFlag("boat"), 7); }},
      {.title = "one argument",
       .chunk = "setFlag('oar')",
       .log = {"setFlag()関数の引数の数が間違っています。正：2"},
       .check = [] { EXPECT_EQ(SDM::getFlag("oar"), 0); }},
  };
  runScriptCases(kFlagList, cases);
}

// A flag's name is any name a script may hand the game: a descriptive
// Japanese name is set; past 255 bytes it is refused, and the console names
// the flag and the script's place, once at each place.
TEST_F(FlagFunctionsTest, LongNamesAreSetAndTooLongOnesSaidOnceWhereTheyAreSet) {
  startGame();
  const std::string longest(SDM::kLongestFlagName, 'k');
  std::string shownKana;
  for (int i = 0; i < 32; ++i) shownKana += "か";
  const ScriptCase cases[] = {
      {.title = "thirty-three Japanese characters",
       .chunk = "setFlag('あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむ', 3) "
                "return getFlag('あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむ')",
       .results = {"3"}},
      {.title = "as long as a name may be",
       .chunk = "setFlag(string.rep('k', 255), 4) return getFlag(string.rep('k', 255))",
       .results = {"4"}},
      {.title = "a byte past it, three times at one place, once at another",
       .chunk = "for i = 1, 3 do setFlag(string.rep('か', 127) .. i .. i, 1) end\n"
                "setFlag(string.rep('k', 300), 1)\n"
                "return getFlag(string.rep('か', 127) .. '11'), getFlag(string.rep('k', 300))",
       .results = {"-1", "-1"},
       .log = {"case:1: setFlag: フラグ「" + shownKana + "…」は名前が256バイトで、255バイトを超えるので設定しません",
               "case:2: setFlag: フラグ「" + std::string(64, 'k') +
                   "…」は名前が300バイトで、255バイトを超えるので設定しません"}},
      {.title = "the same places again say nothing",
       .chunk = "setFlag(string.rep('k', 256), 1)\nsetFlag(string.rep('k', 256), 1)",
       .check = [] { EXPECT_EQ(SDM::getFlag(std::string(256, 'k')), -1); }},
  };
  runScriptCases(kFlagList, cases);
  EXPECT_EQ(SDM::getFlag(longest), 4);
}

// What a play's flags leave in the save is bounded by their number and by
// their names' bytes together: long names reach the bytes' bound, short
// ones the count's, each said once while it is full. A name held already
// is set still; the game's own flags are never refused.
TEST_F(FlagFunctionsTest, APlaysFlagNamesAreBoundedInBytesAndInNumber) {
  startGame();
  platform::LogCapture log;
  const auto name = [](std::size_t i, std::size_t bytes) {
    std::string n = "f" + std::to_string(i) + "_";
    n.resize(bytes, 'x');
    return n;
  };
  std::size_t made = 0;
  while (SDM::setFlag(name(made, 255), 1) == SDM::FlagSet::Set) ++made;
  EXPECT_EQ(made, (SDM::kMostFlagNameBytes - 8) / 255);
  EXPECT_EQ(SDM::setFlag(name(made + 1, 255), 1), SDM::FlagSet::Full);
  // A name that still fits whole.
  EXPECT_EQ(SDM::setFlag("g", 1), SDM::FlagSet::Set);
  EXPECT_EQ(SDM::setFlag(name(0, 255), 7), SDM::FlagSet::Set);
  EXPECT_EQ(SDM::getFlag(name(0, 255)), 7);
  SDM::setGameFlag("_box:" + std::string(300, 'b'), 2);
  EXPECT_EQ(SDM::getFlag("_box:" + std::string(300, 'b')), 2);
  std::size_t bytes = 0;
  for (const auto& entry : SDM::getPlayingData()->flagData.flags) bytes += entry.first.size();
  EXPECT_LE(bytes, SDM::kMostFlagNameBytes + 305);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"flags: the play's flag names hold 1048576 bytes; new names are not set"}));
}

}  // namespace
