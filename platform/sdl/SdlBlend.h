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

// What SDL's own blit of an ARGB8888 picture onto an ARGB8888 target at the
// picture's size does to each pixel in blend mode BLEND or ADD with the
// picture's alpha and colour modulation, written out so that draws made
// here leave the very pixels SDL would. Without modulation SDL blends by
// its pixel-alpha blitter, with its own rounding, else by its generic one:
//   pixel alpha  c' = (c*a >> 8) + (d*(255 - a) >> 8), a source of alpha 0
//                left out and one of 255 copied
//   generic      c = c*m/255 per channel, a = a*ma/255; below 255 the
//                colour is premultiplied, c = c*a/255; then BLEND
//                d' = c + (255 - a)*d/255, ADD d' = min(255, c + d)
// A source pixel of alpha 0 changes nothing in either. The target keeps its
// alpha.
struct SdlBlit {
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;  // BLEND or ADD
  std::uint8_t alpha = 255, red = 255, green = 255, blue = 255;
  // SDL's stretching blit, which blends by the generic arithmetic even
  // without modulation.
  bool stretching = false;
  bool modulated() const { return alpha != 255 || red != 255 || green != 255 || blue != 255; }
  bool generic() const { return mode == SDL_BLENDMODE_ADD || stretching || modulated(); }
};

// dst[i] blitted with src[i], i < n.
void blitPixels(const SdlBlit& k, const std::uint32_t* src, std::uint32_t* dst, std::size_t n);
// The generic blit in two steps, for sources blitted many times over: each
// source pixel made ready once (its colour modulated and premultiplied, its
// alpha modulated; for an add, the alpha byte left 0), then blitted as
// many times as it is drawn. The same pixels as blitPixels by the generic
// arithmetic (k.generic()). In place (out == src) is allowed.
void premultiplyPixels(const SdlBlit& k, const std::uint32_t* src, std::uint32_t* out, std::size_t n);
void blitPremultiplied(const SdlBlit& k, const std::uint32_t* src, std::uint32_t* dst, std::size_t n);

// Every pixel of dst[0..n) blitted with the one source pixel s.
void blitRun(const SdlBlit& k, std::uint32_t s, std::uint32_t* dst, std::size_t n);

}  // namespace platform::sdl
