// What the parts of the script host share, and no file outside them
// includes: core/ScriptHost.cpp (the calls and their guard),
// core/ScriptBudget.cpp (the budgets and their watcher) and
// core/ScriptMemory.cpp (the allocator and its pool). Each part keeps the
// rest of its state to itself.
#pragma once

#include <lua.hpp>
#include <algorithm>
#include <cstddef>
#include <string>

#include "core/ScriptPolicy.h"

// ---------------------------------------------------------------------------
// The game thread's state that more than one part reads (constinit: read
// from other files without a check for a first use)

// Host functions running now, counted by the guard: while one runs, its
// interpreter may allocate up to kHostMemoryHeadroom past its limits, and
// what it allocates is the host's, not charged. A budgeted call made by a
// host function starts from none.
extern constinit thread_local int scriptHostCalls;
// The thread that called the host function running now (its innermost),
// null while none runs: what that function writes is a complaint about the
// call (reportHostComplaint). A budgeted call made by a host function
// starts from none, and the call's end clears what a Lua error left.
extern constinit thread_local lua_State* scriptHostCaller;
// What the running outermost call's prints wrote (writeScriptOutput).
extern constinit thread_local std::size_t scriptOutputBytes;
// Instructions left to the running script call; negative when no call holds
// a budget (a test poking the interpreter).
extern constinit thread_local long scriptBudgetLeft;
// Whether this thread is in script work now, which the watcher times,
// rather than in a host function's own (setScriptWork).
extern constinit thread_local bool scriptWorkNow;

// ---------------------------------------------------------------------------
// The budget's (core/ScriptBudget.cpp)

// Tells the watcher whether the thread is in script work.
void setScriptWork(bool work);
// The stop that cannot be raised where the budget ran out (in the
// allocator, in a host function): the innermost running thread stops at its
// next instruction.
void stopScriptSoon();
// Starts the watcher thread, once: it is there before any call is.
void startScriptWatch();
// Sets the count hook that enforces the budgets on a new interpreter (and
// so on every coroutine made from it).
void watchScriptState(lua_State* L);

// What the script (not a host function) allocates is charged to the running
// call, an instruction per kScriptBytesPerInstruction bytes and
// kScriptUnitsPerBlock for a new block; once the budget is spent, the call
// stops at its next instruction.
inline void chargeScriptAllocation(std::size_t bytes, bool newBlock) {
  if (scriptBudgetLeft <= 0 || scriptHostCalls > 0) return;
  const long units = static_cast<long>(bytes / kScriptBytesPerInstruction) + (newBlock ? kScriptUnitsPerBlock : 0);
  scriptBudgetLeft -= std::min<long>(scriptBudgetLeft, units);
  if (scriptBudgetLeft == 0) stopScriptSoon();
}

// ---------------------------------------------------------------------------
// The memory's (core/ScriptMemory.cpp)

// What the allocator keeps of one interpreter (LuaState holds it).
struct ScriptMemory;

// A new interpreter's memory, under the name of its script, in the pool.
ScriptMemory* openScriptMemory(const std::string& name);
// Leaves the pool and goes, once its interpreter is closed.
void closeScriptMemory(ScriptMemory* memory);
// A new interpreter allocating through `memory`, or null when it cannot be
// made.
lua_State* newScriptState(ScriptMemory* memory);
// Closes an interpreter made by newScriptState: everything it holds is
// freed, its memory stays.
void closeScriptState(lua_State* L);

// While the standard libraries are opened, what the interpreter makes goes
// with its later blocks, not with its set-up: the libraries' functions are
// mostly never called.
void setOpeningLibraries(lua_State* L, bool opening);
// Ends the interpreter's set-up, after its first every-frame call has
// returned (whatever that call made on its first run, its stack grown to
// the depth its calls reach, is read by every later one); what the set-up
// left behind is collected then.
void endScriptSetUp(lua_State* L);

// A host's call into an interpreter in progress: a switched-off interpreter
// is emptied once the last one ends.
class EnteredInterpreter {
 public:
  explicit EnteredInterpreter(lua_State* L);
  ~EnteredInterpreter();
  EnteredInterpreter(const EnteredInterpreter&) = delete;
  EnteredInterpreter& operator=(const EnteredInterpreter&) = delete;

 private:
  ScriptMemory* memory;
};

// Switches the interpreter of L off for good, with one line: its script's
// name, then `why`. Nothing when it is off already or not the game's.
void switchOffScript(lua_State* L, const char* why);
// The same after an allocation failed: when the interpreter was refused for
// its own limit, or the pool is full and it holds the most (and much), it is
// switched off and emptied; when another holds the most and much, that one
// is.
void switchOffForMemory(lua_State* L);

// The script time the watcher saw while L's interpreter ran in a frame:
// it counts to the interpreter's share of the window of frames in progress.
void addScriptTime(lua_State* L, long ns);
// What a window of frames showed: the interpreter that took the most and
// its time, and the time of all of them.
struct ScriptShareSeen {
  long largestNs = 0;
  std::string script;
  long allNs = 0;
};
// Closes a window of `frames` frames, whose line is `lineNs` a frame: an
// interpreter past the line is switched off, then, while the rest together
// are past it, the one that took the most. Every share starts again.
ScriptShareSeen judgeScriptShares(long frames, long lineNs);

// The name of the script of L's interpreter ("" when it has none, or L is
// not the game's).
std::string scriptNameOf(lua_State* L);
// A script's name as the console lines give it.
inline std::string shownScriptName(const std::string& name) {
  return name.empty() ? std::string("スクリプト") : name;
}
