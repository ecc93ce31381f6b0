// What the tests of the script host's parts (the calls and their guard, the
// budgets, the memory) arrange alike: an interpreter with a few host
// functions as every host writes them, a captured console, and the limits a
// test may loosen or tighten for its own time.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <string>

#include "platform/Log.h"
#include "core/ScriptHost.h"

namespace scripthosttest {

// Host functions as every host writes them: read the arguments, act, push
// the results.
inline int hostAdd(lua_State* L) {
  lua_pushnumber(L, argInt(L, 1) + argInt(L, 2));
  return 1;
}

inline int hostThrow(lua_State* L) {
  std::string owned = "kept alive across the throw";  // must be destroyed, not jumped over
  if (argFlag(L, 1)) throw std::runtime_error("no such chara: " + argString(L, 2));
  lua_pushstring(L, owned.c_str());
  return 1;
}

inline int hostThrowOther(lua_State*) { throw 42; }

inline int hostWait(lua_State* L) { return lua_yield(L, 0); }

inline int hostBig(lua_State* L) {
  const std::string big(200'000, 'y');  // must be destroyed, not jumped over
  lua_pushlstring(L, big.data(), big.size());
  return 1;
}

inline const LuaFunction kFunctions[] = {
    {"add", hostAdd},
    {"mayThrow", hostThrow},
    {"throwOther", hostThrowOther},
    {"wait", hostWait},
    {"big", hostBig},
};

inline const LuaConstant kConstants[] = {{"SWORD", 0}, {"NULL_POS", 2147483647}};

class ScriptHostFixture : public ::testing::Test {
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

// Calls that fill memory are slow where cores are shared, never runaways:
// they get ten seconds of processor time, so that only memory stops them.
struct RoomyCalls {
  RoomyCalls() { setScriptCallTimeLimitMs(10'000); }
  ~RoomyCalls() { setScriptCallTimeLimitMs(kScriptCallTimeMs); }
  RoomyCalls(const RoomyCalls&) = delete;
  RoomyCalls& operator=(const RoomyCalls&) = delete;
};

// A smaller pool for a test, restored after it.
struct SmallPool {
  explicit SmallPool(std::size_t bytes) { setScriptPoolLimit(bytes); }
  ~SmallPool() { setScriptPoolLimit(kScriptPoolLimit); }
  SmallPool(const SmallPool&) = delete;
  SmallPool& operator=(const SmallPool&) = delete;
};

// A script that fills its interpreter: fill(n) keeps n more strings of half
// a megabyte (false once one is refused), grow() keeps one more,
// crumble() keeps empty tables until none fits.
inline constexpr const char* kFiller =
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

// Calls fill(pieces) in `L` until it answers false (refused) or `calls` run
// out; answers whether it was refused.
inline bool fillUntilRefused(lua_State* L, int pieces, int calls = 80) {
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

}  // namespace scripthosttest
