#include <gtest/gtest.h>

#include <ctime>
#include <unistd.h>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/Log.h"
#include "platform/System.h"
#include "core/ScriptHost.h"
#include "core/ScriptArguments.h"

namespace {

// Host functions as every host writes them: read the arguments, act, push
// the results.
int hostAdd(lua_State* L) {
  lua_pushnumber(L, argInt(L, 1) + argInt(L, 2));
  return 1;
}

int hostThrow(lua_State* L) {
  std::string owned = "kept alive across the throw";  // must be destroyed, not jumped over
  if (argFlag(L, 1)) throw std::runtime_error("no such chara: " + argString(L, 2));
  lua_pushstring(L, owned.c_str());
  return 1;
}

int hostThrowOther(lua_State*) { throw 42; }

int hostWait(lua_State* L) { return lua_yield(L, 0); }

int hostBig(lua_State* L) {
  const std::string big(200'000, 'y');  // must be destroyed, not jumped over
  lua_pushlstring(L, big.data(), big.size());
  return 1;
}

const LuaFunction kFunctions[] = {
    {"add", hostAdd},
    {"mayThrow", hostThrow},
    {"throwOther", hostThrowOther},
    {"wait", hostWait},
    {"big", hostBig},
};

const LuaConstant kConstants[] = {{"SWORD", 0}, {"NULL_POS", 2147483647}};

class ScriptHost : public ::testing::Test {
 protected:
  void SetUp() override {
    forgetScriptReports();
    registerFunctions(lua, kFunctions);
    registerConstants(lua, kConstants);
  }
  // Compiles `code` as a function and calls it protected.
  bool call(const char* code, int nresults, const ScriptReport& report = {"test.luaの中身が不正です"}) {
    EXPECT_EQ(luaL_loadstring(lua, code), 0);
    return callScript(lua, 0, nresults, report);
  }
  LuaState lua;
  platform::LogCapture log;
};

TEST_F(ScriptHost, RegisteredFunctionsAndConstants) {
  ASSERT_TRUE(call("return add(2.9, -1.9) + SWORD, NULL_POS", 2));
  EXPECT_EQ(lua_tonumber(lua, -2), 1);  // arguments truncated: 2 + -1
  EXPECT_EQ(lua_tonumber(lua, -1), 2147483647);
  lua_settop(lua, 0);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(ScriptHost, ThrowingHostFunctionBecomesAReportedScriptError) {
  ASSERT_FALSE(call("local x = 1\nmayThrow(1, 'ruru')\nreturn 5", 1));
  // The stack is left as it was before the call.
  EXPECT_EQ(lua_gettop(lua), 0);
  ASSERT_EQ(log.lines().size(), 2u);
  const std::string& message = log.lines()[0];
  EXPECT_NE(message.find("mayThrow"), std::string::npos) << message;
  EXPECT_NE(message.find("no such chara: ruru"), std::string::npos) << message;
  EXPECT_NE(message.find(":2:"), std::string::npos) << "the script line is named: " << message;
  EXPECT_EQ(log.lines()[1], "test.luaの中身が不正です");

  // Anything thrown is caught, and the interpreter goes on working.
  log.clear();
  EXPECT_FALSE(call("throwOther()", 0));
  EXPECT_EQ(log.lines().size(), 2u);
  ASSERT_TRUE(call("return mayThrow(0)", 1));
  EXPECT_STREQ(lua_tostring(lua, -1), "kept alive across the throw");
  lua_settop(lua, 0);
}

TEST_F(ScriptHost, FailureLayouts) {
  EXPECT_FALSE(
      call("error('boom', 0)", 0, {"event/a.luaの中身が間違っています", ScriptErrorLayout::LineThenCause}));
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"event/a.luaの中身が間違っています", " 原因: boom"}));
  log.clear();
  // A non-string error value still gives a line.
  EXPECT_FALSE(call("error({})", 0));
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_FALSE(log.lines()[0].empty());
}

// A file runs under the name of the author's script, whatever the game root
// stores it as: Lua's messages give that name and the line.
TEST_F(ScriptHost, RunScriptFile) {
  std::string path = ::testing::TempDir() + "script_host_test.lua";
  const auto write = [&](const std::string& text) { std::ofstream(path, std::ios::binary) << text; };
  write("value = add(40, 2)\nfunction later() return value end\nfunction fails() return nil + 1 end\n");
  EXPECT_TRUE(runScriptFile(lua, path, "event/host.lua", {path + "が読み込めませんでした"}));
  ASSERT_TRUE(call("return later()", 1));
  EXPECT_EQ(resultInt(lua, -1), 42);
  lua_settop(lua, 0);
  EXPECT_FALSE(call("fails()", 0, {"fails"}));
  ASSERT_FALSE(log.lines().empty());
  EXPECT_EQ(log.lines()[0].rfind("event/host.lua:3: attempt to perform arithmetic", 0), 0u) << log.lines()[0];
  log.clear();

  struct Case {
    const char* what;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"a syntax error", "local a = 1\nfunction broken(\n", "event/host.lua:3: <name> or '...' expected near '<eof>'"},
      {"a first line of #! keeps the lines their numbers", "#!/bin/lua\nlocal a = nil + 1\n",
       "event/host.lua:2: attempt to perform arithmetic on a nil value"},
      {"a binary chunk", "\x1bLua\x51\x00\x01\x04", "event/host.lua: binary chunks are not loaded"},
      {"a missing file", "", "cannot open event/host.lua: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    if (c.text.empty())
      std::remove(path.c_str());
    else
      write(c.text);
    EXPECT_FALSE(runScriptFile(lua, path, "event/host.lua", {"GameData/x.ragの中身が間違っています"}));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{c.message, "GameData/x.ragの中身が間違っています"}));
    EXPECT_EQ(lua_gettop(lua), 0);
  }
  std::remove(path.c_str());
}

