// table.sort, ported from the table library of the Lua 5.1.5 release
// (src/ltablib.c, revision 1.38.1.3): its quicksort (auxsort, here
// sortRange; sort_comp, here sortLess; set2, here setTwo) comparison for
// comparison, so that the order it leaves equal elements in, what an order
// function is asked and the "invalid order function for sorting" errors are
// Lua's own.
//
// Where it departs from ltablib.c:
// - Charged: every comparison counts kUnitsPerComparison against the
//   running call's budget (core/ScriptBudget.h), in batches; Lua's own
//   sorts inside one C call, where the count hook sees only the order
//   function's own instructions (none at all without one).
// - The length is held to the int range where ltablib.c casts it, and the
//   middle element is found as lo + (up - lo) / 2 where ltablib.c adds the
//   bounds, which overflows near the top of the range (the same element
//   otherwise).
//
// A lua_CFunction: it raises errors with longjmp, so nothing in it may own
// a C++ object with a destructor.
#include "core/LuaPorts.h"

#include <algorithm>
#include <climits>
#include <cstddef>

#include "core/ScriptBudget.h"

namespace luasort {
namespace {

// A comparison costs this many units: about what the same time costs in Lua
// instructions, as the other rates of the libraries' work
// (bench/bench_script_work.cpp measures them).
constexpr long kUnitsPerComparison = 16;

struct SortRun {
  lua_State* L;
  ScriptWorkMeter meter;
};

bool sortLess(SortRun& run, int a, int b) {
  lua_State* L = run.L;
  run.meter.spend(kUnitsPerComparison);
  if (!lua_isnil(L, 2)) {
    lua_pushvalue(L, 2);
    lua_pushvalue(L, a - 1);
    lua_pushvalue(L, b - 2);
    lua_call(L, 2, 1);
    const bool less = lua_toboolean(L, -1);
    lua_pop(L, 1);
    return less;
  }
  return lua_lessthan(L, a, b);
}

void setTwo(lua_State* L, int i, int j) {
  lua_rawseti(L, 1, i);
  lua_rawseti(L, 1, j);
}

void sortRange(SortRun& run, int lo, int up) {
  lua_State* L = run.L;
  while (lo < up) {
    // Order a[lo], a[(lo+up)/2] and a[up].
    lua_rawgeti(L, 1, lo);
    lua_rawgeti(L, 1, up);
    if (sortLess(run, -1, -2))
      setTwo(L, lo, up);
    else
      lua_pop(L, 2);
    if (up - lo == 1) break;
    int i = lo + (up - lo) / 2;
    lua_rawgeti(L, 1, i);
    lua_rawgeti(L, 1, lo);
    if (sortLess(run, -2, -1)) {
      setTwo(L, i, lo);
    } else {
      lua_pop(L, 1);
      lua_rawgeti(L, 1, up);
      if (sortLess(run, -1, -2))
        setTwo(L, i, up);
      else
        lua_pop(L, 2);
    }
    if (up - lo == 2) break;
    // The pivot goes to a[up-1].
    lua_rawgeti(L, 1, i);
    lua_pushvalue(L, -1);
    lua_rawgeti(L, 1, up - 1);
    setTwo(L, i, up - 1);
    i = lo;
    int j = up - 1;
    for (;;) {
      while (lua_rawgeti(L, 1, ++i), sortLess(run, -1, -2)) {
        if (i > up) luaL_error(L, "invalid order function for sorting");
        lua_pop(L, 1);
      }
      while (lua_rawgeti(L, 1, --j), sortLess(run, -3, -1)) {
        if (j < lo) luaL_error(L, "invalid order function for sorting");
        lua_pop(L, 1);
      }
      if (j < i) {
        lua_pop(L, 3);
        break;
      }
      setTwo(L, i, j);
    }
    lua_rawgeti(L, 1, up - 1);
    lua_rawgeti(L, 1, i);
    setTwo(L, up - 1, i);
    // The smaller part recursively, the larger one in this loop.
    if (i - lo < up - i) {
      j = lo;
      i = i - 1;
      lo = i + 2;
    } else {
      j = i + 1;
      i = up;
      up = j - 2;
    }
    sortRange(run, j, i);
  }
}

int sortCharged(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  const int n = static_cast<int>(std::min<std::size_t>(lua_objlen(L, 1), INT_MAX - 1));
  luaL_checkstack(L, 40, "");
  if (!lua_isnoneornil(L, 2)) luaL_checktype(L, 2, LUA_TFUNCTION);
  lua_settop(L, 2);
  SortRun run{L, ScriptWorkMeter{L}};
  sortRange(run, 1, n);
  run.meter.settle();
  return 0;
}

}  // namespace
}  // namespace luasort

int luaTableSort(lua_State* L) { return luasort::sortCharged(L); }
