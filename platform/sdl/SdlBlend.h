// The blend modes of the game in one place: what each mode does to a frame
// pixel, and how the SDL renderer is made to do it.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>

namespace platform::sdl {

// How one draw reaches the frame.
struct BlendPlan {
  // Draw straight into the frame with this SDL mode and alpha modulation.
  SDL_BlendMode sdlMode = SDL_BLENDMODE_BLEND;
  std::uint8_t alphaMod = 255;
  // The renderer has no form of the mode: draw premultiplied into a scratch
  // target, then combine with the frame on the CPU (combinePixels).
  bool cpu = false;
  // Nothing would change (alpha 0 and the like).
  bool skip = false;
  // The game's mode after normalising (unknown modes, alpha >= 255).
  int mode = 0;
};

// The plan of a draw in blend `mode` with parameter `param` (clamped 0..255).
BlendPlan planBlend(int mode, int param);

// Combines frame pixels `dst` with the premultiplied colour and coverage that
// the scratch target holds for a CPU-path mode (`src`, n ARGB8888 pixels:
// colour P, coverage in the alpha byte). The frame pixels keep their alpha.
void combinePixels(int mode, const std::uint32_t* src, std::uint32_t* dst, std::size_t n);

// The multiply of an opaque source (alpha 255) at full strength,
// d = (d * s + 127) / 255 per channel: what combinePixels gives for it,
// without the scratch target.
void multiplyPixels(const std::uint32_t* src, std::uint32_t* dst, std::size_t n);

}  // namespace platform::sdl
