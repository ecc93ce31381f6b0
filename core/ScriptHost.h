// What every Lua host (events, skills, AI, weapons, images, portals) shares:
// registering host functions from one table, reading arguments, turning
// script results into integers, the one way into an interpreter (protected
// calls under a budget that report a failing script and let the game go
// on), and an owned interpreter.
//
// A game's scripts come with its data from whoever made the game: they are
// untrusted. The rule they are held to, and its figures, are
// core/ScriptPolicy.h; what they may reach of Lua's libraries is one
// allow-list (core/ScriptLibraries.h); what they may spend is held by the
// budgets (core/ScriptBudget.h) and the memory of the interpreters
// (core/ScriptMemory.h), both included here.
//
// Lua 5.1 raises errors with longjmp, which must never run over live C++
// objects, and a C++ exception must never unwind through Lua's C frames.
// Hence: host functions are registered behind a guard that catches every
// exception and raises it as a Lua error only after the exception is gone;
// the argument readers below never raise a Lua error themselves. A host
// function that must refuse a call throws (a std::exception) rather than
// calling lua_error while C++ objects are alive. Hosts reach an interpreter
// only through callGlobal, resumeScript, runInInterpreter and the
// registration functions, each one protected call: no Lua error, memory
// error or budget stop reaches lua_atpanic. The panic handler that remains
// writes one line and ends the process at once, without running the
// program's destructors under a live game.
#pragma once

#include <cstddef>
#include <lua.hpp>
#include <span>
#include <string>

#include "core/ScriptBudget.h"
#include "core/ScriptMemory.h"
#include "core/ScriptPolicy.h"
#include "core/ScriptReport.h"

// What a host function costs the script that calls it, besides
// kHostCallCost: the work it is asked. `call` more units a call, for work no
// argument's size shows (a character or an enemy made, pictures loaded, a
// record read); `perKiB` units per KiB of the strings among its arguments
// (a text to lay out and draw costs far more a byte than a name looked up);
// `perEntry` units per entry of the tables among them (their array part:
// points, choices, goods). The guard charges it all before the function
// runs, so a loop of costly calls is stopped like a loop of instructions,
// before the work. Work a function finds only as it goes (the entries'
// own strings, the pictures a name stands for) it charges itself
// (spendScriptBudget), and a request past one of its bounds it refuses
// before doing the work.
struct HostCost {
  long call = 0;
  long perKiB = kHostUnitsPerKiB;
  long perEntry = kHostUnitsPerEntry;
};
// The cost of a function that lays out and draws the text it is handed
// (talk, choices, announced names).
inline constexpr HostCost kShownTextCost{.perKiB = kHostUnitsPerKiBShown};

// One host function under its global name, with its cost.
struct LuaFunction {
  const char* name;
  lua_CFunction func;
  HostCost cost = {};
};

// One named numeric global.
struct LuaConstant {
  const char* name;
  double value;
};

// Sets each function as a global, in table order. Each runs behind the
// exception guard and costs kHostCallCost and its HostCost of its caller's
// budget. Whatever it writes on the console while it runs is a complaint
// about the call, said once with the calling script's place
// (reportHostComplaint), but for writeScriptOutput's lines. A function
// may still `return lua_yield(L, n)`. The globals are set raw (a metatable
// the script's top level put on them is not asked) inside one protected
// call (runInInterpreter): answers false when the interpreter could not take
// them. The interpreter keeps pointers to the table's entries: the table
// outlives it (the modules' tables are static).
bool registerFunctions(lua_State* L, std::span<const LuaFunction> table);
// Sets each constant as a global number, in table order, the same way.
bool registerConstants(lua_State* L, std::span<const LuaConstant> table);

// The thread that called the host function running now (the innermost),
// null while none runs.
lua_State* hostFunctionCaller();

// A line a script writes on purpose (print, printVar, printString):
// written as it is, never merged with others, but one outermost call writes
// at most kScriptOutputBytesPerCall of them; the rest of that call's lines
// are dropped, said once in one line.
void writeScriptOutput(lua_State* L, const std::string& line);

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
// The bytes of a string argument (a number's as Lua holds it), 0 for any
// other value: a size looked at before any work is done.
std::size_t argBytes(lua_State* L, int index);

// Entries of the table at `tableIndex`, read raw (no metamethods, so nothing
// can raise); a missing entry or a non-table reads as 0 or "". A string read
// inside a host function is charged to its caller by its size
// (kHostUnitsPerKiB), as the guard charges the arguments' own strings.
int tableLength(lua_State* L, int tableIndex);
double tableNumber(lua_State* L, int tableIndex, int key);
int tableInt(lua_State* L, int tableIndex, int key);
std::string tableString(lua_State* L, int tableIndex, int key);
double tableNumber(lua_State* L, int tableIndex, const char* key);
std::string tableString(lua_State* L, int tableIndex, const char* key);

// A script result meant as an integer: the number rounded to the nearest
// integer (ties to even); 0 when the value is not a number.
int resultInt(lua_State* L, int index);

