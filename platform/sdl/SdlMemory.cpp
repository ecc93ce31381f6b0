// Picture surfaces and textures are zero-filled or written whole as soon as
// they are made. Memory the process has not used before is slow to touch on
// a virtual machine (each page is backed by the host on its first touch, and
// memory given back is taken back by it): a 1280 x 720 texture in fresh
// memory took several milliseconds. So SDL's big blocks come from mappings
// of their own, in huge pages where the kernel has them, and a freed one is
// kept for the next block of its size (up to a bound) rather than given
// back. A request no kept block fits is made in fresh memory, and the
// oldest kept blocks of as many bytes are given back then: the kept ones
// serve the sizes that come back, and the memory held by the big blocks,
// in use and kept, does not grow past its highest need so far.
#include "platform/sdl/SdlMemory.h"

#include <SDL.h>
#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::sdl {
namespace {

constexpr std::size_t kBig = std::size_t{1} << 20;
constexpr std::size_t kHuge = std::size_t{2} << 20;
constexpr std::size_t kPage = 4096;

SDL_malloc_func cMalloc;
SDL_calloc_func cCalloc;
SDL_realloc_func cRealloc;
SDL_free_func cFree;

std::mutex& mappedLock() {
  static std::mutex m;
  return m;
}
// Each mapped block's start and length. Never destroyed: SDL may free
// blocks while the program's statics are being torn down.
std::unordered_map<void*, std::size_t>& mapped() {
  static auto* blocks = new std::unordered_map<void*, std::size_t>;
  return *blocks;
}

// Freed blocks kept for reuse, by length, each with the order in which it
// was freed; their total; and the total of the blocks in use.
constexpr std::size_t kKeepAtMost = std::size_t{48} << 20;
struct Kept {
  void* block;
  std::uint64_t freedAs;
};
std::multimap<std::size_t, Kept>& kept() {
  static auto* blocks = new std::multimap<std::size_t, Kept>;
  return *blocks;
}
std::size_t keptBytes = 0;
std::size_t usedBytes = 0;
std::uint64_t freedCount = 0;

std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// A kept block of at least `len` bytes and at most twice that, with its
// length; null when there is none. (A bigger block than asked for still
// beats memory the process has never touched.)
void* reuse(std::size_t len, std::size_t& got) {
  std::lock_guard<std::mutex> g(mappedLock());
  auto it = kept().lower_bound(len);
  if (it == kept().end() || it->first > 2 * len) return nullptr;
  void* p = it->second.block;
  got = it->first;
  keptBytes -= got;
  usedBytes += got;
  kept().erase(it);
  mapped().emplace(p, got);
  return p;
}

// Gives back the oldest kept blocks until at least `len` bytes are given
// back or none is kept.
void giveBack(std::size_t len) {
  std::vector<std::pair<void*, std::size_t>> gone;
  {
    std::lock_guard<std::mutex> g(mappedLock());
    std::size_t freed = 0;
    while (freed < len && !kept().empty()) {
      auto oldest = kept().begin();
      for (auto it = kept().begin(); it != kept().end(); ++it)
        if (it->second.freedAs < oldest->second.freedAs) oldest = it;
      gone.emplace_back(oldest->second.block, oldest->first);
      freed += oldest->first;
      keptBytes -= oldest->first;
      kept().erase(oldest);
    }
  }
  for (auto& [p, n] : gone) munmap(p, n);
}

// A block of at least n bytes starting on a huge page, zeroed when `zero`,
// or null. A block of a huge page or more takes whole huge pages: its tail
// in small pages would cost a fault for each (a decoded 1280 x 720 JPEG,
// 2.6 MiB, some 170 of them, which at start-up outweigh the memory), and a
// block kept for reuse then also serves a bigger size. A smaller one is
// rounded up to a huge page where that wastes at most a quarter of it.
void* mapBlock(std::size_t n, bool zero) {
  std::size_t len = roundUp(n, kHuge);
  if (n < kHuge && (len - n) * 4 > n) len = roundUp(n, kPage);
  std::size_t got = 0;
  if (void* p = reuse(len, got)) {
    if (zero) std::memset(p, 0, n);
    return p;
  }
  giveBack(len);
  void* raw = mmap(nullptr, len + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  auto* start = static_cast<std::uint8_t*>(raw);
  auto* aligned = reinterpret_cast<std::uint8_t*>(roundUp(reinterpret_cast<std::uintptr_t>(start), kHuge));
  const std::size_t head = static_cast<std::size_t>(aligned - start);
  if (head) munmap(start, head);
  const std::size_t tail = kHuge - head;
  if (tail) munmap(aligned + len, tail);
  madvise(aligned, len, MADV_HUGEPAGE);
  std::lock_guard<std::mutex> g(mappedLock());
  mapped().emplace(aligned, len);
  usedBytes += len;
  return aligned;
}

std::size_t mappedLength(void* p) {
  std::lock_guard<std::mutex> g(mappedLock());
  auto it = mapped().find(p);
  return it == mapped().end() ? 0 : it->second;
}

void* ownMalloc(std::size_t n) {
  if (n >= kBig)
    if (void* p = mapBlock(n, false)) return p;
  return cMalloc(n);
}

// Unused where the sanitizers keep SDL's blocks (see useOwnMappingsForBigBlocks).
[[maybe_unused]] void* ownCalloc(std::size_t count, std::size_t size) {
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  if (count * size >= kBig)
    if (void* p = mapBlock(count * size, true)) return p;
  return cCalloc(count, size);
}

void ownFree(void* p) {
  if (!p) return;
  std::size_t len = 0;
  {
    std::lock_guard<std::mutex> g(mappedLock());
    auto it = mapped().find(p);
    if (it != mapped().end()) {
      len = it->second;
      usedBytes -= len;
      mapped().erase(it);
      if (keptBytes + len <= kKeepAtMost) {
        kept().emplace(len, Kept{p, ++freedCount});
        keptBytes += len;
        return;
      }
    }
  }
  if (len)
    munmap(p, len);
  else
    cFree(p);
}

[[maybe_unused]] void* ownRealloc(void* p, std::size_t n) {
  if (!p) return ownMalloc(n);
  std::size_t had = mappedLength(p);
  if (had == 0 && n < kBig) return cRealloc(p, n);
  if (had >= n) return p;
  // The C library's blocks were made by malloc, which tells their size.
  if (had == 0) had = malloc_usable_size(p);
  void* q = ownMalloc(n);
  if (!q) return nullptr;
  std::memcpy(q, p, had < n ? had : n);
  ownFree(p);
  return q;
}

}  // namespace

BigBlockBytes bigBlockBytes() {
  std::lock_guard<std::mutex> g(mappedLock());
  return {usedBytes, keptBytes};
}

void useOwnMappingsForBigBlocks() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return;
#else
  static bool done = false;
  if (done) return;
  done = true;
  SDL_GetOriginalMemoryFunctions(&cMalloc, &cCalloc, &cRealloc, &cFree);
  SDL_SetMemoryFunctions(ownMalloc, ownCalloc, ownRealloc, ownFree);
#endif
}

}  // namespace platform::sdl
