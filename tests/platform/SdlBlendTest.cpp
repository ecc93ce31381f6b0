#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/Types.h"
#include "platform/sdl/SdlBlend.h"

using namespace platform;

namespace {

// The CPU-path formulas one pixel at a time, for frame value d, premultiplied
// colour p and coverage pa.
int reference(int mode, int d, int p, int pa) {
  int v = d;
  if (mode == kBlendSub) v = d - p;
  if (mode == kBlendMul) v = (d * (p + 255 - pa) + 127) / 255;
  if (mode == kBlendInvSrc) v = (d * (255 - pa) + 127) / 255 + pa - p;
  return std::clamp(v, 0, 255);
}

// Every frame value against every colour and coverage, in each channel, and
// the frame's alpha kept.
TEST(CombinePixels, EveryModeMatchesItsFormulaForEveryValue) {
  std::vector<std::uint32_t> src(256 * 256), dst(src.size()), before(src.size());
  for (int mode : {kBlendSub, kBlendMul, kBlendInvSrc}) {
    int wrong = 0;
    for (int pa = 0; pa < 256; ++pa) {
      for (int d = 0; d < 256; ++d)
        for (int p = 0; p < 256; ++p) {
          std::size_t i = static_cast<std::size_t>(d) * 256 + p;
          src[i] = (std::uint32_t(pa) << 24) | (std::uint32_t(p) << 16) | (std::uint32_t(255 - p) << 8) |
                   std::uint32_t(p);
          dst[i] = before[i] = (std::uint32_t(d ^ 0x5A) << 24) | (std::uint32_t(d) << 16) |
                               (std::uint32_t(d) << 8) | std::uint32_t(255 - d);
        }
      sdl::combinePixels(mode, src.data(), dst.data(), dst.size());
      for (int d = 0; d < 256; ++d)
        for (int p = 0; p < 256; ++p) {
          std::size_t i = static_cast<std::size_t>(d) * 256 + p;
          std::uint32_t want = (before[i] & 0xFF000000u) |
                               (std::uint32_t(reference(mode, d, p, pa)) << 16) |
                               (std::uint32_t(reference(mode, d, 255 - p, pa)) << 8) |
                               std::uint32_t(reference(mode, 255 - d, p, pa));
          if (dst[i] != want) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << "mode " << mode;
  }
}

// SDL's own blit, one pixel at a time and a run of one source, for every
// source alpha and channel against 64 frame values in each channel, in the
// blend modes and modulations the draws use: every pixel as SDL leaves it.
TEST(SdlBlitPixels, EverySourceAndFrameValueAsSdlsOwnBlit) {
  constexpr int kWide = 256 * 256, kRows = 64;
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kWide, kRows, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kWide, kRows, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(src && dst);
  auto pixel = [](SDL_Surface* s, int x, int y) -> std::uint32_t& {
    return static_cast<std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
  };
  // Source (x): alpha x / 256, channel c = x % 256 as red, 255 - c, c ^ 0x5A.
  // Frame (row y): 4y + 1, 255 - 4y, 7y % 256, with an alpha of its own.
  auto source = [](int x) {
    const std::uint32_t c = x & 0xFF;
    return std::uint32_t(x >> 8) << 24 | c << 16 | (255 - c) << 8 | (c ^ 0x5A);
  };
  auto frame = [](int y) {
    return 0x7F000000u | std::uint32_t(4 * y + 1) << 16 | std::uint32_t(255 - 4 * y) << 8 | std::uint32_t(7 * y % 256);
  };
  const sdl::SdlBlit blits[] = {
      {SDL_BLENDMODE_BLEND, 255, 255, 255, 255}, {SDL_BLENDMODE_BLEND, 100, 255, 255, 255},
      {SDL_BLENDMODE_BLEND, 255, 200, 100, 50},  {SDL_BLENDMODE_BLEND, 37, 90, 255, 255},
      {SDL_BLENDMODE_ADD, 255, 255, 255, 255},   {SDL_BLENDMODE_ADD, 100, 255, 255, 255},
      {SDL_BLENDMODE_ADD, 1, 255, 255, 255},     {SDL_BLENDMODE_ADD, 200, 30, 60, 255},
  };
  std::vector<std::uint32_t> row(kWide), run(kWide);
  std::vector<std::uint32_t> sources(kWide);
  for (int x = 0; x < kWide; ++x) sources[static_cast<std::size_t>(x)] = source(x);
  for (const sdl::SdlBlit& k : blits) {
    for (int y = 0; y < kRows; ++y)
      for (int x = 0; x < kWide; ++x) {
        pixel(src, x, y) = source(x);
        pixel(dst, x, y) = frame(y);
      }
    SDL_SetSurfaceBlendMode(src, k.mode);
    SDL_SetSurfaceAlphaMod(src, k.alpha);
    SDL_SetSurfaceColorMod(src, k.red, k.green, k.blue);
    ASSERT_EQ(SDL_BlitSurface(src, nullptr, dst, nullptr), 0);
    int wrong = 0, wrongRun = 0;
    for (int y = 0; y < kRows; ++y) {
      std::fill(row.begin(), row.end(), frame(y));
      sdl::blitPixels(k, sources.data(), row.data(), row.size());
      for (int x = 0; x < kWide; ++x) {
        const std::uint32_t want = pixel(dst, x, y) & 0xFFFFFF;
        wrong += (row[static_cast<std::size_t>(x)] & 0xFFFFFF) != want;
        if (x % 17 == y % 17) {
          std::uint32_t one[3] = {frame(y), frame(y), frame(y)};
          sdl::blitRun(k, source(x), one, 3);
          wrongRun += (one[2] & 0xFFFFFF) != want || one[2] >> 24 != 0x7F;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "mode " << k.mode << " alpha " << int(k.alpha) << " colour " << int(k.red);
    EXPECT_EQ(wrongRun, 0) << "mode " << k.mode << " alpha " << int(k.alpha) << " colour " << int(k.red);
  }
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
}

}  // namespace
