#include "core/ScriptLibraries.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>
#include <vector>

#include "core/LuaPorts.h"
#include "core/ScriptHost.h"
#include "platform/Log.h"

// These are lua_CFunctions: they raise errors with longjmp, so nothing in
// them may own a C++ object with a destructor.

namespace {

// A string of `length` bytes made by `fill` in one block of its own (Lua's
// own functions build theirs a byte at a time in small pieces that are
// joined again and again: several times the time for a long string).
template <class Fill>
int pushFilled(lua_State* L, std::size_t length, Fill fill) {
  if (length == 0) {
    lua_pushliteral(L, "");
    return 1;
  }
  auto* block = static_cast<char*>(lua_newuserdata(L, length));
  fill(block);
  lua_pushlstring(L, block, length);
  return 1;
}

// string.rep: the count truncated toward zero, as Lua's own; a result an
// interpreter could not hold is refused before any of it is built.
int rep(lua_State* L) {
  std::size_t length = 0;
  const char* s = luaL_checklstring(L, 1, &length);
  const lua_Number count = luaL_checknumber(L, 2);
  if (!(count >= 1) || length == 0) {
    lua_pushliteral(L, "");
    return 1;
  }
  if (count > static_cast<lua_Number>(kScriptLargestBlock / length))
    return luaL_error(L, "string.rep: the result would be longer than a script may hold");
  const auto times = static_cast<std::size_t>(count);
  const std::size_t total = times * length;
  // Copied twice (into a block, then into the string).
  chargeScriptWork(L, static_cast<long>(1 + 2 * total / kScriptBytesPerUnit));
  return pushFilled(L, total, [&](char* out) {
    std::memcpy(out, s, length);
    // Doubling what is there.
    for (std::size_t done = length; done < total; done *= 2)
      std::memcpy(out + done, out, std::min(done, total - done));
  });
}

// string.upper, string.lower and string.reverse, as Lua's own (the case
// as the C library's toupper and tolower say, byte by byte).
int caseOrOrder(lua_State* L, int (*map)(int)) {
  std::size_t length = 0;
  const char* s = luaL_checklstring(L, 1, &length);
  // A byte at a time, into a new block and then into the string: two units
  // a byte.
  chargeScriptWork(L, static_cast<long>(1 + 2 * length));
  return pushFilled(L, length, [&](char* out) {
    if (map) {
      char table[256];
      for (int c = 0; c < 256; ++c) table[c] = static_cast<char>(map(c));
      for (std::size_t i = 0; i < length; ++i) out[i] = table[static_cast<unsigned char>(s[i])];
    } else {
      for (std::size_t i = 0; i < length; ++i) out[i] = s[length - 1 - i];
    }
  });
}

int upper(lua_State* L) { return caseOrOrder(L, [](int c) { return std::toupper(c); }); }
int lower(lua_State* L) { return caseOrOrder(L, [](int c) { return std::tolower(c); }); }
int reverse(lua_State* L) { return caseOrOrder(L, nullptr); }

// pcall as Lua's own, with the error it catches charged (kScriptErrorUnits).
int pcallCharged(lua_State* L) {
  luaL_checkany(L, 1);
  const int status = lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
  if (status != 0) chargeScriptWork(L, kScriptErrorUnits);
  lua_pushboolean(L, status == 0);
  lua_insert(L, 1);
  return lua_gettop(L);
}

// xpcall with the handler called once the failed call has unwound, as a
// plain protected call of its own. Lua calls an xpcall handler before
// unwinding, and a stop raised by the count hook leaves the hook off until
// the unwinding: a handler that loops would run for good.
int xpcallAfterUnwinding(lua_State* L) {
  luaL_checkany(L, 2);
  lua_settop(L, 2);
  lua_insert(L, 1);  // the handler under the function
  const int status = lua_pcall(L, 0, LUA_MULTRET, 0);
  if (status != 0) chargeScriptWork(L, kScriptErrorUnits);
  // As Lua's own, a memory error does not reach the handler, and a handler
  // that fails gives "error in error handling".
  if (status != 0 && status != LUA_ERRMEM) {
    lua_pushvalue(L, 1);
    lua_insert(L, -2);
    if (lua_pcall(L, 1, 1, 0) != 0) {
      lua_pop(L, 1);
      lua_pushliteral(L, "error in error handling");
    }
  }
  lua_pushboolean(L, status == 0);
  lua_replace(L, 1);
  return lua_gettop(L);
}

// ---------------------------------------------------------------------------
// The rest of what is replaced (the pattern functions and the sort are ports
// of their own: core/LuaPorts.h): Lua 5.1's own, answer for answer, where its
// arguments can overflow an int inside the library or where its work grows
// with its input inside one C call, which is then charged to the running
// call's budget (as the count hook would stop it) before or while it is
// done.

// Instructions charged per element moved by insert and remove, per element
// of concat, maxn, foreach and foreachi (with a further one per
// kScriptBytesPerUnit bytes joined), and per byte of a chunk loaded from
// source text.
constexpr long kUnitsPerShift = 4;
constexpr long kUnitsPerElement = 8;
constexpr long kUnitsPerSourceByte = 8;
// A line printed, besides its bytes.
constexpr long kUnitsPerPrint = 1000;

// A number argument as an integer position, truncated toward zero as Lua's
// own casts do, saturating at the int range rather than overflowing.
long long positionArg(lua_State* L, int index, long long fallback) {
  if (lua_isnoneornil(L, index)) return fallback;
  const lua_Number n = luaL_checknumber(L, index);
  if (std::isnan(n)) return 0;
  if (n >= static_cast<lua_Number>(INT_MAX)) return INT_MAX;
  if (n <= static_cast<lua_Number>(INT_MIN)) return INT_MIN;
  return static_cast<long long>(n);
}

// unpack(t [, i [, j]]): as many values as the stack takes (Lua's own counts
// them in an int that overflows, and loops past the int range).
int unpackBounded(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  const long long first = positionArg(L, 2, 1);
  const long long last = positionArg(L, 3, static_cast<long long>(lua_objlen(L, 1)));
  if (first > last) return 0;
  const long long n = last - first + 1;
  if (n >= INT_MAX || !lua_checkstack(L, static_cast<int>(n))) return luaL_error(L, "too many results to unpack");
  chargeScriptWork(L, static_cast<long>(2 * n));
  for (long long i = first; i <= last; ++i) lua_rawgeti(L, 1, static_cast<int>(i));
  return static_cast<int>(n);
}

// select(n, ...) and select('#', ...).
int selectBounded(lua_State* L) {
  const int n = lua_gettop(L);
  if (lua_type(L, 1) == LUA_TSTRING && *lua_tostring(L, 1) == '#') {
    lua_pushinteger(L, n - 1);
    return 1;
  }
  long long i = positionArg(L, 1, 0);
  if (i < 0)
    i = n + i;
  else if (i > n)
    i = n;
  luaL_argcheck(L, 1 <= i, 1, "index out of range");
  return n - static_cast<int>(i);
}

// table.insert(t, [pos,] value): the elements from pos on move up by one,
// each move charged before any is made (a table is never left half moved).
int insertCharged(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  long long end = static_cast<long long>(lua_objlen(L, 1)) + 1;  // the first empty element
  long long pos = end;
  switch (lua_gettop(L)) {
    case 2:
      break;
    case 3: {
      const lua_Number p = luaL_checknumber(L, 2);
      luaL_argcheck(L, p > static_cast<lua_Number>(INT_MIN) && p <= static_cast<lua_Number>(INT_MAX), 2,
                    "position out of range");
      pos = static_cast<long long>(p);
      if (pos > end) end = pos;  // grows the array, moving nothing
      chargeScriptWork(L, static_cast<long>(std::min<long long>(end - pos, LONG_MAX / kUnitsPerShift)) *
                              kUnitsPerShift);
      for (long long i = end; i > pos; --i) {
        lua_rawgeti(L, 1, static_cast<int>(i - 1));
        lua_rawseti(L, 1, static_cast<int>(i));
      }
      break;
    }
    default:
      return luaL_error(L, "wrong number of arguments to 'insert'");
  }
  lua_rawseti(L, 1, static_cast<int>(pos));
  return 0;
}

// table.remove(t [, pos]).
int removeCharged(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  const long long end = static_cast<long long>(lua_objlen(L, 1));
  long long pos = positionArg(L, 2, end);
  if (!(1 <= pos && pos <= end)) return 0;
  chargeScriptWork(L, static_cast<long>(end - pos) * kUnitsPerShift);
  lua_rawgeti(L, 1, static_cast<int>(pos));
  for (; pos < end; ++pos) {
    lua_rawgeti(L, 1, static_cast<int>(pos + 1));
    lua_rawseti(L, 1, static_cast<int>(pos));
  }
  lua_pushnil(L);
  lua_rawseti(L, 1, static_cast<int>(end));
  return 1;
}

// table.concat(t [, sep [, i [, j]]]).
int concatCharged(lua_State* L) {
  std::size_t sepLength = 0;
  const char* sep = luaL_optlstring(L, 2, "", &sepLength);
  luaL_checktype(L, 1, LUA_TTABLE);
  const long long first = positionArg(L, 3, 1);
  const long long last = positionArg(L, 4, static_cast<long long>(lua_objlen(L, 1)));
  ScriptWorkMeter meter{L};
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  for (long long i = first; i <= last; ++i) {
    lua_rawgeti(L, 1, static_cast<int>(i));
    if (!lua_isstring(L, -1))
      return luaL_error(L, "invalid value (%s) at index %d in table for 'concat'", luaL_typename(L, -1),
                        static_cast<int>(i));
    meter.spend(kUnitsPerElement + static_cast<long>((lua_objlen(L, -1) + sepLength) / kScriptBytesPerUnit));
    luaL_addvalue(&b);
    if (i != last) luaL_addlstring(&b, sep, sepLength);
  }
  meter.settle();
  luaL_pushresult(&b);
  return 1;
}

// table.maxn(t): the largest positive numeric key.
int maxnCharged(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  ScriptWorkMeter meter{L};
  lua_Number most = 0;
  for (lua_pushnil(L); lua_next(L, 1) != 0;) {
    lua_pop(L, 1);
    meter.spend(kUnitsPerElement);
    if (lua_type(L, -1) == LUA_TNUMBER) most = std::max(most, lua_tonumber(L, -1));
  }
  meter.settle();
  lua_pushnumber(L, most);
  return 1;
}

// table.foreachi(t, f) and table.foreach(t, f): f may be a C function, whose
// calls the count does not see.
int foreachiCharged(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  const long long n = static_cast<long long>(lua_objlen(L, 1));
  luaL_checktype(L, 2, LUA_TFUNCTION);
  for (long long i = 1; i <= n; ++i) {
    chargeScriptWork(L, kUnitsPerElement);
    lua_pushvalue(L, 2);
    lua_pushinteger(L, static_cast<lua_Integer>(i));
    lua_rawgeti(L, 1, static_cast<int>(i));
    lua_call(L, 2, 1);
    if (!lua_isnil(L, -1)) return 1;
    lua_pop(L, 1);
  }
  return 0;
}

int foreachCharged(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  luaL_checktype(L, 2, LUA_TFUNCTION);
  for (lua_pushnil(L); lua_next(L, 1) != 0;) {
    chargeScriptWork(L, kUnitsPerElement);
    lua_pushvalue(L, 2);
    lua_pushvalue(L, -3);
    lua_pushvalue(L, -3);
    lua_call(L, 2, 1);
    if (!lua_isnil(L, -1)) return 1;
    lua_pop(L, 2);
  }
  return 0;
}

// collectgarbage: a collection (or a step, which may finish one) walks the
// interpreter's heap; charged by its size. Whether the collector is left
// stopped is noted for the host (a collection or a step sets it going again,
// as "restart" does).
int collectCharged(lua_State* L) {
  const char* option = luaL_optstring(L, 1, "collect");
  const bool collects = std::strcmp(option, "collect") == 0 || std::strcmp(option, "step") == 0;
  const bool stops = std::strcmp(option, "stop") == 0;
  const bool restarts = collects || std::strcmp(option, "restart") == 0;
  if (collects) chargeScriptWork(L, 1 + static_cast<long>(scriptMemoryBytes(L) / kScriptBytesPerUnit));
  const int results = lua_tocfunction(L, lua_upvalueindex(1))(L);
  if (stops || restarts) noteScriptCollectorStopped(L, stops);
  return results;
}

// loadstring and load refuse a precompiled chunk: Lua 5.1's loader takes
// any text that starts with the signature's first byte for one, and a
// doctored one reads and writes memory at will. Text is charged by its
// size (the parser's work grows with it).
constexpr const char* kBinaryRefused = "binary chunks are not loaded";

bool binaryChunk(const char* s, std::size_t length) { return length > 0 && s[0] == LUA_SIGNATURE[0]; }

// loadstring and load answer as Lua's own: the function, or nil and the
// message.
int loadAnswer(lua_State* L, int status) {
  if (status == 0) return 1;
  lua_pushnil(L);
  lua_insert(L, -2);
  return 2;
}

int loadText(lua_State* L, const char* s, std::size_t length, const char* chunkName) {
  if (binaryChunk(s, length)) {
    lua_pushnil(L);
    lua_pushstring(L, kBinaryRefused);
    return 2;
  }
  chargeScriptWork(L, 1 + static_cast<long>(std::min<std::size_t>(length, LONG_MAX / kUnitsPerSourceByte)) *
                              kUnitsPerSourceByte);
  return loadAnswer(L, luaL_loadbuffer(L, s, length, chunkName));
}

int loadstringChecked(lua_State* L) {
  std::size_t length = 0;
  const char* s = luaL_checklstring(L, 1, &length);
  const char* chunkName = luaL_optstring(L, 2, s);
  return loadText(L, s, length, chunkName);
}

// The pieces load's reader function gives, joined (run protected, as Lua's
// own load catches what its reader raises).
int readPieces(lua_State* L) {
  ScriptWorkMeter meter{L};
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  for (;;) {
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1)) {
      lua_pop(L, 1);
      break;
    }
    if (!lua_isstring(L, -1)) {
      // Where load was called, as Lua's own reader says it.
      luaL_where(L, 2);
      lua_pushliteral(L, "reader function must return a string");
      lua_concat(L, 2);
      lua_error(L);
    }
    meter.spend(kUnitsPerElement + static_cast<long>(lua_objlen(L, -1) / kScriptBytesPerUnit));
    if (lua_objlen(L, -1) == 0) {
      lua_pop(L, 1);
      break;
    }
    luaL_addvalue(&b);
  }
  meter.settle();
  luaL_pushresult(&b);
  return 1;
}

