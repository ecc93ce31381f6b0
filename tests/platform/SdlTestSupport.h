// A headless SDL system with graphics for pixel tests, and helpers that make
// small picture files and read frame pixels.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/SdlGraphics.h"
#include "platform/sdl/SdlSystem.h"

namespace testsupport {

struct Rgba {
  int r = 0, g = 0, b = 0, a = 255;
};

class HeadlessScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx = std::make_shared<platform::sdl::Context>();
    system = std::make_shared<platform::sdl::SdlSystem>(ctx, true, platform::Answer::No);
    graphics = std::make_shared<platform::sdl::SdlGraphics>(ctx);
    std::weak_ptr<platform::sdl::SdlGraphics> g = graphics;
    system->addReleaseHook([g] {
      if (auto p = g.lock()) p->releaseAll();
    });
    ASSERT_TRUE(system->init(platform::WindowConfig{}));
    // One folder per process and test: test programs run in parallel.
    static int serial = 0;
    dir = std::filesystem::path(::testing::TempDir()) /
          ("lakesong_gfx_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    std::filesystem::create_directories(dir);
    clear(0, 0, 0);
  }
  void TearDown() override {
    graphics.reset();
    system->shutdown();
    std::filesystem::remove_all(dir);
  }

  void clear(int r, int g, int b) {
    system->setBackgroundColor(r, g, b);
    system->clearScreen();
  }

  // Writes a w x h PNG whose pixel (x, y) is pixel(x, y); returns its path.
  template <class F>
  std::string makePng(const std::string& name, int w, int h, F pixel) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        Rgba c = pixel(x, y);
        static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] =
            (Uint32(c.a) << 24) | (Uint32(c.r) << 16) | (Uint32(c.g) << 8) | Uint32(c.b);
      }
    std::string path = (dir / name).string();
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
    return path;
  }
  platform::Handle solid(const std::string& name, int w, int h, Rgba c) {
    return graphics->loadPicture(makePng(name, w, h, [c](int, int) { return c; }));
  }

  Rgba at(int x, int y) {
    SDL_Renderer* r = ctx->renderer;
    SDL_SetRenderTarget(r, ctx->frame);
    Uint32 px = 0;
    SDL_Rect one{x, y, 1, 1};
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
    return Rgba{int((px >> 16) & 0xFF), int((px >> 8) & 0xFF), int(px & 0xFF), int(px >> 24)};
  }
  // Number of pixels in the rectangle that differ from the colour.
  int countNot(int x, int y, int w, int h, Rgba c) {
    int n = 0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) {
        Rgba p = at(i, j);
        if (p.r != c.r || p.g != c.g || p.b != c.b) ++n;
      }
    return n;
  }

  std::shared_ptr<platform::sdl::Context> ctx;
  std::shared_ptr<platform::sdl::SdlSystem> system;
  std::shared_ptr<platform::sdl::SdlGraphics> graphics;
  std::filesystem::path dir;
};

// The first bytes of an RGBA PNG that declares w x h pixels: its header and
// a token of image data, as much as a reader sees before it allocates the
// pixels.
inline std::vector<std::uint8_t> pngDeclaring(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto be32 = [&out](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
  };
  auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
    be32(static_cast<std::uint32_t>(data.size()));
    const std::size_t from = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < out.size(); ++i) {
      crc ^= out[i];
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    be32(~crc);
  };
  std::vector<std::uint8_t> header;
  for (std::uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<std::uint8_t>(v >> shift));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlacing
  chunk("IHDR", header);
  chunk("IDAT", {0x78, 0x9C});
  chunk("IEND", {});
  return out;
}

inline bool near(const Rgba& a, const Rgba& b, int tol = 2) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

inline std::ostream& operator<<(std::ostream& o, const Rgba& c) {
  return o << "(" << c.r << "," << c.g << "," << c.b << ")";
}

}  // namespace testsupport
