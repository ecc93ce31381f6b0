// The console lines of failing scripts: once per distinct report, counted
// after, cut to a bounded length, and the place of the running script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ScriptHost.h"
#include "core/ScriptReport.h"
#include "platform/Log.h"

namespace {

using Lines = std::vector<std::string>;

class ScriptReportTest : public ::testing::Test {
 protected:
  void SetUp() override { forgetScriptReports(); }
  void TearDown() override { forgetScriptReports(); }
  platform::LogCapture log;
};

TEST_F(ScriptReportTest, EachReportIsWrittenOnceThenCounted) {
  const ScriptReport cause{"a.luaのcauseの中身が不正です", ScriptErrorLayout::MessageThenLineThenCause};
  for (int i = 0; i < 2500; ++i) reportScriptError(cause, "a.lua:3: boom");
  // Another message of the same callback, the same message of another one:
  // reports of their own.
  reportScriptError(cause, "a.lua:4: bang");
  reportScriptError({"b.luaの中身が不正です"}, "a.lua:3: boom");
  const std::string count1000 = "同じエラーがここまでに1000回起きました: a.luaのcauseの中身が不正です: a.lua:3: boom";
  EXPECT_EQ(log.lines(), (Lines{"a.lua:3: boom", "a.luaのcauseの中身が不正です", " 原因: a.lua:3: boom", count1000,
                                "a.lua:4: bang", "a.luaのcauseの中身が不正です", " 原因: a.lua:4: bang",
                                "a.lua:3: boom", "b.luaの中身が不正です"}));
  log.clear();
  // At the end: what was counted since the last line; nothing twice.
  writeScriptReportCounts();
  writeScriptReportCounts();
  EXPECT_EQ(log.lines(), (Lines{"同じエラーがここまでに2500回起きました: a.luaのcauseの中身が不正です: a.lua:3: boom"}));
}

TEST_F(ScriptReportTest, ACallbackThatFailsDifferentlyEachTimeIsCountedAfterAFew) {
  for (int i = 0; i < 100; ++i) reportScriptError({"c.luaの中身が不正です"}, "c.lua:1: " + std::to_string(i));
  // Two lines for each message written, and one that says the rest are
  // counted.
  ASSERT_EQ(log.lines().size(), 2u * kMostMessagesPerReport + 1);
  EXPECT_EQ(log.lines().back(), "c.luaの中身が不正です: ほかのエラーはこれ以上書かずに数えます");
  log.clear();
  writeScriptReportCounts();
  EXPECT_EQ(log.lines(), (Lines{"同じエラーがここまでに" + std::to_string(100 - kMostMessagesPerReport) +
                                "回起きました: c.luaの中身が不正ですのほかのエラー"}));
}

TEST_F(ScriptReportTest, ManyDifferentReportsFillTheTableAndAreCountedTogether) {
  for (int i = 0; i < 3000; ++i) reportMistake("mistake " + std::to_string(i));
  // Every report past the table's room is counted, not written.
  EXPECT_LT(log.lines().size(), 1100u);
  EXPECT_TRUE(log.contains("エラーの種類が多すぎるので、新しいエラーはこれ以上書かずに数えます"));
  log.clear();
  writeScriptReportCounts();
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].rfind("書かなかったエラーが", 0), 0u) << log.lines()[0];
}

// A message of megabytes costs a few kilobytes of console, the same as a
// short one; a two-byte character is never split.
TEST_F(ScriptReportTest, LongMessagesAreCut) {
  const std::string huge(4 << 20, 'x');
  for (int i = 0; i < 20; ++i) reportScriptError({"d.luaのcauseの中身が不正です", ScriptErrorLayout::MessageThenLineThenCause}, huge);
  ASSERT_EQ(log.lines().size(), 3u);
  for (const std::string& line : log.lines()) EXPECT_LE(line.size(), kMostLogLineBytes);
  EXPECT_EQ(log.lines()[0], std::string(kMostLogLineBytes, 'x'));

  log.clear();
  // "あ" is two bytes: 2049 of them do not fit, 2048 do.
  std::string wide;
  for (int i = 0; i < 2049; ++i) wide += "あ";
  logLine("x" + wide);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].size(), kMostLogLineBytes - 1);
  EXPECT_EQ(cutCp932(wide, 5), "ああ");
  EXPECT_EQ(cutCp932("short", 5), "short");
}

// The place of the Lua function that called a host function: the chunk's
// name (the author's script) and the line.
TEST_F(ScriptReportTest, ThePlaceOfTheRunningScript) {
  LuaState lua("place.lua");
  static std::string seen;
  static const LuaFunction where[] = {{"where", [](lua_State* L) -> int {
                                         seen = atScriptPlace(L, "here");
                                         return 0;
                                       }}};
  ASSERT_TRUE(registerFunctions(lua, where));
  ASSERT_EQ(luaL_loadbuffer(lua, "local a = 1\nwhere()\n", 20, "@event/place.lua"), 0);
  ASSERT_TRUE(callScript(lua, 0, 0, {"place.lua"}));
  EXPECT_EQ(seen, "event/place.lua:2: here");
  // Without a Lua function running, the line alone.
  EXPECT_EQ(atScriptPlace(lua, "here"), "here");
  EXPECT_EQ(atScriptPlace(nullptr, "here"), "here");
}

}  // namespace