int loadChecked(lua_State* L) {
  const char* chunkName = luaL_optstring(L, 2, "=(load)");
  luaL_checktype(L, 1, LUA_TFUNCTION);
  lua_settop(L, 2);
  lua_pushcfunction(L, readPieces);
  lua_pushvalue(L, 1);
  if (lua_pcall(L, 1, 1, 0) != 0) return loadAnswer(L, LUA_ERRSYNTAX);
  std::size_t length = 0;
  const char* s = lua_tolstring(L, -1, &length);
  return loadText(L, s, length, chunkName);
}

// print: each argument through the global tostring, as Lua's own, on one of
// the game's console lines (cut at kScriptPrintBytes), charged by its length.
int printLine(lua_State* L) {
  const int n = lua_gettop(L);
  lua_getglobal(L, "tostring");
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  std::size_t total = 0;
  for (int i = 1; i <= n; ++i) {
    lua_pushvalue(L, n + 1);
    lua_pushvalue(L, i);
    lua_call(L, 1, 1);
    std::size_t length = 0;
    const char* s = lua_tolstring(L, -1, &length);
    if (!s) return luaL_error(L, "'tostring' must return a string to 'print'");
    if (i > 1 && total < kScriptPrintBytes) {
      luaL_addchar(&b, '\t');
      ++total;
    }
    const std::size_t kept = std::min(length, kScriptPrintBytes - std::min(total, kScriptPrintBytes));
    luaL_addlstring(&b, s, kept);
    total += kept;
    lua_pop(L, 1);
    chargeScriptWork(L, kUnitsPerElement + static_cast<long>(length / kScriptBytesPerUnit));
  }
  chargeScriptWork(L, kUnitsPerPrint);
  luaL_pushresult(&b);
  std::size_t length = 0;
  const char* line = lua_tolstring(L, -1, &length);
  // The line is written and flushed at once (a script that prints where it
  // is before a long loop is seen there).
  try {
    writeScriptOutput(L, std::string(line, length));
    flushLog();
  } catch (const std::exception&) {
  }
  return 0;
}

