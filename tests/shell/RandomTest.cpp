#include <gtest/gtest.h>

#include <vector>

#include "core/Random.h"
#include "core/ScriptHost.h"

namespace {

// Resets the source around each test so none leaks into the next.
class Random : public ::testing::Test {
 protected:
  void SetUp() override {
    resetRandomSource();
    seedGameRand(1);
  }
  void TearDown() override {
    resetRandomSource();
    seedGameRand(1);
  }
  static void inject(int v) {
    setRandomSource([v] { return v; });
  }
  static double luaNumber(lua_State* L, const char* expr) {
    std::string code = std::string("return ") + expr;
    if (luaL_dostring(L, code.c_str()) != 0) {
      ADD_FAILURE() << lua_tostring(L, -1);
      lua_pop(L, 1);
      return -1;
    }
    double v = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return v;
  }
};

TEST_F(Random, BuiltInSequenceStartsAsSeededWithOne) {
  std::vector<int> got;
  for (int i = 0; i < 5; ++i) got.push_back(gameRand());
  EXPECT_EQ(got, (std::vector<int>{41, 18467, 6334, 26500, 19169}));
  seedGameRand(1);
  EXPECT_EQ(gameRand(), 41);
}

TEST_F(Random, ScriptsShareTheGameSource) {
  LuaState lua;
  // math.randomseed seeds the game's numbers.
  seedGameRand(12345);
  int expected = gameRand();
  luaNumber(lua, "(function() math.randomseed(12345) return 0 end)()");
  EXPECT_EQ(gameRand(), expected);

  // math.random draws from the same sequence.
  seedGameRand(1);
  EXPECT_DOUBLE_EQ(luaNumber(lua, "math.random()"), 41.0 / 32767.0);
  EXPECT_EQ(gameRand(), 18467);
}

TEST_F(Random, LuaRandomFormsOverAnInjectedSource) {
  LuaState lua;
  struct Case {
    int drawn;
    const char* expr;
    double value;
  } cases[] = {
      {32767, "math.random()", 0.0},  // 32767 % 32767
      {32766, "math.random()", 32766.0 / 32767.0},
      {0, "math.random(6)", 1},
      {32766, "math.random(6)", 6},
      {16384, "math.random(6)", 4},
      {0, "math.random(-2, 2)", -2},
      {32766, "math.random(-2, 2)", 2},
      {32766, "math.random(7, 7)", 7},
  };
  for (const Case& c : cases) {
    inject(c.drawn);
    EXPECT_DOUBLE_EQ(luaNumber(lua, c.expr), c.value) << c.expr << " drawing " << c.drawn;
  }
  // Bad intervals are script errors, not crashes.
  for (const char* bad :
       {"return math.random(0)", "return math.random(3, 2)", "return math.random(1, 2, 3)"}) {
    EXPECT_NE(luaL_dostring(lua, bad), 0) << bad;
    lua_settop(lua, 0);
  }
}

TEST_F(Random, ChanceAndRange) {
  inject(0);
  EXPECT_TRUE(randomChance(0.0));
  EXPECT_DOUBLE_EQ(randomRange(-4, 6), -4);
  inject(1);
  EXPECT_FALSE(randomChance(0.0));
  inject(32767);
  EXPECT_TRUE(randomChance(1.0));
  EXPECT_FALSE(randomChance(0.9999));
  EXPECT_DOUBLE_EQ(randomRange(-4, 6), 6);
  // Injected values outside the range are clamped into it.
  inject(40000);
  EXPECT_EQ(gameRand(), 32767);
  inject(-3);
  EXPECT_EQ(gameRand(), 0);
}

}  // namespace
