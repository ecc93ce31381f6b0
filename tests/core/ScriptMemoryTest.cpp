// The memory of the game's interpreters (core/ScriptMemory.h): blocks kept
// through reuse, the set-up's end, a host function's room at the limit, one
// pool for all of them.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "ScriptHostFixture.h"

namespace {

using namespace scripthosttest;

class InterpreterMemory : public ScriptHostFixture {};

}  // namespace

// An interpreter keeps its small blocks apart and hands freed ones out again:
// blocks of every size, growing and shrinking across the line between its
// own blocks and the general allocator's, keep their contents through
// collections that free and reuse their neighbours.
TEST_F(InterpreterMemory, BlocksOfEverySizeKeepTheirContentsThroughReuse) {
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
// stopped stays stopped).
TEST_F(InterpreterMemory, TheFirstEveryFrameCallEndsTheSetUpWithACollection) {
  ASSERT_TRUE(call("collectgarbage('stop')\n"
                   "keep = {} for i = 1, 600 do keep[i] = i end\n"
                   "local junk = {} for i = 1, 6 do junk[i] = string.rep('j', 6000) .. i end\n"
                   "function step() return #keep end",
                   0));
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
  // The collector stays stopped: garbage piles up.
  ASSERT_TRUE(call("for i = 1, 3000 do local s = 'more' .. i end", 0));
  EXPECT_GT(scriptMemoryBytes(lua), collected + 3000 * 24);
  EXPECT_TRUE(log.lines().empty());
}

// A script at its memory limit may still call a host function: the
// function's own pushes get a little room past the limit (a memory error
// there would jump over its C++ objects); the script's next allocation past
// the limit fails as before.
TEST_F(InterpreterMemory, AHostFunctionCalledAtTheMemoryLimitStillAnswers) {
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

// However many interpreters there are, together they hold no more than the
// pool. The one that holds much is blamed when the pool is full, switched
// off with one line and emptied, so that the others go on; one that holds
// little and is refused is not.
TEST_F(InterpreterMemory, InterpretersShareOneMemoryPool) {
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

// The largest block leaves room for an honest game's big tables: an array
// of 300,000 numbers, 70,000 keys, a text of 5 MB joined. The block's
// bound stands at entries the sandbox's page gives (an array of 2^20
// entries, 2^18 other keys); one past it is refused, and the line that
// switches the script off says which limit it met.
TEST_F(InterpreterMemory, BigTablesFitAndTheBlocksBoundSaysItsName) {
  RoomyCalls roomy;
  struct Case {
    const char* what;
    const char* chunk;
    const char* answer;  // null: refused
  };
  const Case cases[] = {
      {"an array of 300,000 numbers", "local t = {} for i = 1, 300000 do t[i] = i / 2 end return #t", "300000"},
      {"a table of 70,000 keys",
       "local t = {} for i = 1, 70000 do t['k' .. i] = i end local n = 0 for _ in pairs(t) do n = n + 1 end "
       "return n",
       "70000"},
      {"a text of 5 MB joined",
       "local t = {} for i = 1, 50000 do t[i] = string.rep('x', 99) .. i % 10 end return #table.concat(t)",
       "5000000"},
      {"an array of 2^20 entries", "local t = {} for i = 1, 2^20 do t[i] = true end return #t", "1048576"},
      {"an array of one entry more", "local t = {} for i = 1, 2^20 + 1 do t[i] = true end return #t", nullptr},
      {"2^18 keys", "local t = {} for i = 1, 2^18 do t[-i] = i end return t[-1]", "1"},
      {"one key more", "local t = {} for i = 1, 2^18 + 1 do t[-i] = i end return t[-1]", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    forgetScriptReports();
    LuaState big("big.lua");
    ASSERT_EQ(luaL_loadstring(big, c.chunk), 0);
    // A whole call's budget besides the tables' own (the keys' strings
    // cost their blocks).
    ScriptCallBudget budget(4 * kScriptInstructionBudget);
    const bool returned = callScript(big, 0, 1, {"big.luaの中身が不正です"});
    if (c.answer) {
      ASSERT_TRUE(returned) << ::testing::PrintToString(log.lines());
      lua_pushvalue(big, -1);
      EXPECT_STREQ(lua_tostring(big, -1), c.answer);
      EXPECT_FALSE(scriptSwitchedOff(big));
    } else {
      EXPECT_FALSE(returned);
      ASSERT_FALSE(log.lines().empty());
      EXPECT_EQ(log.lines().front(), "not enough memory");
      EXPECT_EQ(log.lines().back(), "big.luaは文字列か表の一つの大きさの上限(16MiB)を超えたので、以後は呼びません");
    }
  }
}
