/*
 * Runs setFlag and getFlag from Lua chunks and checks what they answer, store and log, before a
 * game is in play and after slot 1 is put into play. Each test has a fresh interpreter, while the
 * flags live in static save data, so a script's write can be read back through SDM::getFlag. A
 * test that expects flags to be kept calls startGame first.
 */
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "data/DataGameRoot.h"
#include "events/FlagFunctions.h"
#include "platform/Log.h"
#include "core/ScriptHost.h"

namespace {

using SDM = SaveDataManager;

class FlagFunctionsTest : public ::testing::Test {
 protected:
  FlagFunctionsTest() {
    L = luaL_newstate();
    registerFlagFunctions(L);
  }
  ~FlagFunctionsTest() override { lua_close(L); }

  // Runs a chunk and answers its one numeric result (0 when none).
  double run(const std::string& chunk) {
    EXPECT_EQ(luaL_dostring(L, chunk.c_str()), 0) << lua_tostring(L, -1);
    const double result = lua_gettop(L) > 0 ? lua_tonumber(L, -1) : 0;
    // Empties the stack, so the next chunk's result is not mistaken for this one's.
    lua_settop(L, 0);
    return result;
  }

  void startGame() {
    SaveData& slot = SDM::getAllSaveData().saveDatas[1];
    slot.setFlag("met_moki", 2);
    SDM::playData(1, true);
    ASSERT_NE(SDM::getPlayingData(), nullptr);
  }

  DataGameRoot root;
  lua_State* L = nullptr;
};

TEST_F(FlagFunctionsTest, WithoutAGameReadMinusOneAndChangeNothing) {
  platform::LogCapture log;
  EXPECT_EQ(run("return getFlag('met_moki')"), -1);
  run("setFlag('met_moki', 3)");
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"プレイ中のデータが空です。", "プレイ中のデータが空です。"}));
}

TEST_F(FlagFunctionsTest, ReadAndWriteThePlayingData) {
  startGame();
  platform::LogCapture log;
  EXPECT_EQ(run("return getFlag('met_moki')"), 2);
  EXPECT_EQ(run("return getFlag('absent')"), -1);
  run("setFlag('boat', 4.9)");
  // The fraction is cut off, not rounded: 4.9 is kept as 4.
  EXPECT_EQ(SDM::getFlag("boat"), 4);
  run("setFlag('debt', -2)");
  EXPECT_EQ(run("return getFlag('debt')"), -2);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"(注意)フラグdebtの値が負に設定されました"});
}

TEST_F(FlagFunctionsTest, AWrongArgumentCountIsReportedAndTheFlagStillSet) {
  startGame();
  platform::LogCapture log;
  run("setFlag('boat', 7, 'extra')");
  EXPECT_EQ(SDM::getFlag("boat"), 7);
  run("setFlag('oar')");
  // The missing value counts as 0.
  EXPECT_EQ(SDM::getFlag("oar"), 0);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"setFlag()関数の引数の数が間違っています。正：2",
                                                   "setFlag()関数の引数の数が間違っています。正：2"}));
}

}  // namespace
