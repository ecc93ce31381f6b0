#include "core/Random.h"

#include <cmath>
#include <cstdint>
#include <lua.hpp>

#include "core/Numbers.h"

namespace {

// A 15-bit linear congruential generator (multiplier 214013, increment
// 2531011, the state's bits 16-30): the game's formulas divide its draws by
// 32767, and a seed gives the same sequence on every machine and build.
std::uint32_t state = 1;

int builtinRand() {
  state = state * 214013u + 2531011u;
  return static_cast<int>((state >> 16) & 0x7FFFu);
}

std::function<int()>& injected() {
  static std::function<int()> f;
  return f;
}

// The generator of one interpreter, the upvalue of its two functions.
struct ScriptRandom {
  std::uint32_t state;
};

int scriptRand(lua_State* L) {
  auto* r = static_cast<ScriptRandom*>(lua_touserdata(L, lua_upvalueindex(1)));
  r->state = r->state * 214013u + 2531011u;
  return static_cast<int>((r->state >> 16) & 0x7FFFu);
}

int luaRandom(lua_State* L) {
  // As Lua 5.1's math.random over a generator whose largest value is 32767.
  double r = static_cast<double>(scriptRand(L) % kGameRandMax) / static_cast<double>(kGameRandMax);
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
  // The seed starts both this interpreter's stream and the game's draws: a
  // script is how a game chooses its sequence of damage, drops and spawns.
  const auto seed = static_cast<unsigned>(truncToInt(luaL_checknumber(L, 1)));
  auto* r = static_cast<ScriptRandom*>(lua_touserdata(L, lua_upvalueindex(1)));
  r->state = seed;
  seedGameRand(seed);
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

void installLuaRandom(lua_State* L, unsigned seed) {
  lua_pushliteral(L, "math");
  lua_rawget(L, LUA_GLOBALSINDEX);
  if (!lua_istable(L, -1)) {
    // A state without the math library still gets the two functions.
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushliteral(L, "math");
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
  }
  // Reachable only as the functions' upvalue: no script can touch it.
  auto* r = static_cast<ScriptRandom*>(lua_newuserdata(L, sizeof(ScriptRandom)));
  r->state = seed;
  lua_pushliteral(L, "random");
  lua_pushvalue(L, -2);
  lua_pushcclosure(L, luaRandom, 1);
  lua_rawset(L, -4);
  lua_pushliteral(L, "randomseed");
  lua_pushvalue(L, -2);
  lua_pushcclosure(L, luaRandomSeed, 1);
  lua_rawset(L, -4);
  lua_pop(L, 2);
}

unsigned nextScriptSeed() {
  // splitmix64 over a counter: well spread seeds from consecutive numbers.
  static std::uint64_t counter = 0;
  std::uint64_t z = (counter += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<unsigned>((z ^ (z >> 31)) & 0xFFFFFFFFu);
}
