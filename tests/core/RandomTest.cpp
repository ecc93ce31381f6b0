#include <gtest/gtest.h>

#include <string>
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

// A script's math.randomseed seeds the game's draws as well as its own
// stream; math.random draws only from the interpreter's own generator, so
// neither a script's draws nor another script's move the game's sequence.
TEST_F(Random, ScriptSeedsTheGameEachInterpreterDrawsItsOwn) {
  LuaState a;
  LuaState b;
  luaNumber(a, "(function() math.randomseed(7) return 0 end)()");
  for (int i = 0; i < 5; ++i) luaNumber(a, "math.random()");
  for (int i = 0; i < 3; ++i) luaNumber(b, "math.random()");
  std::vector<int> got;
  for (int i = 0; i < 5; ++i) got.push_back(gameRand());
  EXPECT_EQ(got, (std::vector<int>{61, 17422, 15215, 7040, 15521}));
  // A negative seed keeps its bits, as Lua 5.1 converts it.
  seedGameRand(0xFFFFFFFFu);
  const int expected = gameRand();
  luaNumber(a, "(function() math.randomseed(-1) return 0 end)()");
  EXPECT_EQ(gameRand(), expected);

  // Seeded alike, two interpreters draw alike, each from its own sequence:
  // b's draws in between do not move a's, nor do the game's.
  luaNumber(a, "(function() math.randomseed(7) return 0 end)()");
  luaNumber(b, "(function() math.randomseed(7) return 0 end)()");
  const double first = luaNumber(a, "math.random()");
  luaNumber(b, "math.random()");
  luaNumber(b, "math.random()");
  gameRand();
  EXPECT_EQ(luaNumber(b, "math.random()"), luaNumber(a, "(function() math.random() return math.random() end)()"));
  EXPECT_NE(first, -1);

  // Unseeded, two interpreters made one after the other draw differently.
  LuaState c;
  LuaState d;
  std::vector<double> fromC, fromD;
  for (int i = 0; i < 4; ++i) {
    fromC.push_back(luaNumber(c, "math.random()"));
    fromD.push_back(luaNumber(d, "math.random()"));
  }
  EXPECT_NE(fromC, fromD);
  // An injected game source does not reach them either.
  inject(0);
  EXPECT_NE(luaNumber(c, "math.random(1000000)"), 1);
}

// math.random answers as Lua 5.1's own over a generator whose largest value
// is 32767, from the same 15-bit generator as the game's: a script seeded
// with s sees what the game's source seeded with s gives.
TEST_F(Random, LuaRandomFormsOverTheClassicGenerator) {
  LuaState lua;
  // The seed whose first draw is `drawn`.
  const auto seedFor = [](int drawn) {
    for (unsigned seed = 0;; ++seed) {
      seedGameRand(seed);
      if (gameRand() == drawn) return seed;
    }
  };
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
    const std::string seeded = "(function() math.randomseed(" + std::to_string(seedFor(c.drawn)) + ") return " +
                               c.expr + " end)()";
    EXPECT_DOUBLE_EQ(luaNumber(lua, seeded.c_str()), c.value) << c.expr << " drawing " << c.drawn;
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
