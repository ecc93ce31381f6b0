#include "core/ScriptHost.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <mutex>
#include <sys/mman.h>
#include <vector>

#include "platform/Log.h"
#include "platform/System.h"
#include "core/Numbers.h"
#include "core/Prefetch.h"
#include "core/Random.h"
#include "core/ScriptLibraries.h"

// Scripts run on the game's one thread: the budgets below are that thread's
// (thread_local, so that a test thread of its own starts clean). The watcher
// (ScriptWatch) is the one other thread that looks at them.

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

// Host functions running now. While one runs, an interpreter may allocate a
// little past its memory limits: a host function's own pushes must not fail,
// for the error would jump over its C++ objects.
thread_local int hostCalls = 0;

// Whether this thread is in script work now (see ScriptWatch::setScriptWork).
thread_local bool scriptWorkNow = false;

// ---------------------------------------------------------------------------
// The running call's budget

// Instructions left to the running script call; negative when no call holds
// a budget (a test poking the interpreter).
thread_local long budgetLeft = -1;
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

// How often the count hook runs: rarely enough to cost nothing measurable.
constexpr int kHookStep = 10'000;

void countHook(lua_State* L, lua_Debug*);

// The game thread's processor-time clock, for the watcher.
clockid_t threadClock() {
  thread_local clockid_t clock = [] {
    clockid_t id = CLOCK_MONOTONIC;
    if (pthread_getcpuclockid(pthread_self(), &id) != 0) id = CLOCK_MONOTONIC;
    return id;
  }();
  return clock;
}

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
// What a call may take, kScriptCallTimeMs unless a test set it.
std::atomic<long> callTimeLimitNs{kScriptCallTimeMs * 1'000'000L};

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

void setScriptWork(bool work) {
  if (scriptWorkNow == work) return;
  scriptWorkNow = work;
  watch().setScriptWork(work);
}

// The largest outermost call so far (largestScriptCall).
ScriptCallPeak& callPeak() {
  // Never destroyed: calls made during the program's exit still end.
  static auto* peak = new ScriptCallPeak;
  return *peak;
}

// The innermost thread running script code, when known (a test's bare
// budget runs none).
lua_State* innermostThread() {
  for (auto it = runningThreads.rbegin(); it != runningThreads.rend(); ++it)
    if (*it) return *it;
  return nullptr;
}

void publishRunning() { watch().setRunning(innermostThread()); }

// Whether the running call must stop now, short of its instructions.
bool mustStop() { return platform::endRequest() || (budgetLeft >= 0 && watch().timeUp()); }

// The call to blame for a stop: the innermost one in progress that has run
// for at least half of what counts itself (with what it called). For the
// instruction budget that is half of the budget: a call that began late,
// inside one that loops calling others, is not to blame; one that loops from
// its start is, and not the call around it. For the time, half of what the
// outermost call has run (the count stands in for the time).
int runawayDepth(Stop why) {
  const long outer = callsLeftAtStart.front();
  const long half = why == Stop::Budget ? outer / 2 : (outer - budgetLeft) / 2;
  for (int depth = static_cast<int>(callsLeftAtStart.size()); depth > 1; --depth)
    if (callsLeftAtStart[depth - 1] - budgetLeft >= half) return depth;
  return 1;
}

// Makes the count hook of every thread running script code fire at its
// next instruction: a script that catches a stop with pcall, or resumes
// coroutines that are stopped, is stopped again at once.
void hookEveryInstruction() {
  for (lua_State* thread : runningThreads)
    if (thread) lua_sethook(thread, countHook, LUA_MASKCOUNT, 1);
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
  budgetLeft = 0;
  hookEveryInstruction();
  lua_sethook(L, countHook, LUA_MASKCOUNT, 1);
  if (stopped == Stop::Ending) luaL_error(L, "stopped: the game is ending");
  if (stopped == Stop::Time) luaL_error(L, "stopped: the script ran past its time budget without returning");
  luaL_error(L, "stopped: the script ran past its instruction budget without returning");
}

