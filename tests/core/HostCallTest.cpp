// What a host function costs and says (core/ScriptHost.h): its charge
// follows the work it is asked, and what it writes about a script's call is
// said once with the calling script's place, then counted; a script's own
// prints are written as they are, up to a bound a call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptHostFixture.h"
#include "core/ScriptModule.h"

namespace {

using namespace scripthosttest;

int complain(lua_State* L) {
  logLine("complain(): no such chara: " + argString(L, 1));
  return answerNothing(L);
}

int trace(lua_State* L) {
  logTrace("trace(): looked for " + argString(L, 1));
  return answerNothing(L);
}

int countCalls(lua_State* L) {
  lua_getglobal(L, "calls");
  const double calls = lua_tonumber(L, -1);
  lua_pushnumber(L, calls + 1);
  lua_setglobal(L, "calls");
  return answerNothing(L);
}

// A second interpreter a host function calls into, as a summoned enemy's
// script is called by the event that summons it.
LuaState* other = nullptr;
int callOther(lua_State* L) {
  callGlobal(*other, "fails", 0, 0, {"other.luaの中身が不正です"}, ScriptCallKind::Once);
  return answerNothing(L);
}

const LuaFunction kHostCalls[] = {
    {"complain", complain},
    {"trace", trace},
    {"plain", countCalls},
    {"heavy", countCalls, {.call = 100'000}},
    {"text", countCalls, {.perKiB = 8192}},
    {"points", countCalls, {.perEntry = 1000}},
    {"callOther", callOther},
};

class HostCall : public ScriptHostFixture {
 protected:
  void SetUp() override {
    ScriptHostFixture::SetUp();
    registerFunctions(lua, kHostCalls);
  }
  // Runs `code` (the chunk "probe.lua") in an interpreter of its own under
  // a budget of `budget` units; answers the counted calls it made before it
  // ended or was stopped.
  long callsWithin(const std::string& code, long budget = kScriptInstructionBudget) {
    LuaState probe;
    registerFunctions(probe, kFunctions);
    registerFunctions(probe, kHostCalls);
    lua_pushnumber(probe, 0);
    lua_setglobal(probe, "calls");
    EXPECT_EQ(luaL_loadbuffer(probe, code.data(), code.size(), "@probe.lua"), 0);
    {
      ScriptCallBudget outer(budget);
      callScript(probe, 0, 0, {"probe.luaの中身が不正です"});
    }
    lua_getglobal(probe, "calls");
    return static_cast<long>(lua_tonumber(probe, -1));
  }
  // The units a call of `code` (the chunk "units.lua") spends, with what
  // it charges.
  long unitsOf(const std::string& code) {
    LuaState probe;
    registerFunctions(probe, kHostCalls);
    resetLargestScriptCall();
    EXPECT_EQ(luaL_loadbuffer(probe, code.data(), code.size(), "@units.lua"), 0);
    EXPECT_TRUE(callScript(probe, 0, 0, {"units.luaの中身が不正です"}));
    return largestScriptCall().units;
  }
  long linesHolding(const std::string& fragment) const {
    long n = 0;
    for (const std::string& line : log.lines()) n += line.find(fragment) != std::string::npos;
    return n;
  }
};

}  // namespace

TEST_F(HostCall, AComplaintIsSaidOnceWithTheCallersPlaceThenCounted) {
  callsWithin("for i = 1, 5000 do\n  complain('ruru')\nend\ncomplain('ruru')\n");
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"probe.lua:2: complain(): no such chara: ruru",
                                                  "同じエラーがここまでに1000回起きました: "
                                                  "probe.lua:2: complain(): no such chara: ruru",
                                                  "probe.lua:4: complain(): no such chara: ruru"}));
  // A name built in a loop: a few lines for the place, then one that says
  // the rest are counted.
  log.clear();
  callsWithin("for i = 1, 5000 do complain('ruru' .. i) end\n");
  EXPECT_EQ(linesHolding("probe.lua:1: complain(): no such chara: ruru"), kMostMessagesPerReport)
      << ::testing::PrintToString(log.lines());
  EXPECT_EQ(linesHolding("probe.lua:1: ほかのエラーはこれ以上書かずに数えます"), 1);
  EXPECT_LE(log.lines().size(), static_cast<std::size_t>(kMostMessagesPerReport) + 2);
  // The counts are written at the end.
  log.clear();
  writeScriptReportCounts();
  EXPECT_EQ(linesHolding("回起きました"), 2) << ::testing::PrintToString(log.lines());
}

