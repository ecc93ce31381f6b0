// SDL's own memory: see SdlMemory.cpp.
#pragma once

namespace platform::sdl {

// Big blocks that SDL asks for (decoded pictures, the software renderer's
// textures) come from mappings of their own in huge pages where the kernel
// has them; the rest from the C library as before. Done once, before SDL
// starts; not in sanitizer builds, whose allocator must see every block.
void useOwnMappingsForBigBlocks();

}  // namespace platform::sdl
