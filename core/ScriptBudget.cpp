#include "core/ScriptBudget.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <vector>

#include "platform/System.h"
#include "core/LuaPorts.h"
#include "core/ScriptInternal.h"

// Scripts run on the game's one thread: the budgets below are that thread's
// (thread_local, so that a test thread of its own starts clean). The watcher
// (ScriptWatch) is the one other thread that looks at them.

constinit thread_local int scriptHostCalls = 0;
constinit thread_local lua_State* scriptHostCaller = nullptr;
constinit thread_local std::size_t scriptOutputBytes = 0;
constinit thread_local long scriptBudgetLeft = -1;
constinit thread_local bool scriptWorkNow = false;

namespace {

// ---------------------------------------------------------------------------
// The running calls

// The budgeted calls in progress, outermost first: what was left of the
// budget when each began.
thread_local std::vector<long> callsLeftAtStart;
// The threads running script code now, outermost first: each budgeted call's
// and each coroutine resumed from a script.
thread_local std::vector<lua_State*> runningThreads;

// Why the running outermost call was stopped, and the depth (1 outermost) of
// the call blamed for it.
enum class Stop { None, Budget, Time, Ending };
thread_local Stop stopped = Stop::None;
thread_local int stoppedAt = 0;

// The frame (ScriptFrame) in progress on this thread.
struct FrameState {
  bool active = false;
  long budget = 0;
  long used = 0;
};
thread_local FrameState frame;

// The window of frames whose script time is judged (kScriptShareLineMs):
// its frames so far and when its first began, on the monotonic clock.
struct ShareWindow {
  long frames = 0;
  long startNs = 0;
};
thread_local ShareWindow shareWindow;

// The thread the watcher's script time goes to now (the innermost running
// one when the time was last settled).
thread_local lua_State* timedThread = nullptr;

// The largest shares so far (largestScriptShare).
ScriptSharePeak& sharePeak() {
  // Never destroyed, as the call peak.
  static auto* peak = new ScriptSharePeak;
  return *peak;
}

// The largest outermost call so far (largestScriptCall).
ScriptCallPeak& callPeak() {
  // Never destroyed: calls made during the program's exit still end.
  static auto* peak = new ScriptCallPeak;
  return *peak;
}

// What all outermost calls so far have spent (scriptWorkSoFar).
ScriptWorkTotal& workTotal() {
  static auto* total = new ScriptWorkTotal;
  return *total;
}

// How often the count hook runs: rarely enough to cost nothing measurable.
constexpr int kHookStep = 10'000;

void countHook(lua_State* L, lua_Debug*);

// ---------------------------------------------------------------------------
// The watcher

// The game thread's processor-time clock, for the watcher.
clockid_t threadClock() {
  thread_local clockid_t clock = [] {
    clockid_t id = CLOCK_MONOTONIC;
    if (pthread_getcpuclockid(pthread_self(), &id) != 0) id = CLOCK_MONOTONIC;
    return id;
  }();
  return clock;
}

// What a call may take, kScriptCallTimeMs unless a test set it.
std::atomic<long> callTimeLimitNs{kScriptCallTimeMs * 1'000'000L};

// A thread of its own that times the game thread's script calls (in the game
// thread's processor time, read every kScriptWatchTickMs): when a call has
// run past kScriptCallTimeMs, or the game is asked to end while one runs, it
// makes the running Lua thread's count hook fire at its next instruction,
// where the call is stopped. It also adds up, per frame, the time of the
// calls long enough to span its ticks (kScriptFrameTimeMs).
//
// Setting another thread's hook is what Lua's own stand-alone interpreter
// does from its signal handler; the fields it writes are plain words, and a
// write lost to the game thread's own count is made again at the next tick.
// The running thread is handed over under a lock, so the watcher never
// touches a thread after the game thread has let it go.
class ScriptWatch {
 public:
  static ScriptWatch& instance() {
    // Never destroyed: the thread runs until the process ends.
    static ScriptWatch* watch = [] {
      auto* w = new ScriptWatch;
      pthread_t thread;
      pthread_attr_t attributes;
      pthread_attr_init(&attributes);
      pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
      // The signals the game answers (SIGTERM, SIGINT) go to the game's
      // own thread, never to this one.
      sigset_t all, before;
      sigfillset(&all);
      pthread_sigmask(SIG_BLOCK, &all, &before);
      pthread_create(&thread, &attributes, &ScriptWatch::run, w);
      pthread_sigmask(SIG_SETMASK, &before, nullptr);
      pthread_attr_destroy(&attributes);
      return w;
    }();
    return *watch;
  }

