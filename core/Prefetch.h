// Asking the processor for memory a step is about to read, so that walking a
// crowd whose data no longer fits the caches waits for memory once per
// stretch rather than once per cache line.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kCacheLine = 64;

// Starts loading every cache line of [p, p + bytes).
inline void prefetchLines(const void* p, std::size_t bytes) {
  if (!p) return;
  const auto first = reinterpret_cast<std::uintptr_t>(p) & ~(std::uintptr_t{kCacheLine} - 1);
  const auto end = reinterpret_cast<std::uintptr_t>(p) + bytes;
  for (std::uintptr_t line = first; line < end; line += kCacheLine)
    __builtin_prefetch(reinterpret_cast<const void*>(line));
}

// Reads a byte of every cache line of [p, p + bytes), waiting for them. A
// stretch read in address order streams from memory at the bus's pace, where
// the same lines met one at a time through pointers would each wait for
// memory in turn; and unlike a prefetch, a read is never dropped when the
// processor has too many misses in flight.
inline void readLines(const void* p, std::size_t bytes) {
  if (!p || bytes == 0) return;
  const auto first = reinterpret_cast<std::uintptr_t>(p) & ~(std::uintptr_t{kCacheLine} - 1);
  const auto end = reinterpret_cast<std::uintptr_t>(p) + bytes;
  unsigned sum = 0;
  for (std::uintptr_t line = first; line < end; line += kCacheLine) sum += *reinterpret_cast<const unsigned char*>(line);
  asm volatile("" : : "r"(sum));
}

// The same over memory of our own that may hold blocks the address sanitizer
// watches as freed (an allocator's chunks): what the lines hold is not
// looked at.
#if defined(__clang__) || defined(__GNUC__)
__attribute__((no_sanitize("address")))
#endif
inline void readOwnLines(const void* p, std::size_t bytes) {
  if (!p || bytes == 0) return;
  const auto first = reinterpret_cast<std::uintptr_t>(p) & ~(std::uintptr_t{kCacheLine} - 1);
  const auto end = reinterpret_cast<std::uintptr_t>(p) + bytes;
  unsigned sum = 0;
  for (std::uintptr_t line = first; line < end; line += kCacheLine) sum += *reinterpret_cast<const unsigned char*>(line);
  asm volatile("" : : "r"(sum));
}