// coroutine.resume and coroutine.wrap, as Lua's own, with the resumed thread
// made the running one for the watcher while it runs (it stops the thread
// that runs away, not the one waiting in resume).
enum { kCoRunning, kCoSuspended, kCoNormal, kCoDead };
constexpr const char* kCoStatusNames[] = {"running", "suspended", "normal", "dead"};

int coStatus(lua_State* L, lua_State* co) {
  if (L == co) return kCoRunning;
  switch (lua_status(co)) {
    case LUA_YIELD:
      return kCoSuspended;
    case 0: {
      lua_Debug ar;
      if (lua_getstack(co, 0, &ar) > 0) return kCoNormal;
      return lua_gettop(co) == 0 ? kCoDead : kCoSuspended;
    }
    default:
      return kCoDead;
  }
}

// The results moved to L, or -1 with the error value on L.
int resumeWatched(lua_State* L, lua_State* co, int narg) {
  const int status = coStatus(L, co);
  if (!lua_checkstack(co, narg)) luaL_error(L, "too many arguments to resume");
  if (status != kCoSuspended) {
    lua_pushfstring(L, "cannot resume %s coroutine", kCoStatusNames[status]);
    return -1;
  }
  lua_xmove(L, co, narg);
  lua_setlevel(L, co);
  enterScriptThread(co);
  const int resumed = lua_resume(co, narg);
  leaveScriptThread();
  if (resumed == 0 || resumed == LUA_YIELD) {
    const int nres = lua_gettop(co);
    if (!lua_checkstack(L, nres + 1)) luaL_error(L, "too many results to resume");
    lua_xmove(co, L, nres);
    return nres;
  }
  lua_xmove(co, L, 1);
  return -1;
}