  // The game thread's side.
  void callBegins() {
    ++callSeqHere;
    clock.store(threadClock(), std::memory_order_relaxed);
    callSeq.store(callSeqHere, std::memory_order_relaxed);
    inCall.store(true, std::memory_order_release);
  }
  void callEnds() { inCall.store(false, std::memory_order_release); }
  // Whether the game thread is in script work (Lua code, the libraries'
  // functions) rather than a host function's own work, which is not timed.
  void setScriptWork(bool work) { scriptWork.store(work, std::memory_order_relaxed); }
  bool timeUp() const { return timeUpSeq.load(std::memory_order_relaxed) == callSeqHere; }
  void frameBegins() { frameSeq.store(++frameSeqHere, std::memory_order_relaxed); }
  void frameEnds() { frameSeq.store(0, std::memory_order_relaxed); }
  bool frameTimeSpent() const { return frameSpentSeq.load(std::memory_order_relaxed) == frameSeqHere; }
  void setRunning(lua_State* thread) {
    lock();
    running = thread;
    unlock();
  }
  // The script time seen since this was last asked.
  long takeSeenNs() { return seenNs.exchange(0, std::memory_order_relaxed); }

 private:
  ScriptWatch() = default;

  void lock() {
    while (busy.test_and_set(std::memory_order_acquire)) {
    }
  }
  void unlock() { busy.clear(std::memory_order_release); }

  // Makes the running thread's hook fire at its next instruction.
  void kick() {
    lock();
    if (running) lua_sethook(running, countHook, LUA_MASKCOUNT, 1);
    unlock();
  }

