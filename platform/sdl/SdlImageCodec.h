// PNG and JPEG pictures, decoded and written with libpng and libjpeg
// directly: the only picture formats the game reads. (SDL2_image's loaders
// would bring every format it knows, and the libraries behind them, into the
// start-up of every run.)
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::sdl {

// The largest picture the game draws. A side past 16384 pixels makes no
// texture on the GPU renderers, and 64 megapixels (256 MiB as a texture) is
// many times any picture a 1280 x 720 game shows (its largest, the world
// map, is 3200 x 2400). A file declaring more is refused from its header,
// before anything is allocated for its pixels: a few damaged bytes must not
// take gigabytes.
constexpr std::uint32_t kLargestPictureSide = 16384;
constexpr std::uint64_t kLargestPicturePixels = std::uint64_t{64} << 20;

// A PNG decodes to ARGB8888 (palette, grey and transparency colour expanded,
// 16-bit channels cut to 8); a JPEG to RGB24. Any other bytes, or a broken
// file, give nullptr with SDL_GetError() telling why; `tooLarge`, when given,
// tells whether that was a declared size past the largest above. Safe on
// any thread.
SDL_Surface* decodeImage(const std::uint8_t* data, std::size_t size, bool* tooLarge = nullptr);

// Writes the surface as an 8-bit RGBA PNG; false (SDL_GetError() telling why)
// when the file cannot be written.
bool savePng(SDL_Surface* surface, const std::string& path);

}  // namespace platform::sdl
