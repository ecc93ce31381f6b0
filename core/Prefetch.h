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
