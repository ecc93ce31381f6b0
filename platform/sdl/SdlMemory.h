// SDL's own memory: see SdlMemory.cpp.
#pragma once

#include <cstddef>

namespace platform::sdl {

// Big blocks that SDL asks for (decoded pictures, the software renderer's
// textures) come from mappings of their own in huge pages where the kernel
// has them, and freed ones are kept for reuse (48 MiB at most); the rest
// come from the C library as before. Done once, before SDL
// starts; not in sanitizer builds, whose allocator must see every block.
void useOwnMappingsForBigBlocks();

// The bytes of SDL's big blocks: in use, and freed but kept for reuse.
struct BigBlockBytes {
  std::size_t used = 0;
  std::size_t kept = 0;
};
BigBlockBytes bigBlockBytes();

}  // namespace platform::sdl
