// Picture surfaces and textures are zero-filled or written whole as soon as
// they are made. In 4 KiB pages every page's first touch is a fault, and on
// a virtual machine a fault costs more than the writing of its page: a
// 1280 x 720 texture is 900 faults, and loading a few pictures took a
// frame's time many times over. Mappings that ask for huge pages take one
// fault per 2 MiB, and a freed one goes back to the system at once.
#include "platform/sdl/SdlMemory.h"

#include <SDL.h>
#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>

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

std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// A zeroed block of at least n bytes starting on a huge page, or null. Its
// length is rounded up to whole huge pages where that wastes at most a
// quarter of it (the tail would take small pages otherwise).
void* mapBlock(std::size_t n) {
  std::size_t len = roundUp(n, kHuge);
  if ((len - n) * 4 > n) len = roundUp(n, kPage);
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
  return aligned;
}

// The length of a mapped block, which is then forgotten; 0 for other blocks.
std::size_t takeMapped(void* p) {
  std::lock_guard<std::mutex> g(mappedLock());
  auto it = mapped().find(p);
  if (it == mapped().end()) return 0;
  const std::size_t len = it->second;
  mapped().erase(it);
  return len;
}

std::size_t mappedLength(void* p) {
  std::lock_guard<std::mutex> g(mappedLock());
  auto it = mapped().find(p);
  return it == mapped().end() ? 0 : it->second;
}

void* ownMalloc(std::size_t n) {
  if (n >= kBig)
    if (void* p = mapBlock(n)) return p;
  return cMalloc(n);
}

void* ownCalloc(std::size_t count, std::size_t size) {
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  // Fresh mappings are zero already.
  if (count * size >= kBig)
    if (void* p = mapBlock(count * size)) return p;
  return cCalloc(count, size);
}

void ownFree(void* p) {
  if (!p) return;
  if (std::size_t len = takeMapped(p)) {
    munmap(p, len);
    return;
  }
  cFree(p);
}

void* ownRealloc(void* p, std::size_t n) {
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
