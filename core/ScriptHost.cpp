#include "core/ScriptHost.h"

#include <unistd.h>

#include <cstdio>
#include <exception>

#include "platform/Log.h"
#include "core/Numbers.h"
#include "core/Random.h"
#include "core/ScriptInternal.h"
#include "core/ScriptLibraries.h"

namespace {

// ---------------------------------------------------------------------------
// The guard, and what the calls run inside a protected call

// Stack indexes relative to the top stay valid while we push.
int absIndex(lua_State* L, int index) {
  return (index < 0 && index > LUA_REGISTRYINDEX) ? lua_gettop(L) + index + 1 : index;
}

// What the call costs: kHostCallCost, the function's own weight and the
// size of what it is handed (core/ScriptHost.h, HostCost).
long hostCallUnits(lua_State* L, const HostCost& cost) {
  long bytes = 0;
  long entries = 0;
  const int n = lua_gettop(L);
  for (int i = 1; i <= n; ++i) {
    const int type = lua_type(L, i);
    if (type == LUA_TSTRING)
      bytes += static_cast<long>(lua_objlen(L, i));
    else if (type == LUA_TTABLE)
      entries += static_cast<long>(lua_objlen(L, i));
  }
  return kHostCallCost + cost.call + n + bytes / 1024 * cost.perKiB + bytes % 1024 * cost.perKiB / 1024 +
         entries * cost.perEntry;
}

// What a host function writes while it runs is a complaint about the call
// that made it (platform::LogRouter).
bool routeHostLine(const std::string& line) {
  if (!scriptHostCaller) return false;
  reportHostComplaint(scriptHostCaller, line);
  return true;
}

void copyMessage(char* buf, std::size_t size, const char* text) {
  std::snprintf(buf, size, "%s", text ? text : "");
}

// Runs the host function whose table entry is the closure's upvalue. A C++
// exception is caught here and raised as a Lua error only after the catch
// block has ended, so the longjmp passes over nothing but plain data.
int guardedCall(lua_State* L) {
  const auto* guarded = static_cast<const LuaFunction*>(lua_touserdata(L, lua_upvalueindex(1)));
  // Charged before anything is alive that a stop would jump over, and
  // before the work.
  chargeScriptWork(L, hostCallUnits(L, guarded->cost));
  char message[512];
  ++scriptHostCalls;
  lua_State* const callerOutside = scriptHostCaller;
  scriptHostCaller = L;
  // The function's own work is the host's, not timed against the script.
  const bool work = scriptWorkNow;
  setScriptWork(false);
  try {
    const int results = guarded->func(L);
    if (scriptHostCalls > 0) --scriptHostCalls;
    scriptHostCaller = callerOutside;
    setScriptWork(work);
    return results;
  } catch (const std::exception& e) {
    copyMessage(message, sizeof message, e.what());
  } catch (...) {
    copyMessage(message, sizeof message, "unknown exception");
  }
  if (scriptHostCalls > 0) --scriptHostCalls;
  scriptHostCaller = callerOutside;
  setScriptWork(work);
  luaL_where(L, 1);
  lua_pushstring(L, guarded->name);
  lua_pushstring(L, ": ");
  lua_pushstring(L, message);
  lua_concat(L, 4);
  return lua_error(L);
}

// A panic is an error outside every protected call: the hosts make none, so
// one that still comes is a fault of the game. The process ends at once: the
// program's destructors would run under a live game.
int panicEnd(lua_State* L) {
  const char* msg = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
  try {
    logLine(std::string("Lua panic: ") + (msg ? msg : "?"));
    flushLog();
  } catch (...) {
  }
  std::fflush(nullptr);
  _exit(1);
}

struct Registration {
  std::span<const LuaFunction> functions;
  std::span<const LuaConstant> constants;
};

int registerWork(lua_State* L) {
  const auto* r = static_cast<const Registration*>(lua_touserdata(L, 1));
  for (const LuaFunction& f : r->functions) {
    if (!f.name || !f.func) continue;
    lua_pushstring(L, f.name);
    // The entry itself, not a copy: a function's closure holds nothing of
    // its own in the interpreter (a crowd's enemies each hold every AI
    // function).
    lua_pushlightuserdata(L, const_cast<LuaFunction*>(&f));
    lua_pushcclosure(L, guardedCall, 1);
    lua_rawset(L, LUA_GLOBALSINDEX);
  }
  for (const LuaConstant& c : r->constants) {
    if (!c.name) continue;
    lua_pushstring(L, c.name);
    lua_pushnumber(L, c.value);
    lua_rawset(L, LUA_GLOBALSINDEX);
  }
  return 0;
}

// The C function every callGlobal runs under lua_pcall: at 1 the function's
// name (a light userdata holding a C string, or a registry reference to an
// interned string), its arguments after it. The look-up is an ordinary
// indexing of the globals, metamethods and all.
int callNamed(lua_State* L) {
  if (lua_islightuserdata(L, 1)) {
    lua_getfield(L, LUA_GLOBALSINDEX, static_cast<const char*>(lua_touserdata(L, 1)));
  } else {
    lua_rawgeti(L, LUA_REGISTRYINDEX, static_cast<int>(lua_tointeger(L, 1)));
    lua_gettable(L, LUA_GLOBALSINDEX);
  }
  lua_replace(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

// Where each interpreter keeps its callNamed closure, made when it is made:
// pushing it for a call then needs no allocation.
char callNamedKey;

struct Interning {
  const std::string* text;
  int ref;
};

int internWork(lua_State* L) {
  auto* in = static_cast<Interning*>(lua_touserdata(L, 1));
  lua_pushlstring(L, in->text->data(), in->text->size());
  in->ref = luaL_ref(L, LUA_REGISTRYINDEX);
  return 0;
}

// Whether the every-frame call would be Deferred: the frame's budget is
// spent. A call inside another one shares its budget and is never deferred.
bool deferred(ScriptCallKind kind) {
  if (kind != ScriptCallKind::EveryFrame || !scriptFrameSpent()) return false;
  static bool said = false;
  if (!said) {
    said = true;
    logLine("スクリプトがこのフレームの持ち時間を使い切ったので、残りの呼び出しは次のフレームに回します");
  }
  return true;
}

ScriptCall callWithName(lua_State* L, int nargs, int nresults, const ScriptReport& report, ScriptCallKind kind) {
  // The call's C function goes under the name and the arguments.
  lua_pushlightuserdata(L, &callNamedKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (!lua_isfunction(L, -1)) {
    // Not one of ours (a test's bare interpreter).
    lua_pop(L, 1);
    lua_pushcfunction(L, callNamed);
  }
  lua_insert(L, -(nargs + 2));
  return callScriptFunction(L, nargs + 1, nresults, report, kind);
}

}  // namespace

// ---------------------------------------------------------------------------
// Registration and the readers

bool registerFunctions(lua_State* L, std::span<const LuaFunction> table) {
  platform::setLogRouter(routeHostLine);
  Registration r{table, {}};
  return runInInterpreter(L, registerWork, &r);
}

bool registerConstants(lua_State* L, std::span<const LuaConstant> table) {
  Registration r{{}, table};
  return runInInterpreter(L, registerWork, &r);
}

lua_State* hostFunctionCaller() { return scriptHostCaller; }

namespace {
// A string found inside a table entry is work the guard did not see: the
// host function reading it pays at the default rate.
void chargeEntryString(const std::string& text) {
  if (scriptHostCaller) spendScriptBudget(static_cast<long>(text.size()) * kHostUnitsPerKiB / 1024);
}
}  // namespace

void writeScriptOutput(lua_State* L, const std::string& line) {
  if (scriptBudgetLeft < 0) {
    writeLogLine(line);
    return;
  }
  const std::size_t before = scriptOutputBytes;
  // What is written: a line is cut at kMostLogLineBytes.
  scriptOutputBytes += std::min(line.size(), kMostLogLineBytes) + 1;
  if (scriptOutputBytes <= kScriptOutputBytesPerCall) {
    writeLogLine(line);
  } else if (before <= kScriptOutputBytesPerCall) {
    reportMistake(shownScriptName(scriptNameOf(L)) + "の出力が一回の呼び出しで" +
                  std::to_string(kScriptOutputBytesPerCall) + "バイトを超えたので、その呼び出しの残りは書きません");
  }
}

double argNumber(lua_State* L, int index) { return lua_tonumber(L, index); }

std::size_t argBytes(lua_State* L, int index) {
  return lua_type(L, index) == LUA_TSTRING ? lua_objlen(L, index) : 0;
}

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
  chargeEntryString(out);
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
  chargeEntryString(out);
  return out;
}

int resultInt(lua_State* L, int index) { return roundToInt(lua_tonumber(L, index)); }

// ---------------------------------------------------------------------------
// The calls

ScriptCall callScriptFunction(lua_State* L, int nargs, int nresults, const ScriptReport& report,
                              ScriptCallKind kind) {
  if (scriptSwitchedOff(L)) {
    lua_pop(L, nargs + 1);
    return ScriptCall::SwitchedOff;
  }
  if (deferred(kind)) {
    lua_pop(L, nargs + 1);
    return ScriptCall::Deferred;
  }
  EnteredInterpreter entered(L);
  ScriptCallBudget budget(kScriptInstructionBudget, L);
  const int status = lua_pcall(L, nargs, nresults, 0);
  budget.returned();
  if (kind == ScriptCallKind::EveryFrame) endScriptSetUp(L);
  if (status == 0) return ScriptCall::Returned;
  const std::string message = popErrorMessage(L);
  if (budget.stoppedForEnd()) return ScriptCall::Failed;
  reportScriptError(report, message);
  budget.switchOffRunaway(L, status);
  return ScriptCall::Failed;
}

bool callScript(lua_State* L, int nargs, int nresults, const ScriptReport& report, ScriptCallKind kind) {
  return callScriptFunction(L, nargs, nresults, report, kind) == ScriptCall::Returned;
}

ScriptCall callGlobal(lua_State* L, const char* name, int nargs, int nresults, const ScriptReport& report,
                      ScriptCallKind kind) {
  lua_pushlightuserdata(L, const_cast<char*>(name));
  lua_insert(L, -(nargs + 1));
  return callWithName(L, nargs, nresults, report, kind);
}

ScriptCall callGlobal(lua_State* L, int internedName, int nargs, int nresults, const ScriptReport& report,
                      ScriptCallKind kind) {
  lua_pushinteger(L, internedName);
  lua_insert(L, -(nargs + 1));
  return callWithName(L, nargs, nresults, report, kind);
}

int internScriptString(lua_State* L, const std::string& text) {
  Interning in{&text, LUA_NOREF};
  if (!runInInterpreter(L, internWork, &in)) return LUA_NOREF;
  return in.ref;
}

ScriptCall resumeScript(lua_State* thread, int& status, ScriptCallKind kind) {
  status = LUA_ERRRUN;
  if (scriptSwitchedOff(thread)) return ScriptCall::SwitchedOff;
  if (deferred(kind)) return ScriptCall::Deferred;
  EnteredInterpreter entered(thread);
  ScriptCallBudget budget(kScriptInstructionBudget, thread);
  status = lua_resume(thread, 0);
  budget.returned();
  if (kind == ScriptCallKind::EveryFrame) endScriptSetUp(thread);
  if (status == 0 || status == LUA_YIELD) return ScriptCall::Returned;
  budget.switchOffRunaway(thread, status);
  return ScriptCall::Failed;
}

bool runInInterpreter(lua_State* L, lua_CFunction work, void* data) {
  if (!L || scriptSwitchedOff(L)) return false;
  EnteredInterpreter entered(L);
  ScriptCallBudget budget(kScriptInstructionBudget, L);
  const int status = lua_cpcall(L, work, data);
  budget.returned();
  if (status == 0) return true;
  const std::string message = popErrorMessage(L);
  if (budget.stoppedForEnd()) return false;
  if (status == LUA_ERRMEM) {
    budget.switchOffRunaway(L, status);
    if (!scriptSwitchedOff(L)) reportMistake(message);
  } else {
    reportMistake(message);
    budget.switchOffRunaway(L, status);
  }
  return false;
}

bool runScriptFile(lua_State* L, const std::string& path, const std::string& sourceName,
                   const ScriptReport& report) {
  if (!L || scriptSwitchedOff(L)) return false;
  std::string error;
  if (loadScriptFile(L, path, sourceName, error) != 0) {
    reportScriptError(report, error);
    return false;
  }
  return callScript(L, 0, 0, report);
}

// ---------------------------------------------------------------------------
// The interpreter

namespace {

struct Setup {
  ScriptHostKind kind;
  unsigned seed;
};

int setUpWork(lua_State* L) {
  const auto* setup = static_cast<const Setup*>(lua_touserdata(L, 1));
  // The libraries' functions are mostly never called: they go with the
  // interpreter's other blocks, not with what its calls read.
  setOpeningLibraries(L, true);
  openScriptLibraries(L, setup->kind);
  installLuaRandom(L, setup->seed);
  setOpeningLibraries(L, false);
  lua_pushlightuserdata(L, &callNamedKey);
  lua_pushcfunction(L, callNamed);
  lua_rawset(L, LUA_REGISTRYINDEX);
  return 0;
}

}  // namespace

LuaState::LuaState(std::string name, ScriptHostKind kind) : L_(nullptr), memory_(openScriptMemory(name)) {
  // The watcher is there before any call is.
  startScriptWatch();
  L_ = newScriptState(memory_);
  if (L_) {
    lua_atpanic(L_, panicEnd);
    Setup setup{kind, nextScriptSeed()};
    if (lua_cpcall(L_, setUpWork, &setup) != 0) {
      closeScriptState(L_);
      L_ = nullptr;
    }
  }
  if (!L_) {
    logLine(shownScriptName(name) + "を開くメモリがありません");
    return;
  }
  lua_settop(L_, 0);
  watchScriptState(L_);
}

LuaState::~LuaState() {
  // The allocator's record goes after the interpreter has freed everything.
  if (L_) closeScriptState(L_);
  closeScriptMemory(memory_);
}

LuaState& LuaState::operator=(LuaState&& o) noexcept {
  if (this != &o) {
    if (L_) closeScriptState(L_);
    closeScriptMemory(memory_);
    L_ = o.L_;
    memory_ = o.memory_;
    o.L_ = nullptr;
    o.memory_ = nullptr;
  }
  return *this;
}
