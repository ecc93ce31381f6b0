#include "core/ScriptHost.h"

#include <cstdio>
#include <cstring>
#include <exception>

#include "platform/Log.h"
#include "core/Numbers.h"
#include "core/Random.h"

namespace {

// Stack indexes relative to the top stay valid while we push.
int absIndex(lua_State* L, int index) {
  return (index < 0 && index > LUA_REGISTRYINDEX) ? lua_gettop(L) + index + 1 : index;
}

struct GuardedFunction {
  lua_CFunction func;
};

void copyMessage(char* buf, std::size_t size, const char* text) {
  std::snprintf(buf, size, "%s", text ? text : "");
}

// Runs the host function held in the closure's first upvalue. A C++
// exception is caught here and raised as a Lua error only after the catch
// block has ended, so the longjmp passes over nothing but plain data.
int guardedCall(lua_State* L) {
  auto* guarded = static_cast<GuardedFunction*>(lua_touserdata(L, lua_upvalueindex(1)));
  char message[512];
  try {
    return guarded->func(L);
  } catch (const std::exception& e) {
    copyMessage(message, sizeof message, e.what());
  } catch (...) {
    copyMessage(message, sizeof message, "unknown exception");
  }
  luaL_where(L, 1);
  lua_pushvalue(L, lua_upvalueindex(2));
  lua_pushstring(L, ": ");
  lua_pushstring(L, message);
  lua_concat(L, 4);
  return lua_error(L);
}

int logPanic(lua_State* L) {
  const char* msg = lua_tostring(L, -1);
  logLine(std::string("Lua panic: ") + (msg ? msg : "?"));
  return 0;
}

std::string popErrorMessage(lua_State* L) {
  std::size_t len = 0;
  const char* msg = lua_isstring(L, -1) ? lua_tolstring(L, -1, &len) : nullptr;
  std::string text = msg ? std::string(msg, len) : std::string("(error object is not a string)");
  lua_pop(L, 1);
  return text;
}

// Instructions left to the running script call; negative when no call holds
// a budget (loading a chunk, a test poking the interpreter).
thread_local long budgetLeft = -1;

// How often the count hook runs: rarely enough to cost nothing measurable.
constexpr int kHookStep = 10'000;

void countHook(lua_State* L, lua_Debug*) {
  if (budgetLeft < 0) {
    // Back to the cheap rate after a stop (see below).
    if (lua_gethookcount(L) != kHookStep) lua_sethook(L, countHook, LUA_MASKCOUNT, kHookStep);
    return;
  }
  budgetLeft -= lua_gethookcount(L);
  if (budgetLeft > 0) return;
  // Spent until the call ends. From now on the hook runs at every
  // instruction, so a script that catches the stop with pcall is stopped
  // again at its first instruction outside it.
  budgetLeft = 0;
  lua_sethook(L, countHook, LUA_MASKCOUNT, 1);
  luaL_error(L, "stopped: the script ran past its instruction budget without returning");
}

}  // namespace

ScriptCallBudget::ScriptCallBudget(long budget) : outermost(budgetLeft < 0) {
  if (outermost) budgetLeft = budget > 0 ? budget : 1;
}

ScriptCallBudget::~ScriptCallBudget() {
  if (outermost) budgetLeft = -1;
}

void registerFunctions(lua_State* L, std::span<const LuaFunction> table) {
  for (const LuaFunction& f : table) {
    if (!f.name || !f.func) continue;
    auto* guarded = static_cast<GuardedFunction*>(lua_newuserdata(L, sizeof(GuardedFunction)));
    guarded->func = f.func;
    lua_pushstring(L, f.name);
    lua_pushcclosure(L, guardedCall, 2);
    lua_setfield(L, LUA_GLOBALSINDEX, f.name);
  }
}

void registerConstants(lua_State* L, std::span<const LuaConstant> table) {
  for (const LuaConstant& c : table) {
    if (!c.name) continue;
    lua_pushnumber(L, c.value);
    lua_setfield(L, LUA_GLOBALSINDEX, c.name);
  }
}

