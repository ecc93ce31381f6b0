#include "core/ScriptMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "core/ScriptHost.h"
#include "core/ScriptInternal.h"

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

// ---------------------------------------------------------------------------
// Where the blocks lie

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


// ---------------------------------------------------------------------------
// One interpreter's memory, the pool of all of them and the allocator that
// holds both to their limits

// What the allocator of one interpreter keeps: its bytes in use, its blocks,
// whether it was switched off, and the name of its script.
//
// What it makes while it is set up (its state and stacks, its script's
// functions, constants and names, its globals' and registry's tables, the
// host's functions) is kept apart from the rest (the standard libraries'
// functions, whatever its script makes as the game goes on), in chunks of its
// own: the few stretches every call of a script that makes nothing new reads
// lie together, in as few cache lines and pages as they can.
struct ScriptMemory {
  std::size_t used = 0;
  bool switchedOff = false;
  std::string name;
  ScriptArena setUp;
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
  // own limit; or for the largest block.
  bool poolRefused = false;
  bool blockRefused = false;
  // Where it stands in the pool's list.
  std::size_t poolIndex = 0;
  // The script time its calls took in the window of frames in progress
  // (judgeScriptShares).
  long shareNs = 0;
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
    const bool host = scriptHostCalls > 0;
    const std::size_t headroom = host ? kHostMemoryHeadroom : 0;
    if (!host && newSize > kScriptLargestBlock) {
      memory->poolRefused = false;
      memory->blockRefused = true;
      return nullptr;
    }
    if (!fits(memory->used, more, kScriptMemoryLimit + headroom)) {
      memory->poolRefused = false;
      memory->blockRefused = false;
      return nullptr;
    }
    if (!fits(all.used, more, all.limit + headroom)) {
      memory->poolRefused = true;
      memory->blockRefused = false;
      return nullptr;
    }
    // What a host function makes for its own work is the host's.
    chargeScriptAllocation(more, block == nullptr);
  }
  // Nor may the chunks, with the blocks waiting in them, outgrow the limit.
  const std::size_t chunkLimit = kScriptMemoryLimit + kHostMemoryHeadroom;
  ScriptArena* owner = block ? arenaOf(*memory, block) : nullptr;
  void* moved = nullptr;
  if (owner && ScriptArena::sameBlock(oldSize, newSize)) {
    moved = block;
  } else if (block && !owner && !ScriptArena::pooled(newSize)) {
    moved = std::realloc(block, newSize);
  } else {
    moved = ScriptArena::pooled(newSize) ? takeBlock(*memory, newSize, chunkLimit) : std::malloc(newSize);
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

// ---------------------------------------------------------------------------
// Set-up's end, switching off and emptying

int collectWork(lua_State* L) {
  lua_gc(L, LUA_GCCOLLECT, 0);
  // A collector its script stopped stays stopped.
  if (memoryOf(L)->collectorStopped) lua_gc(L, LUA_GCSTOP, 0);
  return 0;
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
  ++scriptHostCalls;
  if (lua_cpcall(memory->main, drainWork, nullptr) != 0) lua_settop(memory->main, 0);
  --scriptHostCalls;
}

void switchOff(ScriptMemory* memory, const char* why) {
  memory->switchedOff = true;
  logLine(shownScriptName(memory->name) + why);
}

constexpr const char* kOffForMemory = "はメモリの上限を超えたので、以後は呼びません";
// The largest block is no memory limit the interpreter reached: the line
// says which it met (sandbox.md gives it in a table's entries).
std::string offForBlock() {
  return "は文字列か表の一つの大きさの上限(" + std::to_string(kScriptLargestBlock >> 20) +
         "MiB)を超えたので、以後は呼びません";
}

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

// ---------------------------------------------------------------------------
// What the other parts of the host ask (core/ScriptInternal.h)

ScriptMemory* openScriptMemory(const std::string& name) {
  auto* memory = new ScriptMemory;
  memory->name = name;
  pool().add(memory);
  return memory;
}

void closeScriptMemory(ScriptMemory* memory) {
  if (!memory) return;
  pool().remove(memory);
  delete memory;
}

lua_State* newScriptState(ScriptMemory* memory) {
  memory->main = lua_newstate(scriptAlloc, memory);
  return memory->main;
}

void closeScriptState(lua_State* L) {
  ScriptMemory* memory = memoryOf(L);
  lua_close(L);
  if (memory) memory->main = nullptr;
}

void setOpeningLibraries(lua_State* L, bool opening) {
  if (ScriptMemory* memory = memoryOf(L)) memory->openingLibraries = opening;
}

// What the set-up left behind (the compiler's tables, the first call's
// garbage) is collected, so that its memory holds what is alive.
void endScriptSetUp(lua_State* L) {
  ScriptMemory* memory = memoryOf(L);
  if (!memory || !memory->settingUp) return;
  memory->settingUp = false;
  if (memory->main) runInInterpreter(memory->main, collectWork, nullptr);
}

EnteredInterpreter::EnteredInterpreter(lua_State* L) : memory(memoryOf(L)) {
  if (memory) {
    ++memory->entered;
    memory->poolRefused = false;
    memory->blockRefused = false;
  }
}

EnteredInterpreter::~EnteredInterpreter() {
  if (memory && --memory->entered == 0 && memory->drainWanted) drain(memory);
}

void switchOffScript(lua_State* L, const char* why) {
  ScriptMemory* memory = memoryOf(L);
  if (memory && !memory->switchedOff) switchOff(memory, why);
}

void switchOffForMemory(lua_State* L) {
  ScriptMemory* memory = memoryOf(L);
  if (!memory || memory->switchedOff) return;
  if (memory->poolRefused) {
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
  switchOff(memory, memory->blockRefused ? offForBlock().c_str() : kOffForMemory);
  memory->drainWanted = true;
}

void addScriptTime(lua_State* L, long ns) {
  if (ScriptMemory* memory = memoryOf(L)) memory->shareNs += ns;
}

ScriptShareSeen judgeScriptShares(long frames, long lineNs) {
  ScriptShareSeen seen;
  std::vector<ScriptMemory*> spenders;
  for (ScriptMemory* m : pool().members) {
    if (m->shareNs > 0 && !m->switchedOff) {
      spenders.push_back(m);
      seen.allNs += m->shareNs;
    }
  }
  std::sort(spenders.begin(), spenders.end(),
            [](const ScriptMemory* a, const ScriptMemory* b) { return a->shareNs > b->shareNs; });
  if (!spenders.empty()) {
    seen.largestNs = spenders.front()->shareNs;
    seen.script = spenders.front()->name;
  }
  const long most = lineNs * frames;
  const auto ms = [frames](long ns) { return std::to_string(ns / frames / 1'000'000); };
  const std::string line = ms(most);
  long left = seen.allNs;
  for (ScriptMemory* m : spenders) {
    if (m->shareNs <= most) break;
    switchOff(m, ("は1フレームに平均" + ms(m->shareNs) + "ミリ秒の処理時間を使い続けたので(上限" + line +
                  "ミリ秒)、以後は呼びません").c_str());
    left -= m->shareNs;
  }
  // The rest together: those that took the most go first.
  for (ScriptMemory* m : spenders) {
    if (left <= most) break;
    if (m->switchedOff) continue;
    switchOff(m, ("は、スクリプト全体が1フレームに平均" + ms(left) + "ミリ秒の処理時間を使い続けるなか最も多く(" +
                  ms(m->shareNs) + "ミリ秒)使っていたので(上限" + line + "ミリ秒)、以後は呼びません").c_str());
    left -= m->shareNs;
  }
  for (ScriptMemory* m : pool().members) m->shareNs = 0;
  return seen;
}

std::string scriptNameOf(lua_State* L) {
  const ScriptMemory* memory = memoryOf(L);
  return memory ? memory->name : std::string();
}

// ---------------------------------------------------------------------------
// What the rest of the game asks (core/ScriptMemory.h, LuaState)

bool scriptSwitchedOff(lua_State* L) {
  const ScriptMemory* memory = memoryOf(L);
  return memory && memory->switchedOff;
}

bool scriptEmptied(lua_State* L) {
  const ScriptMemory* memory = memoryOf(L);
  return memory && memory->drained;
}

std::size_t scriptPoolBytes() { return pool().used; }

std::size_t scriptMemoryBytes(lua_State* L) {
  const ScriptMemory* memory = memoryOf(L);
  return memory ? memory->used : 0;
}

void setScriptPoolLimit(std::size_t bytes) { pool().limit = bytes; }

void noteScriptCollectorStopped(lua_State* L, bool stopped) {
  if (ScriptMemory* memory = memoryOf(L)) memory->collectorStopped = stopped;
}