int coResume(lua_State* L) {
  lua_State* co = lua_tothread(L, 1);
  luaL_argcheck(L, co, 1, "coroutine expected");
  const int r = resumeWatched(L, co, lua_gettop(L) - 1);
  if (r < 0) {
    chargeScriptWork(L, kScriptErrorUnits);
    lua_pushboolean(L, 0);
    lua_insert(L, -2);
    return 2;
  }
  lua_pushboolean(L, 1);
  lua_insert(L, -(r + 1));
  return r + 1;
}

int coWrapped(lua_State* L) {
  lua_State* co = lua_tothread(L, lua_upvalueindex(1));
  const int r = resumeWatched(L, co, lua_gettop(L));
  if (r < 0) {
    if (lua_isstring(L, -1)) {
      luaL_where(L, 1);
      lua_insert(L, -2);
      lua_concat(L, 2);
    }
    lua_error(L);
  }
  return r;
}

int coWrap(lua_State* L) {
  lua_State* co = lua_newthread(L);
  luaL_argcheck(L, lua_isfunction(L, 1) && !lua_iscfunction(L, 1), 1, "Lua function expected");
  lua_pushvalue(L, 1);
  lua_xmove(L, co, 1);
  lua_pushcclosure(L, coWrapped, 1);
  return 1;
}