double argNumber(lua_State* L, int index) { return lua_tonumber(L, index); }

int argInt(lua_State* L, int index) { return truncToInt(lua_tonumber(L, index)); }

bool argFlag(lua_State* L, int index) { return argInt(L, index) != 0; }

std::string argString(lua_State* L, int index) {
  index = absIndex(L, index);
  if (!lua_isstring(L, index)) return std::string();
  // Convert a copy: lua_tolstring would turn a number argument into a string
  // in place.
  lua_pushvalue(L, index);
  std::size_t len = 0;
  const char* s = lua_tolstring(L, -1, &len);
  std::string out = s ? std::string(s, len) : std::string();
  lua_pop(L, 1);
  return out;
}

bool argIsTable(lua_State* L, int index) { return lua_istable(L, index); }

int tableLength(lua_State* L, int tableIndex) {
  if (!lua_istable(L, tableIndex)) return 0;
  return static_cast<int>(lua_objlen(L, tableIndex));
}

double tableNumber(lua_State* L, int tableIndex, int key) {
  tableIndex = absIndex(L, tableIndex);
  if (!lua_istable(L, tableIndex)) return 0.0;
  lua_rawgeti(L, tableIndex, key);
  double v = lua_tonumber(L, -1);
  lua_pop(L, 1);
  return v;
}

int tableInt(lua_State* L, int tableIndex, int key) { return truncToInt(tableNumber(L, tableIndex, key)); }

std::string tableString(lua_State* L, int tableIndex, int key) {
  tableIndex = absIndex(L, tableIndex);
  if (!lua_istable(L, tableIndex)) return std::string();
  lua_rawgeti(L, tableIndex, key);
  std::string out = argString(L, -1);
  lua_pop(L, 1);
  return out;
}

double tableNumber(lua_State* L, int tableIndex, const char* key) {
  tableIndex = absIndex(L, tableIndex);
  if (!lua_istable(L, tableIndex)) return 0.0;
  lua_pushstring(L, key);
  lua_rawget(L, tableIndex);
  double v = lua_tonumber(L, -1);
  lua_pop(L, 1);
  return v;
}

std::string tableString(lua_State* L, int tableIndex, const char* key) {
  tableIndex = absIndex(L, tableIndex);
  if (!lua_istable(L, tableIndex)) return std::string();
  lua_pushstring(L, key);
  lua_rawget(L, tableIndex);
  std::string out = argString(L, -1);
  lua_pop(L, 1);
  return out;
}

int resultInt(lua_State* L, int index) { return roundToInt(lua_tonumber(L, index)); }

void reportScriptError(const ScriptReport& report, const std::string& luaMessage) {
  if (report.layout == ScriptErrorLayout::MessageThenLine) {
    logLine(luaMessage);
    logLine(report.line);
  } else {
    logLine(report.line);
    logLine(" 原因: " + luaMessage);
  }
}

bool callScript(lua_State* L, int nargs, int nresults, const ScriptReport& report) {
  ScriptCallBudget budget;
  if (lua_pcall(L, nargs, nresults, 0) == 0) return true;
  reportScriptError(report, popErrorMessage(L));
  return false;
}

bool runScriptFile(lua_State* L, const std::string& path, const ScriptReport& report) {
  if (luaL_loadfile(L, path.c_str()) != 0) {
    reportScriptError(report, popErrorMessage(L));
    return false;
  }
  return callScript(L, 0, 0, report);
}

LuaState::LuaState() : L_(luaL_newstate()) {
  if (!L_) return;
  lua_atpanic(L_, logPanic);
  luaL_openlibs(L_);
  installLuaRandom(L_);
  lua_sethook(L_, countHook, LUA_MASKCOUNT, kHookStep);
}

LuaState::~LuaState() {
  if (L_) lua_close(L_);
}

LuaState& LuaState::operator=(LuaState&& o) noexcept {
  if (this != &o) {
    if (L_) lua_close(L_);
    L_ = o.L_;
    o.L_ = nullptr;
  }
  return *this;
}