TEST_F(HostCall, OnlyTheHostFunctionsOwnLinesAreComplaints) {
  // A trace is written as it is, every time.
  {
    platform::VerboseLog verbose;
    callsWithin("for i = 1, 3 do trace('ruru') end\n");
  }
  EXPECT_EQ(linesHolding("trace(): looked for ruru"), 3);
  EXPECT_EQ(linesHolding("probe.lua"), 0);
  // A script the host function calls reports its own failure, as its own.
  log.clear();
  LuaState second;
  ASSERT_EQ(luaL_dostring(second, "function fails() error('not here', 0) end"), 0);
  other = &second;
  callsWithin("callOther()\ncallOther()\n");
  other = nullptr;
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"not here", "other.luaの中身が不正です"}));
  // Outside any host function, a line is a line.
  log.clear();
  logLine("the game's own line");
  logLine("the game's own line");
  EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(HostCall, TheChargeFollowsTheWorkAsked) {
  // The units of twenty calls, less those of twenty empty turns of the same
  // loop: what a call costs.
  const auto perCall = [&](const std::string& setUp, const std::string& call) {
    const long loop = unitsOf(setUp + " for i = 1, 20 do local _ = i end");
    return (unitsOf(setUp + " for i = 1, 20 do " + call + " end") - loop) / 20;
  };
  const std::string text8k = "local s = string.rep('x', 8192)";
  const std::string points400 = "local t = {} for i = 1, 400 do t[i] = i end";
  struct Row {
    const char* what;
    long units;
    long least;
    long most;
  };
  const Row rows[] = {
      {"a plain call", perCall("", "plain()"), kHostCallCost, kHostCallCost + 20},
      {"a heavy call", perCall("", "heavy()"), 100'000 + kHostCallCost, 100'000 + kHostCallCost + 20},
      {"a name of 8 KiB, at the default rate", perCall(text8k, "plain(s)"), 2048 + kHostCallCost,
       2048 + kHostCallCost + 20},
      {"a text of 8 KiB, at its own rate", perCall(text8k, "text(s)"), 8 * 8192 + kHostCallCost,
       8 * 8192 + kHostCallCost + 20},
      {"400 points", perCall(points400, "points(t)"), 400'000 + kHostCallCost, 400'000 + kHostCallCost + 20},
  };
  for (const Row& row : rows) {
    EXPECT_GE(row.units, row.least) << row.what;
    EXPECT_LE(row.units, row.most) << row.what;
  }
  // A loop of costly calls is stopped by the count, before their work.
  EXPECT_LE(callsWithin("while true do heavy() end", 1'000'000), 10);
  EXPECT_LE(callsWithin(points400 + " while true do points(t) end", 1'000'000), 3);
}

TEST_F(HostCall, AScriptsPrintsAreWrittenUpToTheirBoundACall) {
  const std::string loop = "for i = 1, 10000 do print('a line of its own, number ' .. i) end\n";
  callsWithin(loop);
  std::size_t bytes = 0;
  for (const std::string& line : log.lines()) bytes += line.size() + 1;
  EXPECT_LE(bytes, kScriptOutputBytesPerCall + 300);
  EXPECT_GE(bytes, kScriptOutputBytesPerCall - 100);
  EXPECT_EQ(linesHolding("バイトを超えたので、その呼び出しの残りは書きません"), 1);
  // The next call prints again; the line that says so is not repeated.
  log.clear();
  callsWithin(loop);
  EXPECT_EQ(linesHolding("number 1"), 1 + 10 + 100);  // 1, 10-19, 100-199
  EXPECT_EQ(linesHolding("バイトを超えたので"), 0);
}