void countHook(lua_State* L, lua_Debug*) {
  const int step = lua_gethookcount(L);
  // Lua code is running: script work, whatever a host function that a Lua
  // error left behind said.
  setScriptWork(true);
  if (budgetLeft < 0) {
    // Outside any call: back to the cheap rate.
    if (step != kHookStep) lua_sethook(L, countHook, LUA_MASKCOUNT, kHookStep);
    return;
  }
  budgetLeft -= std::min<long>(budgetLeft, step);
  if (budgetLeft > 0 && !mustStop()) {
    // Left at every instruction by a stop in an earlier call, or by the
    // watcher for a call since ended: back to the cheap rate.
    if (step != kHookStep) lua_sethook(L, countHook, LUA_MASKCOUNT, kHookStep);
    return;
  }
  stopCall(L);
}

// The stop that cannot be raised where the budget ran out (in the
// allocator, in a host function): the innermost running thread stops at its
// next instruction.
void stopSoon() {
  if (lua_State* thread = innermostThread()) lua_sethook(thread, countHook, LUA_MASKCOUNT, 1);
}

}  // namespace

// Under the address sanitizer the blocks an interpreter holds back are
// poisoned, so that a read of a freed block is caught as with the general
// allocator.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LAKESONG_SCRIPT_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(LAKESONG_SCRIPT_ASAN)
#include <sanitizer/asan_interface.h>
#define LAKESONG_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define LAKESONG_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define LAKESONG_POISON(p, n) ((void)(p), (void)(n))
#define LAKESONG_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

// Where interpreters' chunks come from: stretches of 2 MiB the system may
// back with huge pages, so that a crowd of interpreters, each read a little
// every frame, spans few pages and the processor's page tables stay cached.
// A closed interpreter's chunks wait here for the next interpreter.
class ScriptChunkPool {
 public:
  static constexpr std::size_t kSlabBytes = std::size_t{2} << 20;

  static ScriptChunkPool& instance() {
    // Never destroyed: interpreters closed during the program's exit give
    // their chunks back after its statics are gone.
    static auto* pool = new ScriptChunkPool;
    return *pool;
  }

  void* take(std::size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!spare.empty()) {
      void* chunk = spare.back();
      spare.pop_back();
      return chunk;
    }
    if (static_cast<std::size_t>(end - cursor) < bytes) {
      void* slab = std::aligned_alloc(kSlabBytes, kSlabBytes);
      if (!slab) return nullptr;
#if defined(MADV_HUGEPAGE)
      madvise(slab, kSlabBytes, MADV_HUGEPAGE);
#endif
      cursor = static_cast<char*>(slab);
      end = cursor + kSlabBytes;
    }
    void* chunk = cursor;
    cursor += bytes;
    return chunk;
  }

  void give(void* chunk) {
    std::lock_guard<std::mutex> lock(mutex);
    spare.push_back(chunk);
  }

 private:
  std::mutex mutex;
  std::vector<void*> spare;
  char* cursor = nullptr;
  char* end = nullptr;
};

// The blocks of one interpreter. Small blocks (most of what Lua makes: strings,
// closures, upvalues, tables and their parts, a function's code) are cut in
// order from chunks the interpreter owns, and a freed block waits in a list
// of its size for the next block of that size. So an interpreter's objects lie
// together, without the general allocator's headers between them and without
// other interpreters' objects in their cache lines and pages: a crowd of
// interpreters, each stepped once a frame, reads far fewer lines. Bigger
// blocks go to the general allocator.
class ScriptArena {
 public:
  static constexpr std::size_t kChunkBytes = std::size_t{16} << 10;
  static constexpr std::size_t kLargestPooled = 1024;

  ScriptArena() = default;
  ScriptArena(const ScriptArena&) = delete;
  ScriptArena& operator=(const ScriptArena&) = delete;
  ~ScriptArena() {
    for (void* chunk : chunks) {
      LAKESONG_UNPOISON(chunk, kChunkBytes);
      ScriptChunkPool::instance().give(chunk);
    }
  }

  static bool pooled(std::size_t size) { return size <= kLargestPooled; }

  // A waiting block that serves `size` (at most kLargestPooled) bytes, or
  // null.
  void* takeFree(std::size_t size) {
    const int kind = classOf(size);
    FreeBlock* block = freeLists[kind];
    if (!block) return nullptr;
    LAKESONG_UNPOISON(block, classBytes(kind));
    freeLists[kind] = block->next;
    return block;
  }

