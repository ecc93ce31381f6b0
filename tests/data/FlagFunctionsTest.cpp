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

}  // namespace
