// The narrow interface between the game and the machine: window, clock,
// pictures and drawing, fonts, sound, input and movies. Game code calls only
// this; the SDL2 implementation drives a real (or headless) window, and the
// recording implementation logs calls for unit tests.
//
// Conventions shared by every operation:
// - Handles are ints; kNone (-1) means "none". Any operation given kNone, a
//   deleted handle or a handle that is still loading does nothing (queries
//   answer a neutral value).
// - Narrow strings hold CP932 bytes, exactly as stored in the data files.
// - Screen coordinates are logical pixels of the 1280 x 720 frame.
//
// This header holds the types every concern shares; each concern has its
// own header (System.h, Graphics.h, Fonts.h, Audio.h, Input.h) and Services.h
// reaches the installed implementation.
#pragma once

#include <cstdint>

namespace platform {

using Handle = int;
constexpr Handle kNone = -1;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 720;
// The same under the short names the screens' layout code is written with
// (`using platform::frame::W;`).
namespace frame {
inline constexpr int W = kScreenWidth;
inline constexpr int H = kScreenHeight;
}  // namespace frame

// 0x00RRGGBB, as made by color().
using Color = std::uint32_t;
constexpr Color color(int r, int g, int b) {
  auto c = [](int v) { return static_cast<Color>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
  return (c(r) << 16) | (c(g) << 8) | c(b);
}
// A colour as the game's records and items keep it, in a signed int.
constexpr Color colorOf(std::int32_t c) { return static_cast<Color>(c); }
constexpr int colorR(Color c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr int colorG(Color c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int colorB(Color c) { return static_cast<int>(c & 0xFF); }

// Blend modes, numbered as the game's data and scripts store them. The
// formula of every mode lives in one place in the SDL implementation.
enum BlendMode : int {
  kBlendNone = 0,
  kBlendAlpha = 1,
  kBlendAdd = 2,
  kBlendSub = 3,
  kBlendMul = 4,
  kBlendInvSrc = 10,
};

enum class Sampling { Nearest, Bilinear };

}  // namespace platform