// os.time([t]): the fields of the date table must be numbers of a sane size
// (Lua's own casts them to int inside the library).
int timeChecked(lua_State* L) {
  if (lua_isnoneornil(L, 1)) {
    lua_pushnumber(L, static_cast<lua_Number>(std::time(nullptr)));
    return 1;
  }
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_settop(L, 1);
  struct Field {
    const char* key;
    int fallback;  // -1: required
    int* into;
  };
  std::tm when{};
  const Field fields[] = {{"sec", 0, &when.tm_sec},  {"min", 0, &when.tm_min},    {"hour", 12, &when.tm_hour},
                          {"day", -1, &when.tm_mday}, {"month", -1, &when.tm_mon}, {"year", -1, &when.tm_year}};
  for (const Field& f : fields) {
    lua_getfield(L, 1, f.key);
    if (lua_isnumber(L, -1)) {
      const lua_Number v = lua_tonumber(L, -1);
      if (!(std::fabs(v) <= 1e9)) return luaL_error(L, "field '%s' is out of range", f.key);
      *f.into = static_cast<int>(v);
    } else {
      if (f.fallback < 0) return luaL_error(L, "field '%s' missing in date table", f.key);
      *f.into = f.fallback;
    }
    lua_pop(L, 1);
  }
  when.tm_mon -= 1;
  when.tm_year -= 1900;
  lua_getfield(L, 1, "isdst");
  when.tm_isdst = lua_isnil(L, -1) ? -1 : lua_toboolean(L, -1);
  lua_pop(L, 1);
  const std::time_t t = std::mktime(&when);
  if (t == static_cast<std::time_t>(-1))
    lua_pushnil(L);
  else
    lua_pushnumber(L, static_cast<lua_Number>(t));
  return 1;
}

// os.date([format [, time]]): the time a number a time_t holds, the work
// charged by the format's length.
int dateChecked(lua_State* L) {
  std::size_t length = 0;
  luaL_optlstring(L, 1, "%c", &length);
  if (!lua_isnoneornil(L, 2)) {
    const lua_Number t = luaL_checknumber(L, 2);
    luaL_argcheck(L, std::fabs(t) <= 9007199254740992.0, 2, "time out of range");
  }
  chargeScriptWork(L, 1 + static_cast<long>(length) * 16);
  return lua_tocfunction(L, lua_upvalueindex(1))(L);
}

// os.difftime(t2 [, t1]), without Lua's own casts to time_t.
int difftimeChecked(lua_State* L) {
  lua_pushnumber(L, std::trunc(luaL_checknumber(L, 1)) - std::trunc(luaL_optnumber(L, 2, 0)));
  return 1;
}