  static long nanos(const timespec& t) { return t.tv_sec * 1'000'000'000L + t.tv_nsec; }

  static void* run(void* self) {
    static_cast<ScriptWatch*>(self)->watch();
    return nullptr;
  }

  void watch() {
    std::uint64_t lastSeq = 0;
    std::uint64_t lastFrame = 0;
    bool lastIn = false;
    bool lastWork = false;
    clockid_t lastClock = CLOCK_MONOTONIC;
    long lastCpu = 0;
    long callNs = 0;
    long frameNs = 0;
    for (;;) {
      const timespec tick{0, kScriptWatchTickMs * 1'000'000L};
      nanosleep(&tick, nullptr);
      const bool in = inCall.load(std::memory_order_acquire);
      const bool work = scriptWork.load(std::memory_order_relaxed);
      const std::uint64_t seq = callSeq.load(std::memory_order_relaxed);
      const std::uint64_t frameNow = frameSeq.load(std::memory_order_relaxed);
      const clockid_t clockNow = clock.load(std::memory_order_relaxed);
      timespec t{};
      const long cpu = clock_gettime(clockNow, &t) == 0 ? nanos(t) : lastCpu;
      const long delta = clockNow == lastClock ? std::max(0L, cpu - lastCpu) : 0;
      if (frameNow != lastFrame) frameNs = 0;
      // Only a call seen at two ticks in a row is timed: its time since the
      // first of them is its own. A stretch that began or ended in a host
      // function's own work is not the script's: the host's work is
      // sampled out (a script that mostly waits on host functions is held
      // by its instructions and their cost instead).
      if (in && lastIn && seq == lastSeq) {
        if (work && lastWork) {
          callNs += delta;
          if (frameNow != 0) frameNs += delta;
          // The game thread hands it to the interpreter running.
          seenNs.fetch_add(delta, std::memory_order_relaxed);
        }
      } else {
        callNs = 0;
      }
      if (in && callNs >= callTimeLimitNs.load(std::memory_order_relaxed)) {
        timeUpSeq.store(seq, std::memory_order_relaxed);
        kick();
      }
      if (frameNow != 0 && frameNs >= kScriptFrameTimeMs * 1'000'000L)
        frameSpentSeq.store(frameNow, std::memory_order_relaxed);
      if (in && platform::endRequest()) kick();
      lastIn = in;
      lastWork = work;
      lastSeq = seq;
      lastFrame = frameNow;
      lastClock = clockNow;
      lastCpu = cpu;
    }
  }

  std::atomic<long> seenNs{0};
  std::atomic<std::uint64_t> callSeq{0};
  std::atomic<std::uint64_t> timeUpSeq{0};
  std::atomic<std::uint64_t> frameSeq{0};
  std::atomic<std::uint64_t> frameSpentSeq{0};
  std::atomic<bool> inCall{false};
  std::atomic<bool> scriptWork{false};
  std::atomic<clockid_t> clock{CLOCK_MONOTONIC};
  std::atomic_flag busy = ATOMIC_FLAG_INIT;
  lua_State* running = nullptr;
  // The game thread's own counts.
  std::uint64_t callSeqHere = 0;
  std::uint64_t frameSeqHere = 0;
};

ScriptWatch& watch() { return ScriptWatch::instance(); }

// ---------------------------------------------------------------------------
// Stopping a call

// The innermost thread running script code, when known (a test's bare
// budget runs none).
lua_State* innermostThread() {
  for (auto it = runningThreads.rbegin(); it != runningThreads.rend(); ++it)
    if (*it) return *it;
  return nullptr;
}

// What script time the watcher saw since it was last settled goes to the
// interpreter of the thread that was running (inside a frame: outside one,
// nothing is shared), and the time from now on to the innermost one.
// The thread it goes to is still running, or its call is just ending.
void settleScriptTime() {
  const long ns = watch().takeSeenNs();
  if (ns > 0 && timedThread && frame.active) addScriptTime(timedThread, ns);
  timedThread = innermostThread();
}

void publishRunning() {
  settleScriptTime();
  watch().setRunning(innermostThread());
}

long nowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1'000'000'000L + t.tv_nsec;
}

// Ends a frame of the window; when the window spans its time and frames,
// judges it and starts the next.
void endShareFrame() {
  const long now = nowNs();
  if (shareWindow.frames++ == 0) shareWindow.startNs = now;
  const long limitNs = callTimeLimitNs.load(std::memory_order_relaxed);
  const long windowNs = limitNs / kScriptCallTimeMs * kScriptShareWindowMs;
  if (shareWindow.frames < kScriptShareFrames || now - shareWindow.startNs < windowNs) return;
  const ScriptShareSeen seen = judgeScriptShares(shareWindow.frames, limitNs / kScriptCallTimeMs * kScriptShareLineMs);
  ScriptSharePeak& peak = sharePeak();
  const long scriptUs = seen.largestNs / shareWindow.frames / 1000;
  if (scriptUs > peak.scriptUs) {
    peak.scriptUs = scriptUs;
    peak.script = shownScriptName(seen.script);
  }
  peak.allUs = std::max(peak.allUs, seen.allNs / shareWindow.frames / 1000);
  shareWindow = ShareWindow{};
}

// Whether the running call must stop now, short of its instructions.
bool mustStop() { return platform::endRequest() || (scriptBudgetLeft >= 0 && watch().timeUp()); }

// The call to blame for a stop: the innermost one in progress that has run
// for at least half of what counts itself (with what it called). For the
// instruction budget that is half of the budget: a call that began late,
// inside one that loops calling others, is not to blame; one that loops from
// its start is, and not the call around it. For the time, half of what the
// outermost call has run (the count stands in for the time).
int runawayDepth(Stop why) {
  const long outer = callsLeftAtStart.front();
  const long half = why == Stop::Budget ? outer / 2 : (outer - scriptBudgetLeft) / 2;
  for (int depth = static_cast<int>(callsLeftAtStart.size()); depth > 1; --depth)
    if (callsLeftAtStart[depth - 1] - scriptBudgetLeft >= half) return depth;
  return 1;
}

// Makes the count hook of every thread running script code fire at its
// next instruction: a script that catches a stop with pcall, or resumes
// coroutines that are stopped, is stopped again at once.
void hookEveryInstruction() {
  for (lua_State* thread : runningThreads)
    if (thread) lua_sethook(thread, countHook, LUA_MASKCOUNT, 1);
}

// Whether table.sort runs on L: a sort past a call's budget is an honest
// script's likely stop, and its message says where sorts stop.
bool sorting(lua_State* L) {
  lua_Debug ar;
  for (int level = 0; lua_getstack(L, level, &ar); ++level) {
    if (!lua_getinfo(L, "f", &ar)) continue;
    const bool sort = lua_tocfunction(L, -1) == luaTableSort;
    lua_pop(L, 1);
    if (sort) return true;
  }
  return false;
}

// Stops the running call with a Lua error. From now on the hook runs at
// every instruction of the threads running it, so a script that catches the
// stop with pcall is stopped again at its first instruction outside it; the
// next call puts the cheap rate back.
void stopCall(lua_State* L) {
  if (stopped == Stop::None) {
    stopped = platform::endRequest() ? Stop::Ending : watch().timeUp() ? Stop::Time : Stop::Budget;
    stoppedAt = runawayDepth(stopped);
  }
  scriptBudgetLeft = 0;
  hookEveryInstruction();
  lua_sethook(L, countHook, LUA_MASKCOUNT, 1);
  if (stopped == Stop::Ending) luaL_error(L, "stopped: the game is ending");
  if (stopped == Stop::Time) luaL_error(L, "stopped: the script ran past its time budget without returning");
  if (sorting(L))
    luaL_error(L, "stopped: the script ran past its instruction budget without returning, in table.sort (one call "
                  "sorts about 30,000 numbers or strings, or 20,000 records by an order function)");
  luaL_error(L, "stopped: the script ran past its instruction budget without returning");
}

void countHook(lua_State* L, lua_Debug*) {
  const int step = lua_gethookcount(L);
  // Lua code is running: script work, whatever a host function that a Lua
  // error left behind said.
  setScriptWork(true);
  if (scriptBudgetLeft < 0) {
    // Outside any call: back to the cheap rate.
    if (step != kHookStep) lua_sethook(L, countHook, LUA_MASKCOUNT, kHookStep);
    return;
  }
  scriptBudgetLeft -= std::min<long>(scriptBudgetLeft, step);
  if (scriptBudgetLeft > 0 && !mustStop()) {
    // Left at every instruction by a stop in an earlier call, or by the
    // watcher for a call since ended: back to the cheap rate.
    if (step != kHookStep) lua_sethook(L, countHook, LUA_MASKCOUNT, kHookStep);
    return;
  }
  stopCall(L);
}

}  // namespace