  // A block of `size` (at most kLargestPooled) bytes; null when it needs a
  // new chunk and `room` (the bytes the interpreter's chunks may still grow
  // by) is too small for one, or none can be had.
  void* take(std::size_t size, std::size_t room) {
    if (void* block = takeFree(size)) return block;
    const std::size_t bytes = classBytes(classOf(size));
    if (static_cast<std::size_t>(end - cursor) < bytes && (kChunkBytes > room || !newChunk())) return nullptr;
    void* block = cursor;
    cursor += bytes;
    LAKESONG_UNPOISON(block, bytes);
    return block;
  }

  // Takes back a block of this arena that was handed out for at least
  // `size` bytes.
  void give(void* block, std::size_t size) { push(block, classOf(size)); }

  // Whether two sizes are served by the same block.
  static bool sameBlock(std::size_t a, std::size_t b) { return pooled(a) && pooled(b) && classOf(a) == classOf(b); }

  bool owns(const void* block) const {
    const auto* p = static_cast<const char*>(block);
    // The chunks are kept in address order.
    auto after = std::upper_bound(chunks.begin(), chunks.end(), p,
                                  [](const char* q, const void* chunk) { return q < static_cast<const char*>(chunk); });
    return after != chunks.begin() && p < static_cast<const char*>(*(after - 1)) + kChunkBytes;
  }

  std::size_t reserved() const { return chunks.size() * kChunkBytes; }

  // Reads a byte of each cache line cut from the chunks so far, in address
  // order, up to `budget` bytes; answers the bytes read.
  std::size_t read(std::size_t budget) const {
    std::size_t done = 0;
    for (void* chunk : chunks) {
      const auto* first = static_cast<const char*>(chunk);
      const bool current = cursor >= first && cursor <= first + kChunkBytes;
      const std::size_t bytes = std::min(current ? static_cast<std::size_t>(cursor - first) : kChunkBytes, budget - done);
      readOwnLines(first, bytes);
      done += bytes;
      if (done == budget) break;
    }
    return done;
  }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  // 16-byte steps up to 256 bytes, then 64-byte steps up to kLargestPooled.
  static constexpr int kSmallClasses = 16;
  static constexpr int kClasses = kSmallClasses + static_cast<int>((kLargestPooled - 256) / 64);

  static int classOf(std::size_t size) {
    if (size <= 256) return size == 0 ? 0 : static_cast<int>((size - 1) / 16);
    return kSmallClasses + static_cast<int>((size - 257) / 64);
  }
  static std::size_t classBytes(int kind) {
    return kind < kSmallClasses ? std::size_t(kind + 1) * 16 : 256 + std::size_t(kind - kSmallClasses + 1) * 64;
  }

  void push(void* block, int kind) {
    LAKESONG_UNPOISON(block, sizeof(FreeBlock));
    auto* free = static_cast<FreeBlock*>(block);
    free->next = freeLists[kind];
    freeLists[kind] = free;
    LAKESONG_POISON(block, classBytes(kind));
  }

  bool newChunk() {
    // What is left of the chunk goes to the list of the biggest size it holds.
    const auto left = static_cast<std::size_t>(end - cursor);
    if (left >= 16) {
      int kind = classOf(left);
      if (classBytes(kind) > left) --kind;
      push(cursor, kind);
    }
    void* chunk = ScriptChunkPool::instance().take(kChunkBytes);
    if (!chunk) return false;
    chunks.insert(std::upper_bound(chunks.begin(), chunks.end(), chunk), chunk);
    LAKESONG_POISON(chunk, kChunkBytes);
    cursor = static_cast<char*>(chunk);
    end = cursor + kChunkBytes;
    return true;
  }

  FreeBlock* freeLists[kClasses] = {};
  char* cursor = nullptr;
  char* end = nullptr;
  std::vector<void*> chunks;
};


// The big blocks (past ScriptArena::kLargestPooled) an interpreter made while
// it was set up and still holds: its globals' table, say, once it has a
// hundred entries. Only the first few are kept.
class SetUpBlocks {
 public:
  static constexpr int kKept = 8;

  void add(void* block, std::size_t size) {
    if (count < kKept) blocks[count++] = {block, size};
  }
  // The block moved (or went, when `now` is null).
  void moved(void* block, void* now, std::size_t size) {
    for (int k = 0; k < count; ++k)
      if (blocks[k].block == block) {
        if (now)
          blocks[k] = {now, size};
        else
          blocks[k] = blocks[--count];
        return;
      }
  }
  // Reads their lines, up to `budget` bytes; answers the bytes read.
  std::size_t read(std::size_t budget) const {
    std::size_t done = 0;
    for (int k = 0; k < count && done < budget; ++k) {
      const std::size_t bytes = std::min(blocks[k].size, budget - done);
      readLines(blocks[k].block, bytes);
      done += bytes;
    }
    return done;
  }

