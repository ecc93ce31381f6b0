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

// A PNG decodes to ARGB8888 (palette, grey and transparency colour expanded,
// 16-bit channels cut to 8); a JPEG to RGB24. Any other bytes, or a broken
// file, give nullptr with SDL_GetError() telling why. Safe on any thread.
SDL_Surface* decodeImage(const std::uint8_t* data, std::size_t size);

// Writes the surface as an 8-bit RGBA PNG; false (SDL_GetError() telling why)
// when the file cannot be written.
bool savePng(SDL_Surface* surface, const std::string& path);

}  // namespace platform::sdl