void setScriptWork(bool work) {
  if (scriptWorkNow == work) return;
  scriptWorkNow = work;
  watch().setScriptWork(work);
}

void stopScriptSoon() {
  if (lua_State* thread = innermostThread()) lua_sethook(thread, countHook, LUA_MASKCOUNT, 1);
}

void startScriptWatch() { watch(); }

void watchScriptState(lua_State* L) {
  lua_sethook(L, countHook, LUA_MASKCOUNT, kHookStep);
}

ScriptCallBudget::ScriptCallBudget(long budget, lua_State* running)
    : outermost(scriptBudgetLeft < 0),
      depth(static_cast<int>(callsLeftAtStart.size()) + 1),
      // A host function left by a Lua error did not count itself out: an
      // outermost call starts from none.
      hostCallsOutside(scriptBudgetLeft < 0 ? 0 : scriptHostCalls),
      hostCallerOutside(scriptBudgetLeft < 0 ? nullptr : scriptHostCaller),
      scriptWorkOutside(scriptBudgetLeft < 0 ? false : scriptWorkNow) {
  if (outermost) {
    scriptBudgetLeft = budget > 0 ? budget : 1;
    scriptOutputBytes = 0;
    stopped = Stop::None;
    stoppedAt = 0;
    // What the watcher saw since the last call ended is no call's.
    timedThread = nullptr;
    settleScriptTime();
    watch().callBegins();
  }
  // A call a host function makes (a summoned enemy's set-up, a sword's
  // script) is script work of its own, under the caller's budget.
  scriptHostCalls = 0;
  scriptHostCaller = nullptr;
  setScriptWork(true);
  callsLeftAtStart.push_back(scriptBudgetLeft);
  runningThreads.push_back(running);
  if (running) publishRunning();
}

