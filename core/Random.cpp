#include "core/Random.h"

#include <cmath>
#include <cstdint>
#include <lua.hpp>

#include "core/Numbers.h"

namespace {

// The classic 15-bit linear congruential generator of the runtime the game
// was balanced on, so a seeded script sees the sequence it was written for.
std::uint32_t state = 1;

int builtinRand() {
  state = state * 214013u + 2531011u;
  return static_cast<int>((state >> 16) & 0x7FFFu);
}

std::function<int()>& injected() {
  static std::function<int()> f;
  return f;
}

int luaRandom(lua_State* L) {
  // As Lua 5.1's math.random over a generator whose largest value is 32767.
  double r = static_cast<double>(gameRand() % kGameRandMax) / static_cast<double>(kGameRandMax);
  switch (lua_gettop(L)) {
    case 0:
      lua_pushnumber(L, r);
      break;
    case 1: {
      int u = truncToInt(luaL_checknumber(L, 1));
      luaL_argcheck(L, 1 <= u, 1, "interval is empty");
      lua_pushnumber(L, std::floor(r * u) + 1);
      break;
    }
    case 2: {
      int l = truncToInt(luaL_checknumber(L, 1));
      int u = truncToInt(luaL_checknumber(L, 2));
      luaL_argcheck(L, l <= u, 2, "interval is empty");
      // In doubles: u - l + 1 may not fit an int.
      lua_pushnumber(L, std::floor(r * (static_cast<double>(u) - l + 1)) + l);
      break;
    }
    default:
      return luaL_error(L, "wrong number of arguments");
  }
  return 1;
}

int luaRandomSeed(lua_State* L) {
  // Lua 5.1 converts the seed to an int first; a negative seed keeps its bits.
  seedGameRand(static_cast<unsigned>(truncToInt(luaL_checknumber(L, 1))));
  return 0;
}

}  // namespace

int gameRand() {
  auto& f = injected();
  if (!f) return builtinRand();
  int v = f();
  return v < 0 ? 0 : (v > kGameRandMax ? kGameRandMax : v);
}

void seedGameRand(unsigned seed) { state = seed; }

void setRandomSource(std::function<int()> source) { injected() = std::move(source); }

void resetRandomSource() { injected() = nullptr; }

bool randomChance(double p) { return p >= static_cast<double>(gameRand()) / kGameRandMax; }

double randomRange(double a, double b) {
  return static_cast<double>(gameRand()) / kGameRandMax * (b - a) + a;
}

void installLuaRandom(lua_State* L) {
  lua_getglobal(L, "math");
  if (!lua_istable(L, -1)) {
    // A state without the math library still gets the two functions.
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setglobal(L, "math");
  }
  lua_pushcfunction(L, luaRandom);
  lua_setfield(L, -2, "random");
  lua_pushcfunction(L, luaRandomSeed);
  lua_setfield(L, -2, "randomseed");
  lua_pop(L, 1);
}