 private:
  struct Block {
    void* block;
    std::size_t size;
  };
  Block blocks[kKept] = {};
  int count = 0;
};

// What the allocator of one interpreter keeps: its bytes in use, its blocks,
// whether it was switched off, and the name of its script.
//
// What it makes while it is set up (its state and stacks, its script's
// functions, constants and names, its globals' and registry's tables, the
// host's functions) is kept apart from the rest (the standard libraries'
// functions, whatever its script makes as the game goes on), in chunks of its
// own and a short list of its big blocks: the few stretches every call of a
// script that makes nothing new reads, which the enemy loop reads through in
// address order before the interpreter's turn (readSetUpMemory).
struct ScriptMemory {
  std::size_t used = 0;
  bool switchedOff = false;
  std::string name;
  ScriptArena setUp;
  SetUpBlocks setUpBlocks;
  ScriptArena arena;
  // Until its first every-frame call has returned, its blocks go to setUp,
  // except while the standard libraries are opened.
  bool settingUp = true;
  bool openingLibraries = false;
  // Its script stopped its collector (collectgarbage "stop").
  bool collectorStopped = false;
  // The interpreter's main state, once made.
  lua_State* main = nullptr;
  // Host calls into it in progress (callGlobal and the like): it is emptied
  // (drain below) only when none is.
  int entered = 0;
  // Switched off for its memory: its memory goes back to the pool once no
  // call into it is in progress.
  bool drainWanted = false;
  bool drained = false;
  // Its last refused allocation was refused for the game's pool, not for its
  // own limit.
  bool poolRefused = false;
  // Where it stands in the pool's list.
  std::size_t poolIndex = 0;
};

namespace {

// All of the game's interpreters: their bytes together and the list of them,
// to find the one holding the most when the pool is full.
struct ScriptPool {
  std::size_t used = 0;
  std::size_t limit = kScriptPoolLimit;
  std::vector<ScriptMemory*> members;