ScriptCallBudget::~ScriptCallBudget() {
  const long leftAtStart = callsLeftAtStart.back();
  callsLeftAtStart.pop_back();
  lua_State* const running = runningThreads.back();
  runningThreads.pop_back();
  if (running) publishRunning();
  scriptHostCalls = hostCallsOutside;
  scriptHostCaller = hostCallerOutside;
  setScriptWork(scriptWorkOutside);
  if (outermost) {
    const long used = leftAtStart - scriptBudgetLeft;
    if (frame.active) frame.used += used;
    scriptBudgetLeft = -1;
    watch().callEnds();
    workTotal().units += used;
    ++workTotal().calls;
    settleScriptTime();
    ScriptCallPeak& peak = callPeak();
    if (used > peak.units) {
      peak.units = used;
      peak.script = shownScriptName(scriptNameOf(running));
    }
  }
}

void ScriptCallBudget::returned() {
  scriptHostCalls = 0;
  scriptHostCaller = nullptr;
}

bool ScriptCallBudget::stoppedForEnd() const { return stopped == Stop::Ending; }

void ScriptCallBudget::switchOffRunaway(lua_State* L, int status) {
  if (stopped == Stop::Ending) return;
  if (status == LUA_ERRRUN && (stopped == Stop::Budget || stopped == Stop::Time) && stoppedAt == depth) {
    switchOffScript(L, stopped == Stop::Time ? "は時間の上限を超えても終わらないので、以後は呼びません"
                                             : "は命令数の上限を超えても終わらないので、以後は呼びません");
  } else if (status == LUA_ERRMEM) {
    switchOffForMemory(L);
  }
}

ScriptFrame::ScriptFrame(long budget) {
  frame.active = true;
  frame.budget = budget;
  frame.used = 0;
  watch().frameBegins();
}

ScriptFrame::~ScriptFrame() {
  frame.active = false;
  watch().frameEnds();
  endShareFrame();
}

bool scriptFrameSpent() {
  return scriptBudgetLeft < 0 && frame.active && (frame.used >= frame.budget || watch().frameTimeSpent());
}

ScriptCallPeak largestScriptCall() { return callPeak(); }
void resetLargestScriptCall() { callPeak() = ScriptCallPeak{}; }
ScriptWorkTotal scriptWorkSoFar() { return workTotal(); }

ScriptSharePeak largestScriptShare() { return sharePeak(); }
void resetLargestScriptShare() { sharePeak() = ScriptSharePeak{}; }

void chargeScriptWork(lua_State* L, long units) {
  if (scriptBudgetLeft < 0) return;
  scriptBudgetLeft -= std::min(scriptBudgetLeft, std::max(units, 0L));
  if (scriptBudgetLeft > 0 && !mustStop()) return;
  stopCall(L);
}

void spendScriptBudget(long units) {
  if (scriptBudgetLeft < 0) return;
  scriptBudgetLeft -= std::min(scriptBudgetLeft, std::max(units, 0L));
  if (scriptBudgetLeft > 0 && !mustStop()) return;
  stopScriptSoon();
}

void setScriptCallTimeLimitMs(long ms) { callTimeLimitNs.store(ms * 1'000'000L, std::memory_order_relaxed); }

void enterScriptThread(lua_State* thread) {
  runningThreads.push_back(thread);
  publishRunning();
}

void leaveScriptThread() {
  if (runningThreads.empty()) return;
  runningThreads.pop_back();
  publishRunning();
}