// string.format: the integer conversions take only numbers an integer holds
// (Lua's own casts a larger one inside the library), and the work is
// charged by the text it copies. The format is read as Lua's own reads it;
// whatever this does not look at (a malformed item) is left to Lua's own to
// refuse.
int formatChecked(lua_State* L) {
  std::size_t length = 0;
  const char* f = luaL_checklstring(L, 1, &length);
  const char* const end = f + length;
  long units = 1 + static_cast<long>(length / 4);
  int arg = 1;
  while (f < end) {
    if (*f++ != '%') continue;
    if (f < end && *f == '%') {
      ++f;
      continue;
    }
    ++arg;
    while (f < end && std::strchr("-+ #0", *f) && *f) ++f;
    while (f < end && (std::isdigit(static_cast<unsigned char>(*f)) || *f == '.')) ++f;
    if (f >= end) break;
    const char conversion = *f++;
    if (arg > lua_gettop(L)) break;
    if (std::strchr("cdiouxX", conversion) && conversion && lua_isnumber(L, arg)) {
      const lua_Number v = lua_tonumber(L, arg);
      const lua_Number limit = conversion == 'c' ? 2147483648.0 : 9223372036854775808.0;
      luaL_argcheck(L, v >= -limit && v < limit, arg, "number has no integer representation");
    } else if ((conversion == 's' || conversion == 'q') && lua_isstring(L, arg)) {
      // %q looks at every byte.
      units += 1 + static_cast<long>(lua_objlen(L, arg) / (conversion == 'q' ? 1 : 4));
    }
  }
  chargeScriptWork(L, units);
  return lua_tocfunction(L, lua_upvalueindex(1))(L);
}

// Lua's own function (the first upvalue) after a charge by the work its
// arguments ask for: the length of the first argument over the second
// upvalue's bytes per instruction, or with 0 there, the number of
// arguments.
int chargedCall(lua_State* L) {
  const lua_Integer bytesPerUnit = lua_tointeger(L, lua_upvalueindex(2));
  long units = 1;
  if (bytesPerUnit <= 0)
    units += lua_gettop(L);
  else if (lua_type(L, 1) == LUA_TSTRING)
    units += static_cast<long>(lua_objlen(L, 1) / static_cast<std::size_t>(bytesPerUnit));
  chargeScriptWork(L, units);
  return lua_tocfunction(L, lua_upvalueindex(1))(L);
}

// ---------------------------------------------------------------------------
// The allow-list

enum HostBits : unsigned {
  kEventHost = 1u << static_cast<int>(ScriptHostKind::Event),
  kSkillHost = 1u << static_cast<int>(ScriptHostKind::Skill),
  kAIHost = 1u << static_cast<int>(ScriptHostKind::AI),
  kWeaponHost = 1u << static_cast<int>(ScriptHostKind::Weapon),
  kImageHost = 1u << static_cast<int>(ScriptHostKind::Image),
  kPortalHost = 1u << static_cast<int>(ScriptHostKind::Portal),
  kAllHosts = kEventHost | kSkillHost | kAIHost | kWeaponHost | kImageHost | kPortalHost,
};

enum class Treatment {
  Own,       // Lua's own function or value, as it is
  Charged,   // Lua's own behind chargedCall (`perUnit` bytes per instruction, 0: per argument)
  Wrapped,   // Lua's own behind `with` (its first upvalue)
  Replaced,  // `with` in its place
  Random,    // the interpreter's own generator (core/Random.cpp)
};

struct AllowedName {
  const char* library;  // nullptr: a global of the base library
  const char* name;
  unsigned hosts;
  Treatment treatment = Treatment::Own;
  lua_CFunction with = nullptr;
  int perUnit = 0;
};