  void add(ScriptMemory* m) {
    m->poolIndex = members.size();
    members.push_back(m);
  }
  void remove(ScriptMemory* m) {
    ScriptMemory* last = members.back();
    members[m->poolIndex] = last;
    last->poolIndex = m->poolIndex;
    members.pop_back();
  }
};

ScriptPool& pool() {
  // Never destroyed: interpreters closed during the program's exit still
  // give their bytes back.
  static auto* p = new ScriptPool;
  return *p;
}

// At most this much of an interpreter's set-up memory is read before its
// turn: an interpreter whose set-up made more reads its first stretches.
constexpr std::size_t kSetUpReadBytes = std::size_t{48} << 10;
// The interpreter's first blocks, cut in order from its first set-up chunk:
// its state, its value stack, its call records, the globals' and the
// registry's tables.
constexpr std::size_t kStateBytes = 2048;

// Allocations are charged to the running call too, an instruction per 16
// bytes: a loop that builds big strings does far more work per instruction
// than the count sees.
constexpr std::size_t kBytesPerInstruction = 16;
// The room past the limits while a host function runs.
constexpr std::size_t kHostHeadroom = std::size_t{1} << 20;

bool placedInSetUp(const ScriptMemory& memory) { return memory.settingUp && !memory.openingLibraries; }

ScriptArena* arenaOf(ScriptMemory& memory, const void* block) {
  if (memory.setUp.owns(block)) return &memory.setUp;
  if (memory.arena.owns(block)) return &memory.arena;
  return nullptr;
}

void releaseBlock(ScriptMemory& memory, void* block, std::size_t size) {
  if (ScriptArena* arena = arenaOf(memory, block)) {
    arena->give(block, size);
  } else {
    memory.setUpBlocks.moved(block, nullptr, 0);
    std::free(block);
  }
}

// A block of `size` bytes (at most kLargestPooled) from the interpreter's
// chunks, which may grow to `limit` bytes together. After set-up a freed
// set-up block is used first, so that none is left waiting for good.
void* takeBlock(ScriptMemory& memory, std::size_t size, std::size_t limit) {
  const std::size_t reserved = memory.setUp.reserved() + memory.arena.reserved();
  const std::size_t room = limit - std::min(limit, reserved);
  if (placedInSetUp(memory)) return memory.setUp.take(size, room);
  if (void* block = memory.setUp.takeFree(size)) return block;
  return memory.arena.take(size, room);
}

// A big block from the general allocator.
void* takeBigBlock(ScriptMemory& memory, std::size_t size) {
  void* block = std::malloc(size);
  if (block && placedInSetUp(memory)) memory.setUpBlocks.add(block, size);
  return block;
}

// Whether `more` bytes fit under `limit` beside `used`.
bool fits(std::size_t used, std::size_t more, std::size_t limit) { return more <= limit - std::min(used, limit); }

void* scriptAlloc(void* ud, void* block, std::size_t oldSize, std::size_t newSize) {
  auto* memory = static_cast<ScriptMemory*>(ud);
  ScriptPool& all = pool();
  if (newSize == 0) {
    if (block) releaseBlock(*memory, block, oldSize);
    memory->used -= oldSize;
    all.used -= oldSize;
    return nullptr;
  }
  if (!block) oldSize = 0;
  if (newSize > oldSize) {
    // Lua counts on shrinking never failing; only growth is refused.
    const std::size_t more = newSize - oldSize;
    const bool host = hostCalls > 0;
    const std::size_t headroom = host ? kHostHeadroom : 0;
    if (!host && newSize > kScriptLargestBlock) {
      memory->poolRefused = false;
      return nullptr;
    }
    if (!fits(memory->used, more, kScriptMemoryLimit + headroom)) {
      memory->poolRefused = false;
      return nullptr;
    }
    if (!fits(all.used, more, all.limit + headroom)) {
      memory->poolRefused = true;
      return nullptr;
    }
    // What a host function makes for its own work is the host's.
    if (budgetLeft > 0 && !host) {
      budgetLeft -= std::min<long>(budgetLeft, static_cast<long>(more / kBytesPerInstruction));
      if (budgetLeft == 0) stopSoon();
    }
  }
  // Nor may the chunks, with the blocks waiting in them, outgrow the limit.
  const std::size_t chunkLimit = kScriptMemoryLimit + kHostHeadroom;
  ScriptArena* owner = block ? arenaOf(*memory, block) : nullptr;
  void* moved = nullptr;
  if (owner && ScriptArena::sameBlock(oldSize, newSize)) {
    moved = block;
  } else if (block && !owner && !ScriptArena::pooled(newSize)) {
    moved = std::realloc(block, newSize);
    if (moved) memory->setUpBlocks.moved(block, moved, newSize);
  } else {
    moved = ScriptArena::pooled(newSize) ? takeBlock(*memory, newSize, chunkLimit) : takeBigBlock(*memory, newSize);
    if (moved && block) {
      std::memcpy(moved, block, std::min(oldSize, newSize));
      releaseBlock(*memory, block, oldSize);
    }
  }
  if (!moved) {
    // A block that cannot move to a smaller place stays where it is.
    if (block && newSize <= oldSize) {
      memory->used = memory->used - oldSize + newSize;
      all.used = all.used - oldSize + newSize;
      return block;
    }
    return nullptr;
  }
  memory->used = memory->used - oldSize + newSize;
  all.used = all.used - oldSize + newSize;
  return moved;
}

ScriptMemory* memoryOf(lua_State* L) {
  void* ud = nullptr;
  return L && lua_getallocf(L, &ud) == scriptAlloc ? static_cast<ScriptMemory*>(ud) : nullptr;
}

int collectWork(lua_State* L) {
  lua_gc(L, LUA_GCCOLLECT, 0);
  // A collector its script stopped stays stopped.
  if (memoryOf(L)->collectorStopped) lua_gc(L, LUA_GCSTOP, 0);
  return 0;
}

// The interpreter is set up once its first every-frame call has returned
// (whatever that call made on its first run, its stack grown to the depth
// its calls reach, is read by every later one). What the set-up left behind
// (the compiler's tables, the first call's garbage) is collected then, so
// that its memory holds what is alive.
void endSetUp(lua_State* L) {
  ScriptMemory* memory = memoryOf(L);
  if (!memory || !memory->settingUp) return;
  memory->settingUp = false;
  if (memory->main) runInInterpreter(memory->main, collectWork, nullptr);
}

// Empties a switched-off interpreter so that its memory goes back to the
// pool: its globals (and their metatable), the coroutine threads its
// registry holds (an event's body: its stack keeps what its functions held),
// then a full collection. Its host never calls it again; what the host
// itself keeps in the registry (its context) stays.
int drainWork(lua_State* L) {
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  const int globals = lua_gettop(L);
  lua_pushnil(L);
  lua_setmetatable(L, globals);
  for (lua_pushnil(L); lua_next(L, globals) != 0;) {
    lua_pop(L, 1);
    lua_pushvalue(L, -1);
    lua_pushnil(L);
    lua_rawset(L, globals);
  }
  for (lua_pushnil(L); lua_next(L, LUA_REGISTRYINDEX) != 0;) {
    const bool thread = lua_isthread(L, -1);
    lua_pop(L, 1);
    if (thread) {
      lua_pushvalue(L, -1);
      lua_pushnil(L);
      lua_rawset(L, LUA_REGISTRYINDEX);
    }
  }
  lua_gc(L, LUA_GCCOLLECT, 0);
  return 0;
}

void drain(ScriptMemory* memory) {
  memory->drainWanted = false;
  if (memory->drained || !memory->main) return;
  memory->drained = true;
  lua_settop(memory->main, 0);
  // It is full: the protected call itself needs a little room.
  ++hostCalls;
  if (lua_cpcall(memory->main, drainWork, nullptr) != 0) lua_settop(memory->main, 0);
  --hostCalls;
}

// A host's call into an interpreter in progress: a switched-off interpreter
// is emptied once the last one ends.
class Entered {
 public:
  explicit Entered(lua_State* L) : memory(memoryOf(L)) {
    if (memory) {
      ++memory->entered;
      memory->poolRefused = false;
    }
  }
  ~Entered() {
    if (memory && --memory->entered == 0 && memory->drainWanted) drain(memory);
  }
  Entered(const Entered&) = delete;
  Entered& operator=(const Entered&) = delete;

