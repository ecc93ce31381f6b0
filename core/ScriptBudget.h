// The budgets every script call runs under (core/ScriptPolicy.h gives the
// rule and the figures): instructions per call, counted by a hook Lua runs
// every so many instructions, with the work charged for the call; a
// backstop in processor time, kept by a watcher thread; one frame's budget
// for its every-frame calls together. Scripts run on the game's one thread:
// the budgets are that thread's (a test thread of its own starts clean).
//
// Hosts reach all this through their calls (core/ScriptHost.h), which hold
// a ScriptCallBudget each; what is here besides is for the libraries, which
// charge their work, the game loop, which holds a ScriptFrame, and tests.
#pragma once

#include <lua.hpp>
#include <string>

#include "core/ScriptPolicy.h"

// Holds a budget over one script call (a protected call, a coroutine's
// resume). Calls made inside it, by host functions into other interpreters,
// share the outer budget. Once the game is asked to end
// (platform::endRequest) every budgeted call is stopped at once. `budget`
// is for tests; `running` is the thread the call runs on, when known (the
// watcher stops it when its time is up).
class ScriptCallBudget {
 public:
  explicit ScriptCallBudget(long budget = kScriptInstructionBudget, lua_State* running = nullptr);
  ~ScriptCallBudget();
  ScriptCallBudget(const ScriptCallBudget&) = delete;
  ScriptCallBudget& operator=(const ScriptCallBudget&) = delete;

  // The protected call has returned (or failed): no host function it made
  // is running any more, whatever a Lua error jumped over.
  void returned();
  // Whether the call was stopped because the game is ending: its failure
  // is no script's fault and not worth a line.
  bool stoppedForEnd() const;
  // After the call failed with `status` (of lua_pcall or lua_resume), on
  // L or a thread of its interpreter: when this call ran away with the
  // budget or the time (it, not a call around it, ran for half of it or
  // more) or its interpreter past its memory, switches the interpreter off
  // for good and writes the one line that says so. A script that cannot
  // return would otherwise cost a whole budget at every later call. Other
  // failures leave it on.
  void switchOffRunaway(lua_State* L, int status);

 private:
  bool outermost;
  int depth;
  // What the call found running when it began, put back when it ends: the
  // host functions in progress, and whether the thread was doing script
  // work (a call made by a host function is script work inside the host's).
  int hostCallsOutside;
  lua_State* hostCallerOutside;
  bool scriptWorkOutside;
};

// The largest outermost call so far by the count a budget judges (its
// instructions and charged work, with the calls made inside it), and the
// script that made it. A game's own scripts should stay far inside
// kScriptInstructionBudget on every call; lakesong-autoplay prints it at its
// end, and the end-to-end runs hold the demo to a tenth of the budget.
struct ScriptCallPeak {
  long units = 0;
  std::string script;
};
ScriptCallPeak largestScriptCall();
void resetLargestScriptCall();

// What all outermost calls so far have spent by the same count, and how
// many they were: a game's script work, which no machine's speed or load
// changes. lakesong-autoplay prints it at its end; the end-to-end runs
// compare a changed game's with the demo's by it.
struct ScriptWorkTotal {
  long long units = 0;
  long long calls = 0;
};
ScriptWorkTotal scriptWorkSoFar();
// The largest share of the frames' time one script's calls took, and the
// game's scripts together, over the windows of frames closed so far
// (kScriptShareLineMs), in microseconds a frame. A game's own scripts
// should stay far under the line; lakesong-autoplay prints it at its end,
// and the end-to-end runs hold the demo to a tenth of the line.
struct ScriptSharePeak {
  long scriptUs = 0;
  std::string script;
  long allUs = 0;
};
ScriptSharePeak largestScriptShare();
void resetLargestScriptShare();

// One frame of the game (the game loop holds one around each frame): the
// frame's every-frame script calls share kScriptFrameBudget and
// kScriptFrameTimeMs; once they are spent, further every-frame calls are
// Deferred until the next frame, and the first time that happens in a run
// one line says so. The script time of the frame's calls counts to their
// interpreters' share (kScriptShareLineMs), judged when a window of frames
// closes at a frame's end. Outside a frame (tests, tools) calls are held to
// their own budgets only. `budget` is for tests.
class ScriptFrame {
 public:
  explicit ScriptFrame(long budget = kScriptFrameBudget);
  ~ScriptFrame();
  ScriptFrame(const ScriptFrame&) = delete;
  ScriptFrame& operator=(const ScriptFrame&) = delete;
};

// Whether the running frame's scripts have spent its budget: an every-frame
// call would be Deferred.
bool scriptFrameSpent();

// Work done in C on a script's behalf (pattern matching, say), charged to
// the running call's budget in instructions. When the budget is spent, or
// the call's time is up, or the game is ending, the call is stopped as the
// count hook stops it: with a Lua error raised by longjmp, so call it only
// where no C++ object with a destructor is alive. Outside a budgeted call
// nothing is charged.
void chargeScriptWork(lua_State* L, long units);
// The same where no Lua error may be raised (a host function's C++ code):
// the units are taken, and when the budget is spent the script is stopped
// at its next instruction instead.
void spendScriptBudget(long units);

// The libraries' work is charged at about what the same time costs in Lua
// instructions (measured with the loops of bench/bench_script_work.cpp):
// one unit per this many bytes compared, copied or joined...
inline constexpr long kScriptBytesPerUnit = 4;
// ...and work done in many small steps (a pattern's matching, a sort's
// comparisons) in batches of this many units.
inline constexpr long kScriptWorkBatch = 4096;

// Adds up a library function's work and charges it in batches
// (chargeScriptWork, with its stop); settle() charges what is left, before
// the function pushes its results.
struct ScriptWorkMeter {
  lua_State* L;
  long work = 0;

  void spend(long units) {
    work += units;
    if (work >= kScriptWorkBatch) settle();
  }
  void settle() {
    const long units = work;
    work = 0;
    if (units > 0) chargeScriptWork(L, units);
  }
};

// Tests: the processor time a call may take (kScriptCallTimeMs unless set),
// and with it the frames' share: its line and window keep their ratio to
// it. Tests that fill memory give their calls more: on a machine whose
// cores are shared their page faults and copies may take several times as
// long, and a stop there would hide what they look at.
void setScriptCallTimeLimitMs(long ms);

// Used by the replaced coroutine functions (core/ScriptLibraries.cpp): the
// thread a script resumes becomes the running one for the watcher while it
// runs.
void enterScriptThread(lua_State* thread);
void leaveScriptThread();