// Everything a content script gets of Lua's standard libraries: a name not
// here is absent. Every host gets the same today (the game's scripts of
// every kind use only these, and the Parts give none of them more); the
// column says per host, should one need less.
//
// Left out: `io`, `debug`, `package`, `require`, `module`, `dofile`,
// `loadfile` (files, C libraries, the hook the budget stands on),
// `newproxy` (finalizers run with the count hook off), `string.dump` (no
// precompiled chunks at all), and of `os` all but the clock and the
// calendar: `execute`, `exit`, `remove`, `rename`, `tmpname`, `getenv`,
// `setlocale` (the locale is the process's, not the script's).
constexpr AllowedName kAllowedNames[] = {
    {nullptr, "_G", kAllHosts},
    {nullptr, "_VERSION", kAllHosts},
    {nullptr, "assert", kAllHosts},
    {nullptr, "collectgarbage", kAllHosts, Treatment::Wrapped, collectCharged},
    {nullptr, "error", kAllHosts},
    {nullptr, "gcinfo", kAllHosts},
    {nullptr, "getfenv", kAllHosts},
    {nullptr, "getmetatable", kAllHosts},
    {nullptr, "ipairs", kAllHosts},
    {nullptr, "load", kAllHosts, Treatment::Replaced, loadChecked},
    {nullptr, "loadstring", kAllHosts, Treatment::Replaced, loadstringChecked},
    {nullptr, "next", kAllHosts},
    {nullptr, "pairs", kAllHosts},
    {nullptr, "pcall", kAllHosts, Treatment::Replaced, pcallCharged},
    {nullptr, "print", kAllHosts, Treatment::Replaced, printLine},
    {nullptr, "rawequal", kAllHosts},
    {nullptr, "rawget", kAllHosts},
    {nullptr, "rawset", kAllHosts},
    {nullptr, "select", kAllHosts, Treatment::Replaced, selectBounded},
    {nullptr, "setfenv", kAllHosts},
    {nullptr, "setmetatable", kAllHosts},
    {nullptr, "tonumber", kAllHosts, Treatment::Charged, nullptr, 4},
    {nullptr, "tostring", kAllHosts},
    {nullptr, "type", kAllHosts},
    {nullptr, "unpack", kAllHosts, Treatment::Replaced, unpackBounded},
    {nullptr, "xpcall", kAllHosts, Treatment::Replaced, xpcallAfterUnwinding},

    {"coroutine", "create", kAllHosts},
    {"coroutine", "resume", kAllHosts, Treatment::Replaced, coResume},
    {"coroutine", "running", kAllHosts},
    {"coroutine", "status", kAllHosts},
    {"coroutine", "wrap", kAllHosts, Treatment::Replaced, coWrap},
    {"coroutine", "yield", kAllHosts},

    {"string", "byte", kAllHosts, Treatment::Charged, nullptr, 8},
    {"string", "char", kAllHosts, Treatment::Charged, nullptr, 0},
    {"string", "find", kAllHosts, Treatment::Replaced, luaStringFind},
    {"string", "format", kAllHosts, Treatment::Wrapped, formatChecked},
    {"string", "gfind", kAllHosts, Treatment::Replaced, luaStringGmatch},
    {"string", "gmatch", kAllHosts, Treatment::Replaced, luaStringGmatch},
    {"string", "gsub", kAllHosts, Treatment::Replaced, luaStringGsub},
    {"string", "len", kAllHosts},
    {"string", "lower", kAllHosts, Treatment::Replaced, lower},
    {"string", "match", kAllHosts, Treatment::Replaced, luaStringMatch},
    {"string", "rep", kAllHosts, Treatment::Replaced, rep},
    {"string", "reverse", kAllHosts, Treatment::Replaced, reverse},
    {"string", "sub", kAllHosts, Treatment::Charged, nullptr, 16},
    {"string", "upper", kAllHosts, Treatment::Replaced, upper},

    {"table", "concat", kAllHosts, Treatment::Replaced, concatCharged},
    {"table", "foreach", kAllHosts, Treatment::Replaced, foreachCharged},
    {"table", "foreachi", kAllHosts, Treatment::Replaced, foreachiCharged},
    {"table", "getn", kAllHosts},
    {"table", "insert", kAllHosts, Treatment::Replaced, insertCharged},
    {"table", "maxn", kAllHosts, Treatment::Replaced, maxnCharged},
    {"table", "remove", kAllHosts, Treatment::Replaced, removeCharged},
    {"table", "setn", kAllHosts},
    {"table", "sort", kAllHosts, Treatment::Replaced, luaTableSort},

    {"math", "abs", kAllHosts},
    {"math", "acos", kAllHosts},
    {"math", "asin", kAllHosts},
    {"math", "atan", kAllHosts},
    {"math", "atan2", kAllHosts},
    {"math", "ceil", kAllHosts},
    {"math", "cos", kAllHosts},
    {"math", "cosh", kAllHosts},
    {"math", "deg", kAllHosts},
    {"math", "exp", kAllHosts},
    {"math", "floor", kAllHosts},
    {"math", "fmod", kAllHosts},
    {"math", "frexp", kAllHosts},
    {"math", "huge", kAllHosts},
    {"math", "ldexp", kAllHosts},
    {"math", "log", kAllHosts},
    {"math", "log10", kAllHosts},
    {"math", "max", kAllHosts, Treatment::Charged, nullptr, 0},
    {"math", "min", kAllHosts, Treatment::Charged, nullptr, 0},
    {"math", "mod", kAllHosts},
    {"math", "modf", kAllHosts},
    {"math", "pi", kAllHosts},
    {"math", "pow", kAllHosts},
    {"math", "rad", kAllHosts},
    {"math", "random", kAllHosts, Treatment::Random},
    {"math", "randomseed", kAllHosts, Treatment::Random},
    {"math", "sin", kAllHosts},
    {"math", "sinh", kAllHosts},
    {"math", "sqrt", kAllHosts},
    {"math", "tan", kAllHosts},
    {"math", "tanh", kAllHosts},

    {"os", "clock", kAllHosts},
    {"os", "date", kAllHosts, Treatment::Wrapped, dateChecked},
    {"os", "difftime", kAllHosts, Treatment::Replaced, difftimeChecked},
    {"os", "time", kAllHosts, Treatment::Replaced, timeChecked},
};