 private:
  ScriptMemory* memory;
};

void switchOff(ScriptMemory* memory, const char* why) {
  memory->switchedOff = true;
  const std::string who = memory->name.empty() ? std::string("スクリプト") : memory->name;
  logLine(who + why);
}

constexpr const char* kOffForMemory = "はメモリの上限を超えたので、以後は呼びません";

// Whether an interpreter holds enough of the pool to be blamed for filling
// it: half of its own limit, or a quarter of the pool.
bool holdsMuch(const ScriptMemory* m) { return m->used >= std::min(kScriptMemoryLimit / 2, pool().limit / 4); }

ScriptMemory* biggestHolder() {
  ScriptMemory* biggest = nullptr;
  for (ScriptMemory* m : pool().members)
    if (!m->switchedOff && (!biggest || m->used > biggest->used)) biggest = m;
  return biggest;
}

// Switches off an interpreter that filled the game's pool and empties it (at
// once, or when the call into it ends).
void blameForPool(ScriptMemory* m) {
  switchOff(m, kOffForMemory);
  if (m->entered == 0)
    drain(m);
  else
    m->drainWanted = true;
}

}  // namespace

ScriptCallBudget::ScriptCallBudget(long budget, lua_State* running)
    : outermost(budgetLeft < 0),
      depth(static_cast<int>(callsLeftAtStart.size()) + 1),
      // A host function left by a Lua error did not count itself out: an
      // outermost call starts from none.
      hostCallsOutside(budgetLeft < 0 ? 0 : hostCalls),
      scriptWorkOutside(budgetLeft < 0 ? false : scriptWorkNow) {
  if (outermost) {
    budgetLeft = budget > 0 ? budget : 1;
    stopped = Stop::None;
    stoppedAt = 0;
    watch().callBegins();
  }
  // A call a host function makes (a summoned enemy's set-up, a sword's
  // script) is script work of its own, under the caller's budget.
  hostCalls = 0;
  setScriptWork(true);
  callsLeftAtStart.push_back(budgetLeft);
  runningThreads.push_back(running);
  if (running) publishRunning();
}