TEST_F(ScriptHost, ArgumentReaders) {
  // Arguments: 2.7, -2.7, 0.5, "12", nil, {}, "x\0y"
  lua_pushnumber(lua, 2.7);
  lua_pushnumber(lua, -2.7);
  lua_pushnumber(lua, 0.5);
  lua_pushstring(lua, "12");
  lua_pushnil(lua);
  lua_newtable(lua);
  lua_pushlstring(lua, "x\0y", 3);
  lua_pushnumber(lua, 1e300);

  EXPECT_EQ(argInt(lua, 1), 2);
  EXPECT_EQ(argInt(lua, 2), -2);
  EXPECT_FALSE(argFlag(lua, 3));
  EXPECT_TRUE(argFlag(lua, 1));
  EXPECT_EQ(argInt(lua, 4), 12);
  EXPECT_EQ(argNumber(lua, 5), 0);        // nil
  EXPECT_EQ(argNumber(lua, 6), 0);        // table
  EXPECT_EQ(argNumber(lua, 20), 0);       // missing
  EXPECT_EQ(argInt(lua, 8), 2147483647);  // saturates
  EXPECT_EQ(argString(lua, 7), std::string("x\0y", 3));
  EXPECT_EQ(argString(lua, 2), "-2.7");
  EXPECT_EQ(lua_type(lua, 2), LUA_TNUMBER);  // the argument itself is not converted
  EXPECT_EQ(argString(lua, 5), "");
  EXPECT_EQ(argString(lua, 6), "");
  EXPECT_TRUE(argIsTable(lua, 6));
  EXPECT_FALSE(argIsTable(lua, 5));
  EXPECT_EQ(lua_gettop(lua), 8);
  lua_settop(lua, 0);
}

TEST_F(ScriptHost, MeasureReadersHoldWhatTheDrawerAddsTo) {
  const struct {
    double given;
    double measure;
    double factor;
  } cases[] = {
      {12.75, 12.75, 12.75},
      {-3e6, -3e6, -kScriptFactorLimit},
      {2147483648.0, kScriptMeasureLimit, kScriptFactorLimit},
      {-1e308, -kScriptMeasureLimit, -kScriptFactorLimit},
      {HUGE_VAL, kScriptMeasureLimit, kScriptFactorLimit},
      {-HUGE_VAL, -kScriptMeasureLimit, -kScriptFactorLimit},
      {NAN, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    lua_pushnumber(lua, c.given);
    EXPECT_EQ(argMeasure(lua, 1), c.measure);
    EXPECT_EQ(argMeasureInt(lua, 1), static_cast<int>(c.measure));
    EXPECT_EQ(argFactor(lua, 1), c.factor);
    lua_settop(lua, 0);
  }
  // What is not a number reads as 0, as argNumber reads it.
  lua_newtable(lua);
  EXPECT_EQ(argMeasure(lua, 1), 0);
  EXPECT_EQ(argFactor(lua, 2), 0);
  lua_settop(lua, 0);
}

TEST_F(ScriptHost, TableReaders) {
  // A goods table as the shop command receives it, read from the top.
  ASSERT_EQ(luaL_dostring(lua, "return {'herb', 30.9, 4, 'blade', -111, 0; name = 'shop'}"), 0);
  EXPECT_EQ(tableLength(lua, -1), 6);
  EXPECT_EQ(tableString(lua, -1, 1), "herb");
  EXPECT_EQ(tableInt(lua, -1, 2), 30);
  EXPECT_EQ(tableNumber(lua, -1, 2), 30.9);
  EXPECT_EQ(tableInt(lua, -1, 5), -111);
  EXPECT_EQ(tableNumber(lua, -1, 7), 0);  // past the end
  EXPECT_EQ(tableString(lua, -1, 7), "");
  EXPECT_EQ(tableString(lua, -1, "name"), "shop");
  EXPECT_EQ(tableNumber(lua, -1, "none"), 0);
  EXPECT_EQ(lua_gettop(lua), 1);
  lua_pushnumber(lua, 3);
  EXPECT_EQ(tableLength(lua, -1), 0);  // not a table
  EXPECT_EQ(tableString(lua, -1, 1), "");
  lua_settop(lua, 0);
}

TEST_F(ScriptHost, ResultsMeantAsIntegersAreRounded) {
  struct Case {
    double value;
    int result;
  } cases[] = {{2.4, 2}, {2.5, 2}, {3.5, 4}, {2.6, 3}, {-1.5, -2}, {-2.6, -3}, {1e12, 2147483647}};
  for (const Case& c : cases) {
    lua_pushnumber(lua, c.value);
    EXPECT_EQ(resultInt(lua, -1), c.result) << c.value;
    lua_pop(lua, 1);
  }
  lua_pushnumber(lua, std::nan(""));
  EXPECT_EQ(resultInt(lua, -1), 0);
  lua_pushstring(lua, "nope");
  EXPECT_EQ(resultInt(lua, -1), 0);
  lua_settop(lua, 0);
}

TEST_F(ScriptHost, GuardedFunctionsMayYield) {
  // Event commands suspend the script's coroutine from inside a host function.
  lua_State* thread = lua_newthread(lua);
  ASSERT_EQ(luaL_loadstring(thread, "step = 1\nwait()\nstep = 2"), 0);
  EXPECT_EQ(lua_resume(thread, 0), LUA_YIELD);
  lua_getglobal(lua, "step");
  EXPECT_EQ(lua_tonumber(lua, -1), 1);
  lua_pop(lua, 1);
  EXPECT_EQ(lua_resume(thread, 0), 0);
  lua_getglobal(lua, "step");
  EXPECT_EQ(lua_tonumber(lua, -1), 2);
  lua_settop(lua, 0);
}

}  // namespace