bool allowed(const AllowedName& entry, unsigned host, const char* library, const char* name) {
  if ((entry.hosts & host) == 0 || std::strcmp(entry.name, name) != 0) return false;
  return library ? entry.library && std::strcmp(entry.library, library) == 0 : entry.library == nullptr;
}

bool isAllowed(unsigned host, const char* library, const char* name) {
  for (const AllowedName& entry : kAllowedNames)
    if (allowed(entry, host, library, name)) return true;
  return false;
}

// Whether any name of `library` is allowed to the host.
bool libraryAllowed(unsigned host, const char* library) {
  for (const AllowedName& entry : kAllowedNames)
    if ((entry.hosts & host) && entry.library && std::strcmp(entry.library, library) == 0) return true;
  return false;
}

// Clears every key of the table at `table` (absolute) that `keep` refuses.
template <class Keep>
void clearRefused(lua_State* L, int table, Keep keep) {
  for (lua_pushnil(L); lua_next(L, table) != 0;) {
    lua_pop(L, 1);
    if (lua_type(L, -1) == LUA_TSTRING && keep(lua_tostring(L, -1))) continue;
    lua_pushvalue(L, -1);
    lua_pushnil(L);
    lua_rawset(L, table);
  }
}

// Puts the treated function of `entry` in place in the table at `table`.
void treat(lua_State* L, int table, const AllowedName& entry) {
  if (entry.treatment == Treatment::Own || entry.treatment == Treatment::Random) return;
  lua_pushstring(L, entry.name);
  switch (entry.treatment) {
    case Treatment::Replaced:
      lua_pushcfunction(L, entry.with);
      break;
    case Treatment::Wrapped:
      lua_pushstring(L, entry.name);
      lua_rawget(L, table);
      luaL_argcheck(L, lua_iscfunction(L, -1), 1, entry.name);
      lua_pushcclosure(L, entry.with, 1);
      break;
    case Treatment::Charged:
      lua_pushstring(L, entry.name);
      lua_rawget(L, table);
      luaL_argcheck(L, lua_iscfunction(L, -1), 1, entry.name);
      lua_pushinteger(L, entry.perUnit);
      lua_pushcclosure(L, chargedCall, 2);
      break;
    default:
      break;
  }
  lua_rawset(L, table);
}

}  // namespace

void openScriptLibraries(lua_State* L, ScriptHostKind kind) {
  const unsigned host = 1u << static_cast<int>(kind);
  // What is not opened at all: io, package and debug.
  for (lua_CFunction open : {luaopen_base, luaopen_table, luaopen_string, luaopen_math, luaopen_os}) {
    lua_pushcfunction(L, open);
    lua_call(L, 0, 0);
  }
  // The library tables first: each loses what is not allowed, and what is
  // replaced is put in place.
  for (const char* library : {"coroutine", "string", "table", "math", "os"}) {
    lua_pushstring(L, library);
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (!lua_istable(L, -1) || !libraryAllowed(host, library)) {
      lua_pop(L, 1);
      continue;
    }
    const int table = lua_gettop(L);
    clearRefused(L, table, [&](const char* name) { return isAllowed(host, library, name); });
    for (const AllowedName& entry : kAllowedNames)
      if (allowed(entry, host, library, entry.name)) treat(L, table, entry);
    lua_pop(L, 1);
  }
  clearRefused(L, LUA_GLOBALSINDEX, [&](const char* name) {
    return isAllowed(host, nullptr, name) || libraryAllowed(host, name);
  });
  for (const AllowedName& entry : kAllowedNames)
    if (allowed(entry, host, nullptr, entry.name)) treat(L, LUA_GLOBALSINDEX, entry);

  // The strings' metatable (its __index is the string table) is the
  // interpreter's own, but it is not the script's to rewrite.
  lua_pushliteral(L, "");
  if (lua_getmetatable(L, -1)) {
    lua_pushliteral(L, "__metatable");
    lua_pushboolean(L, 0);
    lua_rawset(L, -3);
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
}

std::vector<std::string> allowedScriptNames(ScriptHostKind kind) {
  const unsigned host = 1u << static_cast<int>(kind);
  std::vector<std::string> names;
  for (const AllowedName& entry : kAllowedNames)
    if (entry.hosts & host) names.push_back(entry.library ? std::string(entry.library) + "." + entry.name : entry.name);
  return names;
}
