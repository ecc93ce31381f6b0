#include "core/ScriptHost.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
// little past its memory limit: a host function's own pushes must not fail,
// for the error would jump over its C++ objects.
thread_local int hostCalls = 0;

// Runs the host function held in the closure's first upvalue. A C++
// exception is caught here and raised as a Lua error only after the catch
// block has ended, so the longjmp passes over nothing but plain data.
int guardedCall(lua_State* L) {
  auto* guarded = static_cast<GuardedFunction*>(lua_touserdata(L, lua_upvalueindex(1)));
  char message[512];
  ++hostCalls;
  try {
    const int results = guarded->func(L);
    if (hostCalls > 0) --hostCalls;
    return results;
  } catch (const std::exception& e) {
    copyMessage(message, sizeof message, e.what());
  } catch (...) {
    copyMessage(message, sizeof message, "unknown exception");
  }
  if (hostCalls > 0) --hostCalls;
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
// The budgeted calls in progress, outermost first: what was left of the
// budget when each began.
thread_local std::vector<long> callsLeftAtStart;

// Why the running outermost call was stopped, and the depth (1 outermost) of
// the call blamed for it.
enum class Stop { None, Budget, Ending };
thread_local Stop stopped = Stop::None;
thread_local int stoppedAt = 0;

// The call that ran away: the innermost one in progress that has run for at
// least half of the budget itself (with what it called). A call that began
// late, inside one that loops calling others, is not to blame; one that
// loops from its start is, and not the call around it.
int runawayDepth() {
  const long budget = callsLeftAtStart.front();
  for (int depth = static_cast<int>(callsLeftAtStart.size()); depth > 1; --depth)
    if (callsLeftAtStart[depth - 1] - budgetLeft >= budget / 2) return depth;
  return 1;
}

// How often the count hook runs: rarely enough to cost nothing measurable.
constexpr int kHookStep = 10'000;

void countHook(lua_State* L, lua_Debug*);

// Stops the running call with a Lua error. From now on the hook runs at
// every instruction of this thread, so a script that catches the stop with
// pcall is stopped again at its first instruction outside it; the next call
// puts the cheap rate back.
void stopCall(lua_State* L) {
  budgetLeft = 0;
  if (stopped == Stop::None) {
    stopped = platform::endRequest() ? Stop::Ending : Stop::Budget;
    stoppedAt = runawayDepth();
  }
  lua_sethook(L, countHook, LUA_MASKCOUNT, 1);
  if (stopped == Stop::Ending) luaL_error(L, "stopped: the game is ending");
  luaL_error(L, "stopped: the script ran past its instruction budget without returning");
}

void countHook(lua_State* L, lua_Debug*) {
  const int step = lua_gethookcount(L);
  // Left at every instruction by a stop in an earlier call: back to the
  // cheap rate, outside a call or in one whose budget is not spent.
  if (step != kHookStep && budgetLeft != 0) lua_sethook(L, countHook, LUA_MASKCOUNT, kHookStep);
  if (budgetLeft < 0) return;
  budgetLeft -= std::min<long>(budgetLeft, step);
  if (budgetLeft > 0 && !platform::endRequest()) return;
  stopCall(L);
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

  // A block of `size` (at most kLargestPooled) bytes; null when it needs a
  // new chunk and the chunks would pass `limit` or none can be had.
  void* take(std::size_t size, std::size_t limit) {
    const int kind = classOf(size);
    const std::size_t bytes = classBytes(kind);
    if (FreeBlock* block = freeLists[kind]) {
      LAKESONG_UNPOISON(block, bytes);
      freeLists[kind] = block->next;
      return block;
    }
    if (static_cast<std::size_t>(end - cursor) < bytes && (reserved() + kChunkBytes > limit || !newChunk()))
      return nullptr;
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

// What the allocator of one interpreter keeps: its bytes in use, its blocks,
// whether a runaway switched it off, and the name of its script.
struct ScriptMemory {
  std::size_t used = 0;
  bool switchedOff = false;
  std::string name;
  ScriptArena arena;
};

namespace {

// The interpreter's first blocks, cut in order from its first chunk: its
// state, its value stack, its call records, the globals' and the registry's
// tables.
constexpr std::size_t kStateBytes = 2048;

// Allocations are charged to the running call too, an instruction per 16
// bytes: a loop that builds big strings does far more work per instruction
// than the count sees.
constexpr std::size_t kBytesPerInstruction = 16;
// The room past the limit while a host function runs.
constexpr std::size_t kHostHeadroom = std::size_t{1} << 20;

void releaseBlock(ScriptArena& arena, void* block, std::size_t size) {
  if (arena.owns(block))
    arena.give(block, size);
  else
    std::free(block);
}

void* scriptAlloc(void* ud, void* block, std::size_t oldSize, std::size_t newSize) {
  auto* memory = static_cast<ScriptMemory*>(ud);
  ScriptArena& arena = memory->arena;
  if (newSize == 0) {
    if (block) releaseBlock(arena, block, oldSize);
    memory->used -= oldSize;
    return nullptr;
  }
  if (!block) oldSize = 0;
  if (newSize > oldSize) {
    // Lua counts on shrinking never failing; only growth is refused.
    const std::size_t more = newSize - oldSize;
    const std::size_t limit = kScriptMemoryLimit + (hostCalls > 0 ? kHostHeadroom : 0);
    if (more > limit - std::min(memory->used, limit)) return nullptr;
    if (budgetLeft > 0) budgetLeft -= std::min<long>(budgetLeft, static_cast<long>(more / kBytesPerInstruction));
  }
  // Nor may the chunks, with the blocks waiting in them, outgrow the limit.
  const std::size_t chunkLimit = kScriptMemoryLimit + kHostHeadroom;
  void* moved = nullptr;
  if (block && arena.owns(block) && ScriptArena::sameBlock(oldSize, newSize)) {
    moved = block;
  } else if (block && !arena.owns(block) && !ScriptArena::pooled(newSize)) {
    moved = std::realloc(block, newSize);
  } else {
    moved = ScriptArena::pooled(newSize) ? arena.take(newSize, chunkLimit) : std::malloc(newSize);
    if (moved && block) {
      std::memcpy(moved, block, std::min(oldSize, newSize));
      releaseBlock(arena, block, oldSize);
    }
  }
  if (!moved) {
    // A block that cannot move to a smaller place stays where it is.
    if (block && newSize <= oldSize) {
      memory->used = memory->used - oldSize + newSize;
      return block;
    }
    return nullptr;
  }
  memory->used = memory->used - oldSize + newSize;
  return moved;
}

ScriptMemory* memoryOf(lua_State* L) {
  void* ud = nullptr;
  return lua_getallocf(L, &ud) == scriptAlloc ? static_cast<ScriptMemory*>(ud) : nullptr;
}

}  // namespace

ScriptCallBudget::ScriptCallBudget(long budget)
    : outermost(budgetLeft < 0), depth(static_cast<int>(callsLeftAtStart.size()) + 1) {
  if (outermost) {
    budgetLeft = budget > 0 ? budget : 1;
    stopped = Stop::None;
    stoppedAt = 0;
    // A host function left by a Lua error did not count itself out.
    hostCalls = 0;
  }
  callsLeftAtStart.push_back(budgetLeft);
}

ScriptCallBudget::~ScriptCallBudget() {
  callsLeftAtStart.pop_back();
  if (outermost) budgetLeft = -1;
}

bool ScriptCallBudget::stoppedForEnd() const { return stopped == Stop::Ending; }

void ScriptCallBudget::switchOffRunaway(lua_State* L, int status) {
  const bool ranOut = status == LUA_ERRRUN && stopped == Stop::Budget && stoppedAt == depth;
  ScriptMemory* memory = memoryOf(L);
  if ((!ranOut && status != LUA_ERRMEM) || !memory || memory->switchedOff || stopped == Stop::Ending) return;
  memory->switchedOff = true;
  const std::string who = memory->name.empty() ? std::string("スクリプト") : memory->name;
  logLine(who + (ranOut ? "は命令数の上限を超えても終わらないので、以後は呼びません"
                        : "はメモリの上限を超えたので、以後は呼びません"));
}

bool scriptSwitchedOff(lua_State* L) {
  const ScriptMemory* memory = memoryOf(L);
  return memory && memory->switchedOff;
}

void chargeScriptWork(lua_State* L, long units) {
  if (budgetLeft < 0) return;
  budgetLeft -= std::min(budgetLeft, std::max(units, 0L));
  if (budgetLeft > 0 && !platform::endRequest()) return;
  stopCall(L);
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
  if (scriptSwitchedOff(L)) {
    lua_pop(L, nargs + 1);
    return false;
  }
  ScriptCallBudget budget;
  const int status = lua_pcall(L, nargs, nresults, 0);
  if (status == 0) return true;
  const std::string message = popErrorMessage(L);
  if (budget.stoppedForEnd()) return false;
  reportScriptError(report, message);
  budget.switchOffRunaway(L, status);
  return false;
}

bool runScriptFile(lua_State* L, const std::string& path, const ScriptReport& report) {
  if (luaL_loadfile(L, path.c_str()) != 0) {
    reportScriptError(report, popErrorMessage(L));
    return false;
  }
  return callScript(L, 0, 0, report);
}

LuaState::LuaState(std::string name) : L_(nullptr), memory_(new ScriptMemory{0, false, std::move(name), {}}) {
  L_ = lua_newstate(scriptAlloc, memory_);
  if (!L_) return;
  lua_atpanic(L_, logPanic);
  luaL_openlibs(L_);
  confineStandardLibraries(L_);
  installLuaRandom(L_);
  lua_sethook(L_, countHook, LUA_MASKCOUNT, kHookStep);
}

LuaState::~LuaState() {
  // The allocator's record goes after the interpreter has freed everything.
  if (L_) lua_close(L_);
  delete memory_;
}

LuaState& LuaState::operator=(LuaState&& o) noexcept {
  if (this != &o) {
    if (L_) lua_close(L_);
    delete memory_;
    L_ = o.L_;
    memory_ = o.memory_;
    o.L_ = nullptr;
    o.memory_ = nullptr;
  }
  return *this;
}

void LuaState::prefetch() const {
  prefetchLines(L_, kStateBytes);
}
