// The blend modes of the game in one place: what each mode does to a frame
// pixel, and how the SDL renderer is made to do it.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace platform::sdl {

// How one draw reaches the frame.
struct BlendPlan {
  // Draw straight into the frame with this SDL mode and alpha modulation.
  SDL_BlendMode sdlMode = SDL_BLENDMODE_BLEND;
  std::uint8_t alphaMod = 255;
  // The renderer has no form of the mode: draw premultiplied into a scratch
  // target, then combine with the frame on the CPU (combinePixel).
  bool cpu = false;
  // Nothing would change (alpha 0 and the like).
  bool skip = false;
  // The game's mode after normalising (unknown modes, alpha >= 255).
  int mode = 0;
};

// The plan of a draw in blend `mode` with parameter `param` (clamped 0..255).
BlendPlan planBlend(int mode, int param);

// Combines one frame pixel with the premultiplied colour (pr, pg, pb) and
// coverage pa that the scratch target holds for a CPU-path mode. Channels
// are 0..255; the frame pixel is updated in place.
void combinePixel(int mode, std::uint8_t pr, std::uint8_t pg, std::uint8_t pb, std::uint8_t pa,
                  std::uint8_t& dr, std::uint8_t& dg, std::uint8_t& db);

}  // namespace platform::sdl
