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

}  // namespace