// A script that runs away: a loop that never ends (in all its disguises),
// work inside one string call that would take hours, memory without end.
// Each is stopped once and reported like any failing script, and its
// interpreter is then switched off with one line: later calls run nothing
// and write nothing. The budget is the real one where the case needs it (a
// memory case must reach the memory limit first); the loops run under a
// small outer budget, which the call shares, to keep the test quick.
TEST_F(ScriptHost, ARunawayIsStoppedOnceAndSwitchedOffWithOneLine) {
  struct Case {
    const char* what;
    const char* chunk;
    bool memory = false;
  };
  const Case cases[] = {
      {"a loop", "while true do end"},
      {"a loop that catches every stop", "while true do pcall(function() while true do end end) end"},
      {"a loop whose error handler loops too",
       "while true do xpcall(function() while true do end end, function() while true do end end) end"},
      {"a loop in a coroutine", "coroutine.wrap(function() while true do end end)()"},
      {"a pattern that backtracks without end", "string.find(string.rep('a', 40), string.rep('a*', 40) .. 'b')"},
      {"the same in match", "string.match(string.rep('a', 40), string.rep('a-', 40) .. 'b')"},
      {"the same in gmatch", "for w in string.gmatch(string.rep('a', 40), string.rep('a?', 40) .. 'b') do end"},
      {"the same in gsub", "string.gsub(string.rep('a', 40), string.rep('.*', 40) .. 'b', '')"},
      {"balanced parts over a long text", "string.find(string.rep('(', 200000), '%b()')"},
      {"a plain search that almost matches everywhere",
       "string.find(string.rep('a', 4000000), string.rep('a', 100000) .. 'b', 1, true)"},
      {"a string that doubles itself", "local s = 'x' while true do s = s .. s end", true},
      {"a table that grows", "local t = {} for i = 1, 1e9 do t[i] = i end", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    // Each case's stop is its own first report.
    forgetScriptReports();
    LuaState named("loop.lua");
    ASSERT_EQ(luaL_loadstring(named, c.chunk), 0);
    if (c.memory) {
      EXPECT_FALSE(callScript(named, 0, 0, {"loop.luaの中身が不正です"}));
    } else {
      ScriptCallBudget budget(2'000'000);
      EXPECT_FALSE(callScript(named, 0, 0, {"loop.luaの中身が不正です"}));
    }
    ASSERT_EQ(log.lines().size(), 3u) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(log.lines()[1], "loop.luaの中身が不正です");
    if (!c.memory) {
      EXPECT_NE(log.lines()[0].find("instruction budget"), std::string::npos) << log.lines()[0];
      EXPECT_EQ(log.lines()[2], "loop.luaは命令数の上限を超えても終わらないので、以後は呼びません");
    } else if (log.lines()[0].find("time budget") == std::string::npos) {
      EXPECT_NE(log.lines()[0].find("not enough memory"), std::string::npos) << log.lines()[0];
      EXPECT_EQ(log.lines()[2], "loop.luaはメモリの上限を超えたので、以後は呼びません");
    } else {
      // A machine whose page faults are slow: the clock stopped it first.
      EXPECT_EQ(log.lines()[2], "loop.luaは時間の上限を超えても終わらないので、以後は呼びません");
    }
    EXPECT_TRUE(scriptSwitchedOff(named));
    EXPECT_EQ(lua_gettop(named), 0);

    log.clear();
    ASSERT_EQ(luaL_loadstring(named, "ran = true"), 0);
    lua_pushnumber(named, 1);  // an argument, taken away with the function
    EXPECT_FALSE(callScript(named, 1, 0, {"loop.luaの中身が不正です"}));
    EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(lua_gettop(named), 0);
    lua_getglobal(named, "ran");
    EXPECT_TRUE(lua_isnil(named, -1));
    lua_settop(named, 0);
  }
}

// An ordinary error is written (once: core/ScriptReport.h) and leaves the
// interpreter on; so does a stop of a call that shared a budget another call
// ran away with.
TEST_F(ScriptHost, OnlyTheCallThatRanAwayIsSwitchedOff) {
  EXPECT_FALSE(call("error('not yet')", 0));
  EXPECT_FALSE(call("error('not yet')", 0));
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_FALSE(scriptSwitchedOff(lua));
  log.clear();

  // A host function of one interpreter calls into another, as a summoning
  // AI runs the new enemy's load().
  static LuaState* inner = nullptr;
  LuaState innerState("inner.lua");
  inner = &innerState;
  const lua_CFunction callInner = [](lua_State*) -> int {
    lua_getglobal(*inner, "step");
    callScript(*inner, 0, 0, {"inner.luaの中身が不正です"});
    return 0;
  };
  struct Case {
    const char* what;
    const char* inner;
    const char* outer;
    bool innerOff;
    bool outerOff;
  };
  const Case cases[] = {
      // The inner call spends it; the outer is stopped with its lines and
      // stays on.
      {"the inner call loops", "while true do end", "callInner() for i = 1, 1e9 do end", true, false},
      {"the outer call loops after the inner returned", "", "callInner() while true do end", false, true},
      // Many short calls inside a loop: the loop is to blame.
      {"the outer call loops calling the inner", "for i = 1, 5000 do end", "while true do callInner() end", false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LuaState outer("outer.lua");
    innerState = LuaState("inner.lua");
    lua_register(outer, "callInner", callInner);
    ASSERT_EQ(luaL_dostring(innerState, (std::string("function step() ") + c.inner + " end").c_str()), 0);
    ASSERT_EQ(luaL_loadstring(outer, c.outer), 0);
    {
      ScriptCallBudget budget(3'000'000);
      EXPECT_FALSE(callScript(outer, 0, 0, {"outer.luaの中身が不正です"}));
    }
    EXPECT_EQ(scriptSwitchedOff(innerState), c.innerOff);
    EXPECT_EQ(scriptSwitchedOff(outer), c.outerOff);
    EXPECT_EQ(log.contains("inner.luaは命令数の上限"), c.innerOff);
    EXPECT_EQ(log.contains("outer.luaは命令数の上限"), c.outerOff);
    log.clear();
  }
  inner = nullptr;
}

// Calls that fill memory are slow where cores are shared, never runaways:
// they get ten seconds of processor time, so that only memory stops them.
struct RoomyCalls {
  RoomyCalls() { setScriptCallTimeLimitMs(10'000); }
  ~RoomyCalls() { setScriptCallTimeLimitMs(kScriptCallTimeMs); }
  RoomyCalls(const RoomyCalls&) = delete;
  RoomyCalls& operator=(const RoomyCalls&) = delete;
};

// An interpreter keeps its small blocks apart and hands freed ones out again:
// blocks of every size, growing and shrinking across the line between its
// own blocks and the general allocator's, keep their contents through
// collections that free and reuse their neighbours.
TEST_F(ScriptHost, BlocksOfEverySizeKeepTheirContentsThroughReuse) {
  RoomyCalls roomy;
  ASSERT_TRUE(call("local parts = {}\n"
                   "for n = 1, 1500 do parts[n] = string.rep(string.char(65 + n % 26), n) end\n"
                   "local t, grown = {}, {}\n"
                   "for round = 1, 3 do\n"
                   "  for n = 1, 1500 do t[n] = parts[n] .. round end\n"
                   "  for n = 1, 1500, 2 do t[n] = nil end\n"
                   "  for n = 1, 300 do grown[n] = {} for k = 1, n do grown[n][k] = k * round end end\n"
                   "  for n = 1, 300, 3 do grown[n] = nil end\n"
                   "  collectgarbage('collect')\n"
                   "end\n"
                   "local bad = 0\n"
                   "for n = 2, 1500, 2 do if t[n] ~= parts[n] .. 3 then bad = bad + 1 end end\n"
                   "for n = 1, 1500 do\n"
                   "  if #parts[n] ~= n or parts[n]:sub(-1) ~= string.char(65 + n % 26) then bad = bad + 1 end\n"
                   "end\n"
                   "for n = 1, 300 do\n"
                   "  if n % 3 ~= 1 then for k = 1, n do if grown[n][k] ~= k * 3 then bad = bad + 1 end end end\n"
                   "end\n"
                   "return bad",
                   1));
  EXPECT_EQ(lua_tonumber(lua, -1), 0);
  lua_settop(lua, 0);
}

// An interpreter is set up until its first every-frame call has returned:
// then what its set-up left behind is collected (a collector its script
// stopped stays stopped), and what it made while set up can be read through
// before each turn, big blocks that went since included (the address
// sanitizer build sees a read of one).
TEST_F(ScriptHost, TheFirstEveryFrameCallEndsTheSetUpWithACollection) {
  ASSERT_TRUE(call("collectgarbage('stop')\n"
                   "keep = {} for i = 1, 600 do keep[i] = i end\n"
                   "local junk = {} for i = 1, 6 do junk[i] = string.rep('j', 6000) .. i end\n"
                   "function step() return #keep end",
                   0));
  lua.readSetUpMemory();
  const std::size_t setUp = scriptMemoryBytes(lua);
  // A call made once leaves it setting up.
  ASSERT_EQ(callGlobal(lua, "step", 0, 1, {"step"}, ScriptCallKind::Once), ScriptCall::Returned);
  lua_settop(lua, 0);
  EXPECT_EQ(scriptMemoryBytes(lua), setUp);
  ASSERT_EQ(callGlobal(lua, "step", 0, 1, {"step"}), ScriptCall::Returned);
  EXPECT_EQ(resultInt(lua, -1), 600);
  lua_settop(lua, 0);
  const std::size_t collected = scriptMemoryBytes(lua);
  EXPECT_LT(collected + 6 * 6000, setUp) << "the junk went";
  lua.readSetUpMemory();
  // The collector stays stopped: garbage piles up.
  ASSERT_TRUE(call("for i = 1, 3000 do local s = 'more' .. i end", 0));
  EXPECT_GT(scriptMemoryBytes(lua), collected + 3000 * 24);
  EXPECT_TRUE(log.lines().empty());
}

// A script at its memory limit may still call a host function: the
// function's own pushes get a little room past the limit (a memory error
// there would jump over its C++ objects); the script's next allocation past
// the limit fails as before.
TEST_F(ScriptHost, AHostFunctionCalledAtTheMemoryLimitStillAnswers) {
  RoomyCalls roomy;
  // Filled over many short calls (one call may not take long enough to fill
  // it, and each stays far inside a call's processor time even on a
  // machine whose cores are shared); once full, it calls the host function.
  ASSERT_TRUE(call("function grow() return string.rep('z', 200000) end\n"
                   "keep = {}\n"
                   "function fill()\n"
                   "  for i = 1, 8 do\n"
                   "    if not pcall(function() keep[#keep + 1] = string.rep('x', 65536) .. #keep end) then\n"
                   "      return #big()\n"
                   "    end\n"
                   "  end\n"
                   "  return false\n"
                   "end",
                   0));
  double answer = 0;
  for (int i = 0; i < 400 && answer == 0; ++i) {
    lua_getglobal(lua, "fill");
    ASSERT_TRUE(callScript(lua, 0, 1, {"test.luaの中身が不正です"}));
    answer = lua_tonumber(lua, -1);
    lua_settop(lua, 0);
  }
  EXPECT_EQ(answer, 200'000);
  EXPECT_GE(scriptMemoryBytes(lua), kScriptMemoryLimit - (std::size_t{1} << 20));
  lua_getglobal(lua, "grow");
  EXPECT_FALSE(callScript(lua, 0, 1, {"test.luaの中身が不正です"}));
  ASSERT_FALSE(log.lines().empty());
  EXPECT_EQ(log.lines()[0], "not enough memory");
}

TEST_F(ScriptHost, InstructionBudgetCoversCoroutinesAndNestedCalls) {
  // A coroutine made from the interpreter inherits the hook; its resume is
  // held to a budget by the caller.
  lua_State* thread = lua_newthread(lua);
  ASSERT_EQ(luaL_loadstring(thread, "wait() while true do end"), 0);
  {
    ScriptCallBudget budget(200'000);
    EXPECT_EQ(lua_resume(thread, 0), LUA_YIELD);
    EXPECT_EQ(lua_resume(thread, 0), LUA_ERRRUN);
  }
  EXPECT_NE(std::string(lua_tostring(thread, -1)).find("instruction budget"), std::string::npos);
  lua_settop(lua, 0);

  // A call made inside a budget shares it rather than starting a fresh one:
  // the inner loops together exhaust the outer budget.
  {
    ScriptCallBudget outer(500'000);
    int stopped = 0;
    for (int i = 0; i < 100 && stopped == 0; ++i) {
      ASSERT_EQ(luaL_loadstring(lua, "for i = 1, 20000 do end"), 0);
      if (!callScript(lua, 0, 0, {"inner"})) stopped = i + 1;
    }
    EXPECT_GT(stopped, 1);
    EXPECT_LT(stopped, 100);
  }
  // Outside any budget nothing is stopped.
  log.clear();
  ASSERT_EQ(luaL_loadstring(lua, "for i = 1, 300000 do end"), 0);
  EXPECT_EQ(lua_pcall(lua, 0, 0, 0), 0);
}

// A stop leaves the count hook at every instruction for the rest of its call
// (so that pcall cannot hold on to it); the next call puts the cheap rate
// back at its first instruction, or everything the interpreter runs from
// then on would run several times slower.
TEST_F(ScriptHost, AfterAStopTheNextCallCountsAtTheCheapRateAgain) {
  {
    ScriptCallBudget budget(100'000);
    ASSERT_EQ(luaL_loadstring(lua, "while true do pcall(function() while true do end end) end"), 0);
    EXPECT_NE(lua_pcall(lua, 0, 0, 0), 0);
    lua_settop(lua, 0);
    EXPECT_EQ(lua_gethookcount(lua), 1);
  }
  ScriptCallBudget budget;
  ASSERT_EQ(luaL_loadstring(lua, "local n = 0 for i = 1, 100 do n = n + i end return n"), 0);
  ASSERT_EQ(lua_pcall(lua, 0, 1, 0), 0);
  EXPECT_EQ(lua_tonumber(lua, -1), 5050);
  EXPECT_EQ(lua_gethookcount(lua), 10'000);
  lua_settop(lua, 0);
}

// Once the game is told to end, every script call stops at the hook's next
// look (or the string call's next charge) rather than after a whole budget,
// so the loop gets to answer; the stop is no script's fault: no line, and
// nothing is switched off.
TEST_F(ScriptHost, AGameThatIsEndingStopsEveryScriptAtOnceWithoutALine) {
  platform::raiseEndRequest(SIGTERM);
  struct Clear {
    ~Clear() { platform::clearEndRequest(); }
  } clear;
  for (const char* chunk : {"n = 0 while true do n = n + 1 end",
                            "string.find(string.rep('a', 40), string.rep('a*', 40) .. 'b')"}) {
    SCOPED_TRACE(chunk);
    ASSERT_EQ(luaL_loadstring(lua, chunk), 0);
    EXPECT_FALSE(callScript(lua, 0, 0, {"test.luaの中身が不正です"}));
  }
  EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
  EXPECT_FALSE(scriptSwitchedOff(lua));
  lua_getglobal(lua, "n");
  EXPECT_LE(lua_tonumber(lua, -1), 10'000);
  lua_settop(lua, 0);
}

// The end request reaches a script inside one long call of the libraries
// (a pattern whose set is megabytes long walks it at every step) at once,
// whatever budget the call has left.
TEST_F(ScriptHost, TheEndRequestStopsALongLibraryCall) {
  ASSERT_EQ(luaL_loadstring(lua, "string.find(string.rep('c', 4096), '[' .. string.rep('a', 4000000) .. ']')"), 0);
  struct Clear {
    ~Clear() { platform::clearEndRequest(); }
  } clear;
  std::thread signal([] {
    usleep(50'000);
    platform::raiseEndRequest(SIGTERM);
  });
  const auto now = [] {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
  };
  const double start = now();
  {
    // Far more than the call needs: only the request can stop it.
    ScriptCallBudget budget(LONG_MAX / 2);
    EXPECT_FALSE(callScript(lua, 0, 0, {"test.luaの中身が不正です"}));
  }
  const double seconds = now() - start;
  signal.join();
  // The whole call would take minutes.
  EXPECT_LT(seconds, 2.0 * kScriptTimeScale);
  EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
  EXPECT_FALSE(scriptSwitchedOff(lua));
}

namespace {

// A smaller pool for a test, restored after it.
struct SmallPool {
  explicit SmallPool(std::size_t bytes) { setScriptPoolLimit(bytes); }
  ~SmallPool() { setScriptPoolLimit(kScriptPoolLimit); }
};

// Calls fill(n) in `L` until it answers false (refused) or `calls` run out;
// answers whether it was refused.
bool fillUntilRefused(lua_State* L, int pieces, int calls = 80) {
  for (int i = 0; i < calls; ++i) {
    lua_pushnumber(L, pieces);
    if (callGlobal(L, "fill", 1, 1, {"fill.luaの中身が不正です"}, ScriptCallKind::Once) != ScriptCall::Returned)
      return true;
    const bool more = lua_toboolean(L, -1);
    lua_settop(L, 0);
    if (!more) return true;
  }
  return false;
}

constexpr const char* kFiller =
    "keep = {}\n"
    "function fill(n)\n"
    "  for i = 1, n do\n"
    "    if not pcall(function() keep[#keep + 1] = string.rep('x', 500000) .. #keep end) then return false end\n"
    "  end\n"
    "  collectgarbage()\n"
    "  return true\n"
    "end\n"
    "function grow() keep[#keep + 1] = string.rep('y', 500000) .. #keep end\n"
    "crumbs = {}\n"
    "local function crumb() crumbs[#crumbs + 1] = {} end\n"
    "function crumble() while pcall(crumb) do end end\n";

}  // namespace

// However many interpreters there are, together they hold no more than the
// pool. The one that holds much is blamed when the pool is full, switched
// off with one line and emptied, so that the others go on; one that holds
// little and is refused is not.
TEST_F(ScriptHost, InterpretersShareOneMemoryPool) {
  RoomyCalls roomy;
  SmallPool small(std::size_t{16} << 20);
  const std::size_t before = scriptPoolBytes();
  const std::size_t limit = (std::size_t{16} << 20) + (std::size_t{1} << 20);

  // A hog alone: refused at the pool's limit, blamed and emptied.
  {
    LuaState hog("hog.lua");
    ASSERT_EQ(luaL_dostring(hog, kFiller), 0);
    EXPECT_TRUE(fillUntilRefused(hog, 2));
    EXPECT_LE(scriptPoolBytes(), limit);
    lua_getglobal(hog, "grow");
    EXPECT_FALSE(callScript(hog, 0, 0, {"hog.luaの中身が不正です"}));
    EXPECT_TRUE(scriptSwitchedOff(hog));
    EXPECT_EQ(log.lines().back(), "hog.luaはメモリの上限を超えたので、以後は呼びません");
    EXPECT_LT(scriptPoolBytes(), before + (std::size_t{2} << 20)) << "the hog's memory went back";
  }
  log.clear();

  // A hog holding most of the pool and a small script refused because of
  // it: the hog is to blame, the small one goes on.
  LuaState hog("hog.lua");
  LuaState small1("small.lua");
  ASSERT_EQ(luaL_dostring(hog, kFiller), 0);
  ASSERT_EQ(luaL_dostring(small1, kFiller), 0);
  EXPECT_FALSE(fillUntilRefused(hog, 2, 10));
  lua_getglobal(small1, "grow");
  bool refused = false;
  for (int i = 0; i < 16 && !refused; ++i) {
    lua_getglobal(small1, "grow");
    refused = !callScript(small1, 0, 0, {"small.luaの中身が不正です"});
  }
  lua_settop(small1, 0);
  EXPECT_TRUE(refused);
  EXPECT_FALSE(scriptSwitchedOff(small1));
  EXPECT_TRUE(scriptSwitchedOff(hog));
  EXPECT_TRUE(log.contains("hog.luaはメモリの上限を超えたので、以後は呼びません"));
  EXPECT_FALSE(log.contains("small.luaは"));
  lua_getglobal(small1, "grow");
  EXPECT_TRUE(callScript(small1, 0, 0, {"small.luaの中身が不正です"})) << "room again once the hog is emptied";

  // Twenty interpreters that each would take 4 MB: the pool holds.
  std::vector<std::unique_ptr<LuaState>> crowd;
  for (int i = 0; i < 20; ++i) {
    crowd.push_back(std::make_unique<LuaState>("crowd.lua"));
    // Once the pool is full a newcomer may not even load its script.
    if (crowd.back()->get() && luaL_dostring(*crowd.back(), kFiller) == 0) fillUntilRefused(*crowd.back(), 2, 4);
    EXPECT_LE(scriptPoolBytes(), limit);
  }
}

// A frame's every-frame calls share the frame's budget: once it is spent,
// the rest wait for the next frame (one line says so, the first time), and
// no script is blamed; calls that happen once still run.
TEST_F(ScriptHost, AFrameSpentDefersTheRestAndBlamesNoOne) {
  std::vector<std::unique_ptr<LuaState>> scripts;
  for (int i = 0; i < 5; ++i) {
    scripts.push_back(std::make_unique<LuaState>("step.lua"));
    ASSERT_EQ(luaL_dostring(*scripts.back(), "runs = 0 function step() runs = runs + 1 for i = 1, 80000 do end end"),
              0);
  }
  const auto runs = [](lua_State* L) {
    lua_getglobal(L, "runs");
    const int n = static_cast<int>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return n;
  };
  std::vector<ScriptCall> calls;
  {
    // Three steps' worth.
    ScriptFrame frame(240'000);
    for (auto& s : scripts) calls.push_back(callGlobal(*s, "step", 0, 0, {"step.luaの中身が不正です"}));
    EXPECT_TRUE(scriptFrameSpent());
    EXPECT_EQ(callGlobal(*scripts[4], "step", 0, 0, {"step.luaの中身が不正です"}, ScriptCallKind::Once),
              ScriptCall::Returned);
  }
  EXPECT_EQ(calls, (std::vector<ScriptCall>{ScriptCall::Returned, ScriptCall::Returned, ScriptCall::Returned,
                                            ScriptCall::Deferred, ScriptCall::Deferred}));
  EXPECT_EQ(runs(*scripts[3]), 0);
  {
    ScriptFrame next(240'000);
    EXPECT_FALSE(scriptFrameSpent());
    EXPECT_EQ(callGlobal(*scripts[3], "step", 0, 0, {"step.luaの中身が不正です"}), ScriptCall::Returned);
  }
  EXPECT_EQ(runs(*scripts[3]), 1);
  for (auto& s : scripts) EXPECT_FALSE(scriptSwitchedOff(*s));
  // Outside a frame nothing waits.
  EXPECT_EQ(callGlobal(*scripts[4], "step", 0, 0, {"step.luaの中身が不正です"}), ScriptCall::Returned);
  int deferLines = 0;
  for (const std::string& line : log.lines()) deferLines += line.find("次のフレームに回します") != std::string::npos;
  EXPECT_LE(deferLines, 1);
  for (const std::string& line : log.lines()) EXPECT_EQ(line.find("stopped"), std::string::npos) << line;
}

// A host looks its function up in the same protected call as the call
// itself: a metatable on the globals is the script's own failure, reported
// and under the budget; a missing function fails as it always did.
TEST_F(ScriptHost, TheLookUpOfAHostsFunctionIsProtectedAndBudgeted) {
  ASSERT_EQ(luaL_dostring(lua, "setmetatable(_G, {__index = function(t, k) error('no ' .. k, 0) end})"), 0);
  EXPECT_EQ(callGlobal(lua, "cause", 0, 1, {"a.luaの中身が不正です"}), ScriptCall::Failed);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"no cause", "a.luaの中身が不正です"}));
  EXPECT_EQ(lua_gettop(lua), 0);

  log.clear();
  LuaState looping("loop.lua");
  ASSERT_EQ(luaL_dostring(looping, "setmetatable(_G, {__index = function() while true do end end})"), 0);
  lua_pushnumber(looping, 7);
  {
    ScriptCallBudget budget(1'000'000);
    EXPECT_EQ(callGlobal(looping, "step", 1, 4, {"loop.luaの中身が不正です"}), ScriptCall::Failed);
  }
  EXPECT_TRUE(scriptSwitchedOff(looping));
  EXPECT_EQ(lua_gettop(looping), 0);
  EXPECT_EQ(callGlobal(looping, "step", 0, 0, {"loop.luaの中身が不正です"}), ScriptCall::SwitchedOff);

  log.clear();
  LuaState plain("plain.lua");
  lua_pushnumber(plain, 1);
  EXPECT_EQ(callGlobal(plain, "missing", 1, 1, {"plain.luaの中身が不正です"}), ScriptCall::Failed);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"attempt to call a nil value", "plain.luaの中身が不正です"}));
  ASSERT_EQ(luaL_dostring(plain, "function twice(n) return n * 2, 'x' end"), 0);
  const int name = internScriptString(plain, "twice");
  lua_pushnumber(plain, 21);
  ASSERT_EQ(callGlobal(plain, name, 1, 2, {"plain.luaの中身が不正です"}), ScriptCall::Returned);
  EXPECT_EQ(lua_tonumber(plain, 1), 42);
  EXPECT_STREQ(lua_tostring(plain, 2), "x");
}

// Registration sets the globals raw: a metatable the top level put there is
// not asked. An interpreter too full to take its host's functions is
// switched off with one line, not a panic.
TEST_F(ScriptHost, RegistrationIsRawAndSurvivesAFullInterpreter) {
  RoomyCalls roomy;
  LuaState guarded("guarded.lua");
  ASSERT_EQ(luaL_dostring(guarded, "setmetatable(_G, {__newindex = function() while true do end end})"), 0);
  EXPECT_TRUE(registerFunctions(guarded, kFunctions));
  EXPECT_TRUE(registerConstants(guarded, kConstants));
  lua_getglobal(guarded, "add");
  lua_pushnumber(guarded, 2);
  lua_pushnumber(guarded, 3);
  ASSERT_TRUE(callScript(guarded, 2, 1, {"guarded.luaの中身が不正です"}));
  EXPECT_EQ(lua_tonumber(guarded, -1), 5);
  lua_settop(guarded, 0);

  // Full: the game's pool, made small, holds no more.
  SmallPool small(std::size_t{8} << 20);
  LuaState full("full.lua");
  ASSERT_EQ(luaL_dostring(full, kFiller), 0);
  ASSERT_TRUE(fillUntilRefused(full, 2, 200));
  // The last megabyte's crumbs.
  lua_getglobal(full, "crumble");
  ASSERT_TRUE(callScript(full, 0, 0, {"full.luaの中身が不正です"}));
  log.clear();
  const LuaFunction many[] = {{"a1", hostAdd}, {"a2", hostAdd}, {"a3", hostAdd}, {"a4", hostAdd},
                              {"a5", hostAdd}, {"a6", hostAdd}, {"a7", hostAdd}, {"a8", hostAdd}};
  bool registered = true;
  for (int i = 0; i < 200 && registered; ++i) registered = registerFunctions(full, many);
  EXPECT_FALSE(registered);
  EXPECT_TRUE(scriptSwitchedOff(full));
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"full.luaはメモリの上限を超えたので、以後は呼びません"}));
}

// A panic (an error outside every protected call: the game makes none, so
// it is a fault) ends the process at once, with one line: the program's
// destructors do not run under a live game.
TEST(ScriptPanic, EndsTheProcessWithoutDestructors) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Noisy {
    ~Noisy() { std::fputs("destructors ran\n", stderr); }
  };
  EXPECT_EXIT(
      {
        static Noisy noisy;
        LuaState lua("panic.lua");
        lua_pushstring(lua, "boom");
        lua_error(lua);
      },
      ::testing::ExitedWithCode(1), "^$");
}
