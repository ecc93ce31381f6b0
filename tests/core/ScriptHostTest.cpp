// The calls into an interpreter and their guard (core/ScriptHost.h):
// registration, the argument readers, failures reported and the stack left
// as it was, the look-up of a host's function, the panic that remains.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "ScriptHostFixture.h"
#include "core/ScriptArguments.h"

namespace {

using namespace scripthosttest;

using ScriptHost = ScriptHostFixture;

}  // namespace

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
  static const LuaFunction many[] = {{"a1", hostAdd}, {"a2", hostAdd}, {"a3", hostAdd}, {"a4", hostAdd},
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
