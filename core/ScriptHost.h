// What every Lua host (events, skills, AI, weapons, images, portals) shares:
// registering host functions from one table, reading arguments, turning
// script results into integers, protected calls that report a failing script
// and let the game go on, and an owned interpreter.
//
// Lua 5.1 raises errors with longjmp, which must never run over live C++
// objects, and a C++ exception must never unwind through Lua's C frames.
// Hence: host functions are registered behind a guard that catches every
// exception and raises it as a Lua error only after the exception is gone;
// the argument readers below never raise a Lua error themselves. A host
// function that must refuse a call throws (a std::exception) rather than
// calling lua_error while C++ objects are alive.
#pragma once

#include <lua.hpp>
#include <cstddef>
#include <span>
#include <string>

// One host function under its global name.
struct LuaFunction {
  const char* name;
  lua_CFunction func;
};

// One named numeric global.
struct LuaConstant {
  const char* name;
  double value;
};

// Sets each function as a global, in table order. Each runs behind the
// exception guard; a function may still `return lua_yield(L, n)`.
void registerFunctions(lua_State* L, std::span<const LuaFunction> table);
// Sets each constant as a global number, in table order.
void registerConstants(lua_State* L, std::span<const LuaConstant> table);

// Arguments by stack position. A missing or unsuitable argument reads as 0,
// false or the empty string; nothing here raises a Lua error.
double argNumber(lua_State* L, int index);
// The number truncated toward zero (saturating at the int range).
int argInt(lua_State* L, int index);
// True when the truncated number is not 0, so 0.5 is false.
bool argFlag(lua_State* L, int index);
// A string or a number as text (CP932 bytes, embedded zeros kept).
std::string argString(lua_State* L, int index);
bool argIsTable(lua_State* L, int index);

// Entries of the table at `tableIndex`, read raw (no metamethods, so nothing
// can raise); a missing entry or a non-table reads as 0 or "".
int tableLength(lua_State* L, int tableIndex);
double tableNumber(lua_State* L, int tableIndex, int key);
int tableInt(lua_State* L, int tableIndex, int key);
std::string tableString(lua_State* L, int tableIndex, int key);
double tableNumber(lua_State* L, int tableIndex, const char* key);
std::string tableString(lua_State* L, int tableIndex, const char* key);

// A script result meant as an integer: the number rounded to the nearest
// integer (ties to even); 0 when the value is not a number.
int resultInt(lua_State* L, int index);

// How a failing script is reported. MessageThenLine writes Lua's message and
// then `line`; LineThenCause writes `line` and then " 原因: " + Lua's message.
enum class ScriptErrorLayout { MessageThenLine, LineThenCause };
struct ScriptReport {
  std::string line;
  ScriptErrorLayout layout = ScriptErrorLayout::MessageThenLine;
};

// Writes the two lines of a failure report.
void reportScriptError(const ScriptReport& report, const std::string& luaMessage);

// lua_pcall of the function under its `nargs` arguments. On success the
// `nresults` results are on the stack and true is returned. On failure the
// report is written, nothing is left in place of the function and its
// arguments, and false is returned. An interpreter switched off (below)
// answers as a failure without running anything or writing a line.
bool callScript(lua_State* L, int nargs, int nresults, const ScriptReport& report);

// A script call that runs past this many Lua instructions is stopped with a
// script error, reported like any other: a script that never returns must not
// hang the game. Far above what any script does in one call or step.
inline constexpr long kScriptInstructionBudget = 100'000'000;

// What one interpreter may allocate; an allocation past it fails as Lua's
// "not enough memory" (a string that doubles itself in a loop would
// otherwise take the machine's memory before the budget stops it).
inline constexpr std::size_t kScriptMemoryLimit = std::size_t{64} << 20;

// Holds an instruction budget over one script call (a protected call, a
// coroutine's resume). Calls made inside it, by host functions into other
// interpreters, share the outer budget. Once the game is asked to end
// (platform::endRequest) every budgeted call is stopped at once. `budget`
// is for tests.
class ScriptCallBudget {
 public:
  explicit ScriptCallBudget(long budget = kScriptInstructionBudget);
  ~ScriptCallBudget();
  ScriptCallBudget(const ScriptCallBudget&) = delete;
  ScriptCallBudget& operator=(const ScriptCallBudget&) = delete;

  // Whether the call was stopped because the game is ending: its failure
  // is no script's fault and not worth a line.
  bool stoppedForEnd() const;
  // After the call failed with `status` (of lua_pcall or lua_resume), on
  // L or a thread of its interpreter: when this call ran away with the
  // budget (it, not a call around it, ran for half of it or more) or its
  // interpreter past its memory, switches the interpreter off for good and
  // writes the one line that says so. A script that cannot return would
  // otherwise cost a whole budget at every later call. Other failures leave
  // it on.
  void switchOffRunaway(lua_State* L, int status);

 private:
  bool outermost;
  int depth;
};

// Whether the interpreter of L (made by LuaState) is switched off.
bool scriptSwitchedOff(lua_State* L);

// Work done in C on a script's behalf (pattern matching, say), charged to
// the running call's budget in instructions. When the budget is spent, or
// the game is ending, the call is stopped as the count hook stops it: with a
// Lua error raised by longjmp, so call it only where no C++ object with a
// destructor is alive. Outside a budgeted call nothing is charged.
void chargeScriptWork(lua_State* L, long units);

// Loads the file from the plain file system and runs its chunk protected,
// without arguments or results. A load or run failure is reported as above.
bool runScriptFile(lua_State* L, const std::string& path, const ScriptReport& report);

// An interpreter with the standard libraries open as far as content scripts
// may use them (core/ScriptLibraries.h), math.random running on the game's
// random source, the instruction count hook that enforces ScriptCallBudget
// (in it and in every coroutine made from it) and kScriptMemoryLimit.
// `name` names its script in the line that switches it off. Closed when the
// owner goes. Its small blocks lie together in chunks of its own
// (core/ScriptHost.cpp), its state and stacks first.
struct ScriptMemory;
class LuaState {
 public:
  explicit LuaState(std::string name = {});
  ~LuaState();
  LuaState(const LuaState&) = delete;
  LuaState& operator=(const LuaState&) = delete;
  LuaState(LuaState&& o) noexcept : L_(o.L_), memory_(o.memory_) {
    o.L_ = nullptr;
    o.memory_ = nullptr;
  }
  LuaState& operator=(LuaState&& o) noexcept;

  lua_State* get() const { return L_; }
  // Starts loading what every call reads first: the interpreter's state and
  // its stacks.
  void prefetch() const;
  operator lua_State*() const { return L_; }

 private:
  lua_State* L_;
  ScriptMemory* memory_;
};