ScriptCallBudget::~ScriptCallBudget() {
  const long leftAtStart = callsLeftAtStart.back();
  callsLeftAtStart.pop_back();
  lua_State* const running = runningThreads.back();
  runningThreads.pop_back();
  if (running) publishRunning();
  hostCalls = hostCallsOutside;
  setScriptWork(scriptWorkOutside);
  if (outermost) {
    const long used = leftAtStart - budgetLeft;
    if (frame.active) frame.used += used;
    budgetLeft = -1;
    watch().callEnds();
    ScriptCallPeak& peak = callPeak();
    if (used > peak.units) {
      const ScriptMemory* memory = memoryOf(running);
      peak.units = used;
      peak.script = memory && !memory->name.empty() ? memory->name : std::string("スクリプト");
    }
  }
}

bool ScriptCallBudget::stoppedForEnd() const { return stopped == Stop::Ending; }

void ScriptCallBudget::switchOffRunaway(lua_State* L, int status) {
  const bool ranOut =
      status == LUA_ERRRUN && (stopped == Stop::Budget || stopped == Stop::Time) && stoppedAt == depth;
  ScriptMemory* memory = memoryOf(L);
  if ((!ranOut && status != LUA_ERRMEM) || !memory || memory->switchedOff || stopped == Stop::Ending) return;
  if (!ranOut && memory->poolRefused) {
    // Refused because the game's scripts together are at their limit: the
    // one that holds the most is to blame, if it holds much; this one goes
    // on unless it is that one.
    ScriptMemory* biggest = biggestHolder();
    if (biggest && biggest != memory) {
      if (holdsMuch(biggest)) blameForPool(biggest);
      return;
    }
    if (!holdsMuch(memory)) return;
  }
  if (ranOut) {
    switchOff(memory, stopped == Stop::Time ? "は時間の上限を超えても終わらないので、以後は呼びません"
                                            : "は命令数の上限を超えても終わらないので、以後は呼びません");
  } else {
    switchOff(memory, kOffForMemory);
    memory->drainWanted = true;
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
}

bool scriptFrameSpent() {
  return budgetLeft < 0 && frame.active && (frame.used >= frame.budget || watch().frameTimeSpent());
}

ScriptCallPeak largestScriptCall() { return callPeak(); }
void resetLargestScriptCall() { callPeak() = ScriptCallPeak{}; }

bool scriptSwitchedOff(lua_State* L) {
  const ScriptMemory* memory = memoryOf(L);
  return memory && memory->switchedOff;
}

void chargeScriptWork(lua_State* L, long units) {
  if (budgetLeft < 0) return;
  budgetLeft -= std::min(budgetLeft, std::max(units, 0L));
  if (budgetLeft > 0 && !mustStop()) return;
  stopCall(L);
}

void spendScriptBudget(long units) {
  if (budgetLeft < 0) return;
  budgetLeft -= std::min(budgetLeft, std::max(units, 0L));
  if (budgetLeft > 0 && !mustStop()) return;
  stopSoon();
}

std::size_t scriptPoolBytes() { return pool().used; }

void noteScriptCollectorStopped(lua_State* L, bool stopped) {
  if (ScriptMemory* memory = memoryOf(L)) memory->collectorStopped = stopped;
}

void setScriptPoolLimit(std::size_t bytes) { pool().limit = bytes; }
void setScriptCallTimeLimitMs(long ms) { callTimeLimitNs.store(ms * 1'000'000L, std::memory_order_relaxed); }

std::size_t scriptMemoryBytes(lua_State* L) {
  const ScriptMemory* memory = memoryOf(L);
  return memory ? memory->used : 0;
}

void enterScriptThread(lua_State* thread) {
  runningThreads.push_back(thread);
  publishRunning();
}

void leaveScriptThread() {
  if (runningThreads.empty()) return;
  runningThreads.pop_back();
  publishRunning();
}

namespace {

// Runs the host function held in the closure's first upvalue. A C++
// exception is caught here and raised as a Lua error only after the catch
// block has ended, so the longjmp passes over nothing but plain data.
int guardedCall(lua_State* L) {
  // Charged before anything is alive that a stop would jump over.
  chargeScriptWork(L, kHostCallCost);
  auto* guarded = static_cast<GuardedFunction*>(lua_touserdata(L, lua_upvalueindex(1)));
  char message[512];
  ++hostCalls;
  // The function's own work is the host's, not timed against the script.
  const bool work = scriptWorkNow;
  setScriptWork(false);
  try {
    const int results = guarded->func(L);
    if (hostCalls > 0) --hostCalls;
    setScriptWork(work);
    return results;
  } catch (const std::exception& e) {
    copyMessage(message, sizeof message, e.what());
  } catch (...) {
    copyMessage(message, sizeof message, "unknown exception");
  }
  if (hostCalls > 0) --hostCalls;
  setScriptWork(work);
  luaL_where(L, 1);
  lua_pushvalue(L, lua_upvalueindex(2));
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
    auto* guarded = static_cast<GuardedFunction*>(lua_newuserdata(L, sizeof(GuardedFunction)));
    guarded->func = f.func;
    lua_pushstring(L, f.name);
    lua_pushcclosure(L, guardedCall, 2);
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

bool registerFunctions(lua_State* L, std::span<const LuaFunction> table) {
  Registration r{table, {}};
  return runInInterpreter(L, registerWork, &r);
}

bool registerConstants(lua_State* L, std::span<const LuaConstant> table) {
  Registration r{{}, table};
  return runInInterpreter(L, registerWork, &r);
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
  Entered entered(L);
  ScriptCallBudget budget(kScriptInstructionBudget, L);
  const int status = lua_pcall(L, nargs, nresults, 0);
  if (kind == ScriptCallKind::EveryFrame) endSetUp(L);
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
  Entered entered(thread);
  ScriptCallBudget budget(kScriptInstructionBudget, thread);
  status = lua_resume(thread, 0);
  if (kind == ScriptCallKind::EveryFrame) endSetUp(thread);
  if (status == 0 || status == LUA_YIELD) return ScriptCall::Returned;
  budget.switchOffRunaway(thread, status);
  return ScriptCall::Failed;
}

bool runInInterpreter(lua_State* L, lua_CFunction work, void* data) {
  if (!L || scriptSwitchedOff(L)) return false;
  Entered entered(L);
  ScriptCallBudget budget(kScriptInstructionBudget, L);
  const int status = lua_cpcall(L, work, data);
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

namespace {

struct Setup {
  ScriptHostKind kind;
  unsigned seed;
};

int setUpWork(lua_State* L) {
  const auto* setup = static_cast<const Setup*>(lua_touserdata(L, 1));
  // The libraries' functions are mostly never called: they go with the
  // interpreter's other blocks, not with what its calls read.
  memoryOf(L)->openingLibraries = true;
  openScriptLibraries(L, setup->kind);
  installLuaRandom(L, setup->seed);
  memoryOf(L)->openingLibraries = false;
  lua_pushlightuserdata(L, &callNamedKey);
  lua_pushcfunction(L, callNamed);
  lua_rawset(L, LUA_REGISTRYINDEX);
  return 0;
}

}  // namespace

LuaState::LuaState(std::string name, ScriptHostKind kind) : L_(nullptr), memory_(new ScriptMemory) {
  memory_->name = std::move(name);
  pool().add(memory_);
  // The watcher is there before any call is.
  watch();
  L_ = lua_newstate(scriptAlloc, memory_);
  if (L_) {
    memory_->main = L_;
    lua_atpanic(L_, panicEnd);
    Setup setup{kind, nextScriptSeed()};
    if (lua_cpcall(L_, setUpWork, &setup) != 0) {
      lua_close(L_);
      L_ = nullptr;
      memory_->main = nullptr;
    }
  }
  if (!L_) {
    logLine((memory_->name.empty() ? std::string("スクリプト") : memory_->name) + "を開くメモリがありません");
    return;
  }
  lua_settop(L_, 0);
  lua_sethook(L_, countHook, LUA_MASKCOUNT, kHookStep);
}

LuaState::~LuaState() {
  // The allocator's record goes after the interpreter has freed everything.
  if (L_) lua_close(L_);
  if (memory_) {
    pool().remove(memory_);
    delete memory_;
  }
}

LuaState& LuaState::operator=(LuaState&& o) noexcept {
  if (this != &o) {
    if (L_) lua_close(L_);
    if (memory_) {
      pool().remove(memory_);
      delete memory_;
    }
    L_ = o.L_;
    memory_ = o.memory_;
    o.L_ = nullptr;
    o.memory_ = nullptr;
  }
  return *this;
}

void LuaState::prefetch() const { prefetchLines(L_, kStateBytes); }

void LuaState::readSetUpMemory() const {
  if (!memory_) return;
  const std::size_t read = memory_->setUp.read(kSetUpReadBytes);
  memory_->setUpBlocks.read(kSetUpReadBytes - read);
}