// The kind of host that made an interpreter: it picks the row of the
// standard libraries' allow-list (core/ScriptLibraries.cpp) the interpreter
// gets.
enum class ScriptHostKind { Event, Skill, AI, Weapon, Image, Portal };

// Whether a call may wait for the next frame when the frame's scripts have
// spent the frame's budget (ScriptFrame): the calls a host makes every frame
// (a step, a cause(), an isOn()) may; a call that happens once (a file's top
// level, load(), whenEnter()) may not, or it would be lost.
enum class ScriptCallKind { Once, EveryFrame };

// How a host's call into a script ended.
enum class ScriptCall {
  Returned,     // the results are on the stack
  Failed,       // reported (or stopped because the game is ending); nothing on the stack
  Deferred,     // the frame's script budget is spent: nothing ran, nothing written
  SwitchedOff,  // the interpreter was switched off earlier: nothing ran, nothing written
};

// lua_pcall of the function under its `nargs` arguments. On success the
// `nresults` results are on the stack and true is returned. On failure the
// report is written, nothing is left in place of the function and its
// arguments, and false is returned. An interpreter switched off
// (scriptSwitchedOff) answers as a failure without running anything or writing a line.
bool callScript(lua_State* L, int nargs, int nresults, const ScriptReport& report,
                ScriptCallKind kind = ScriptCallKind::Once);
ScriptCall callScriptFunction(lua_State* L, int nargs, int nresults, const ScriptReport& report,
                              ScriptCallKind kind = ScriptCallKind::Once);

// What a host calls: the global function `name` with the `nargs` numbers the
// host pushed on top of the stack. The look-up runs inside the same
// protected, budgeted call as the function itself, so a metatable on the
// globals (an __index that fails or loops) is one more script failure, under
// the script's budget. A missing function fails as Lua's "attempt to call a
// nil value". On Returned the `nresults` results are on the stack; otherwise
// the arguments are gone.
ScriptCall callGlobal(lua_State* L, const char* name, int nargs, int nresults, const ScriptReport& report,
                      ScriptCallKind kind = ScriptCallKind::EveryFrame);
// The same with the name interned once (internScriptString): a crowd of
// callers that look their function up every frame skips the hashing.
ScriptCall callGlobal(lua_State* L, int internedName, int nargs, int nresults, const ScriptReport& report,
                      ScriptCallKind kind = ScriptCallKind::EveryFrame);
// A registry reference to the string `text` in L's interpreter, made inside
// a protected call; LUA_NOREF when the interpreter cannot hold it.
int internScriptString(lua_State* L, const std::string& text);

// lua_resume of a coroutine thread of an interpreter under a call's budget.
// `status` is lua_resume's. A coroutine that runs away (or past its memory)
// switches its interpreter off with the one line; an ordinary failure is
// left to the caller (an event's body reports it and ends its scene).
ScriptCall resumeScript(lua_State* thread, int& status, ScriptCallKind kind = ScriptCallKind::EveryFrame);

// What a host does to an interpreter apart from calling its functions
// (registering functions, entering its context in the registry, making a
// coroutine thread): `work` runs as a C function inside one protected call
// (lua_cpcall: `data` is its one argument, a light userdata) under a
// budget, so that no memory error, budget stop or failing metamethod reaches
// lua_atpanic. `work` must own no C++ object with a destructor. A failure
// writes Lua's message on one line, once (core/ScriptReport.h; an
// interpreter that ran out of memory is switched off with its own line
// instead) and answers false. An interpreter switched off answers false at
// once.
bool runInInterpreter(lua_State* L, lua_CFunction work, void* data);

// Loads the file from the plain file system and runs its chunk protected,
// without arguments or results. The chunk is named `sourceName`, the path of
// the script in the game's sources (core/ScriptReport.h). A load or run
// failure is reported as above.
bool runScriptFile(lua_State* L, const std::string& path, const std::string& sourceName,
                   const ScriptReport& report);

// An interpreter with the standard libraries open as far as content scripts
// of its kind of host may use them (core/ScriptLibraries.h), its own random
// generator behind math.random (core/Random.h), the instruction count hook
// that enforces ScriptCallBudget (in it and in every coroutine made from
// it), its share of the memory limits and the panic handler. `name` names
// its script in the line that switches it off. Closed when the owner goes.
// Its small blocks lie together in chunks of its own (core/ScriptMemory.h),
// what it made while it was set up apart from the rest.
struct ScriptMemory;
class LuaState {
 public:
  explicit LuaState(std::string name = {}, ScriptHostKind kind = ScriptHostKind::Event);
  ~LuaState();
  LuaState(const LuaState&) = delete;
  LuaState& operator=(const LuaState&) = delete;
  LuaState(LuaState&& o) noexcept : L_(o.L_), memory_(o.memory_) {
    o.L_ = nullptr;
    o.memory_ = nullptr;
  }
  LuaState& operator=(LuaState&& o) noexcept;

  lua_State* get() const { return L_; }
  operator lua_State*() const { return L_; }

 private:
  lua_State* L_;
  ScriptMemory* memory_;
};
