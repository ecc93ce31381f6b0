#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/Log.h"
#include "core/ScriptHost.h"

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

const LuaFunction kFunctions[] = {
    {"add", hostAdd},
    {"mayThrow", hostThrow},
    {"throwOther", hostThrowOther},
    {"wait", hostWait},
};

const LuaConstant kConstants[] = {{"SWORD", 0}, {"NULL_POS", 2147483647}};

class ScriptHost : public ::testing::Test {
 protected:
  void SetUp() override {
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

TEST_F(ScriptHost, RunScriptFile) {
  std::string path = ::testing::TempDir() + "script_host_test.lua";
  {
    std::ofstream f(path);
    f << "value = add(40, 2)\nfunction later() return value end\n";
  }
  EXPECT_TRUE(runScriptFile(lua, path, {path + "が読み込めませんでした"}));
  ASSERT_TRUE(call("return later()", 1));
  EXPECT_EQ(resultInt(lua, -1), 42);
  lua_settop(lua, 0);

  {
    std::ofstream f(path);
    f << "function broken(\n";
  }
  EXPECT_FALSE(runScriptFile(lua, path, {path + "が読み込めませんでした"}));
  EXPECT_FALSE(runScriptFile(lua, path + ".missing", {"missing"}));
  ASSERT_EQ(log.lines().size(), 4u);
  EXPECT_EQ(log.lines()[1], path + "が読み込めませんでした");
  EXPECT_EQ(log.lines()[3], "missing");
  EXPECT_EQ(lua_gettop(lua), 0);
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

TEST_F(ScriptHost, ScriptThatNeverReturnsIsStoppedAsAScriptError) {
  // The real budget: a loop that never ends is stopped and reported like any
  // failing script, and the interpreter goes on working.
  EXPECT_FALSE(call("while true do end", 0));
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_NE(log.lines()[0].find("instruction budget"), std::string::npos) << log.lines()[0];
  EXPECT_EQ(log.lines()[1], "test.luaの中身が不正です");
  EXPECT_EQ(lua_gettop(lua), 0);
  ASSERT_TRUE(call("return add(1, 2)", 1));
  EXPECT_EQ(lua_tonumber(lua, -1), 3);
  lua_settop(lua, 0);
  log.clear();

  // A script that catches the stop with pcall and loops on is stopped again.
  EXPECT_FALSE(call("while true do pcall(function() while true do end end) end", 0));
  EXPECT_EQ(log.lines().size(), 2u);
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
