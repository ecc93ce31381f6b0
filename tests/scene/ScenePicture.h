// Reading, writing and comparing whole frames against a stored reference
// picture, for the scene tests.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace scene {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};

inline bool readPng(const std::filesystem::path& path, Picture& out) {
  SDL_Surface* loaded = IMG_Load(path.string().c_str());
  if (!loaded) return false;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!s) return false;
  out.width = s->w;
  out.height = s->h;
  out.argb.resize(static_cast<std::size_t>(s->w) * s->h);
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                             static_cast<std::ptrdiff_t>(y) * s->pitch);
    std::copy(row, row + s->w, out.argb.begin() + static_cast<std::ptrdiff_t>(y) * s->w);
  }
  SDL_FreeSurface(s);
  return true;
}

inline bool writePng(const std::filesystem::path& path, const Picture& p) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(p.argb.data()), p.width,
                                                      p.height, 32, p.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return false;
  bool ok = IMG_SavePNG(s, path.string().c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

inline int channelDistance(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift = 0; shift <= 16; shift += 8)
    d = std::max(d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return d;
}

// Compares the frame saved at `actualPath` with the reference; with
// LAKESONG_UPDATE_REFERENCE set, makes it the reference instead (skips).
// On a mismatch a diff picture (differing pixels magenta) is written beside
// the frame.
inline void expectMatchesReference(const std::filesystem::path& actualPath,
                                   const std::filesystem::path& referencePath, int channelTolerance,
                                   double allowedShare) {
  namespace fs = std::filesystem;
  Picture actual;
  ASSERT_TRUE(readPng(actualPath, actual));
  if (const char* update = std::getenv("LAKESONG_UPDATE_REFERENCE");
      update && *update && std::string(update) != "0") {
    fs::create_directories(referencePath.parent_path());
    fs::copy_file(actualPath, referencePath, fs::copy_options::overwrite_existing);
    GTEST_SKIP() << "reference written to " << referencePath;
  }
  Picture reference;
  ASSERT_TRUE(readPng(referencePath, reference))
      << "no reference at " << referencePath << "; the drawn frame is " << actualPath
      << " (LAKESONG_UPDATE_REFERENCE=1 makes it the reference)";
  ASSERT_EQ(actual.width, reference.width);
  ASSERT_EQ(actual.height, reference.height);
  Picture diff = reference;
  std::size_t differing = 0;
  for (std::size_t i = 0; i < actual.argb.size(); ++i) {
    if (channelDistance(actual.argb[i], reference.argb[i]) > channelTolerance) {
      ++differing;
      diff.argb[i] = 0xFFFF00FFu;
    } else {
      const std::uint32_t p = reference.argb[i];
      diff.argb[i] = 0xFF000000u | ((p >> 2) & 0x003F3F3Fu);
    }
  }
  const double share = static_cast<double>(differing) / static_cast<double>(actual.argb.size());
  if (share > allowedShare) {
    fs::path diffPath = actualPath;
    diffPath.replace_extension(".diff.png");
    writePng(diffPath, diff);
    ADD_FAILURE() << differing << " pixels (" << share * 100.0 << " %) differ from " << referencePath
                  << "; drawn: " << actualPath << ", differing pixels in magenta: " << diffPath;
  } else {
    fs::remove(actualPath);
  }
}

}  // namespace scene
