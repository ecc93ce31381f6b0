#include "platform/sdl/SdlImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SdlTestSupport.h"

using platform::sdl::decodeImage;
using platform::sdl::savePng;

namespace {

std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// A PNG of the given colour type, depth and interlacing, its samples a
// pattern over every value; the palette's second half is translucent and one
// grey or RGB value is marked transparent by tRNS.
std::vector<std::uint8_t> pngOf(int colour, int depth, bool interlaced, int w, int h) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* o = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
        o->insert(o->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, w, h, depth, colour, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  const int levels = 1 << std::min(depth, 8);
  if (colour == PNG_COLOR_TYPE_PALETTE) {
    std::vector<png_color> palette(levels);
    std::vector<png_byte> alpha(levels);
    for (int i = 0; i < levels; ++i) {
      palette[i] = png_color{png_byte(i * 37), png_byte(255 - i * 11), png_byte(i * 5)};
      alpha[i] = png_byte(i < levels / 2 ? 255 : i * 13);
    }
    png_set_PLTE(png, info, palette.data(), levels);
    png_set_tRNS(png, info, alpha.data(), levels, nullptr);
  } else if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_RGB) {
    png_color_16 key{0, 1, 1, 1, 1};
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_write_info(png, info);
  const int channels = png_get_channels(png, info);
  const int rowBytes = (w * channels * depth + 7) / 8;
  std::vector<std::vector<png_byte>> rows(h, std::vector<png_byte>(rowBytes));
  std::vector<png_bytep> pointers;
  for (int y = 0; y < h; ++y) {
    for (int i = 0; i < rowBytes; ++i) rows[y][i] = png_byte((y * 29 + i * 7) & 0xFF);
    pointers.push_back(rows[y].data());
  }
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Pixels as ARGB8888 words, whatever the surface's format.
std::vector<Uint32> argb(SDL_Surface* s) {
  std::vector<Uint32> px(std::size_t(s->w) * s->h);
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  for (int y = 0; y < c->h; ++y)
    std::memcpy(&px[std::size_t(y) * c->w], static_cast<Uint8*>(c->pixels) + y * c->pitch, std::size_t(c->w) * 4);
  SDL_FreeSurface(c);
  return px;
}

// What SDL2_image made of the same bytes, the reference for our decoder.
std::vector<Uint32> referencePixels(const std::vector<std::uint8_t>& bytes) {
  SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
  EXPECT_NE(s, nullptr) << IMG_GetError();
  if (!s) return {};
  auto px = argb(s);
  SDL_FreeSurface(s);
  return px;
}

}  // namespace

// Grey pixels as they should read: the level spread over 0-255, the high
// byte of 16-bit samples, alpha 0 where the sample is the tRNS key (1).
std::vector<Uint32> greyPixels(int depth, int w, int h) {
  std::vector<Uint32> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int level = 0;
      bool key = false;
      if (depth == 16) {
        const int hi = (y * 29 + 2 * x * 7) & 0xFF, lo = (y * 29 + (2 * x + 1) * 7) & 0xFF;
        level = hi;
        key = hi == 0 && lo == 1;
      } else {
        const int perByte = 8 / depth, byte = (y * 29 + x / perByte * 7) & 0xFF;
        const int sample = (byte >> (8 - depth * (x % perByte + 1))) & ((1 << depth) - 1);
        level = sample * 255 / ((1 << depth) - 1);
        key = sample == 1;
      }
      px.push_back((key ? 0u : 0xFF000000u) | Uint32(level) * 0x010101u);
    }
  return px;
}

TEST(SdlImageCodec, EveryPngLayoutDecodesToItsPixels) {
  struct Case {
    const char* name;
    int colour, depth;
    bool interlaced;
  };
  const Case cases[] = {
      {"palette 1-bit", PNG_COLOR_TYPE_PALETTE, 1, false},
      {"palette 4-bit with alpha", PNG_COLOR_TYPE_PALETTE, 4, false},
      {"palette 8-bit interlaced", PNG_COLOR_TYPE_PALETTE, 8, true},
      {"grey 2-bit with key", PNG_COLOR_TYPE_GRAY, 2, false},
      {"grey 16-bit", PNG_COLOR_TYPE_GRAY, 16, false},
      {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
      {"rgb with key", PNG_COLOR_TYPE_RGB, 8, false},
      {"rgb 16-bit interlaced", PNG_COLOR_TYPE_RGB, 16, true},
      {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, false},
      {"rgba 16-bit", PNG_COLOR_TYPE_RGB_ALPHA, 16, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bytes = pngOf(c.colour, c.depth, c.interlaced, 13, 7);
    SDL_Surface* s = decodeImage(bytes.data(), bytes.size());
    ASSERT_NE(s, nullptr) << SDL_GetError();
    EXPECT_EQ(s->format->format, Uint32(SDL_PIXELFORMAT_ARGB8888));
    EXPECT_EQ(s->w, 13);
    EXPECT_EQ(s->h, 7);
    // SDL2_image, the decoder the game used before, is the reference but
    // for keyed grey, which it shows in false colours.
    EXPECT_EQ(argb(s), c.colour == PNG_COLOR_TYPE_GRAY ? greyPixels(c.depth, 13, 7) : referencePixels(bytes));
    SDL_FreeSurface(s);
  }
}

TEST(SdlImageCodec, JpegDecodesToRgbAsSdlImageDoes) {
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 24, 10, 24, SDL_PIXELFORMAT_RGB24);
  for (int y = 0; y < src->h; ++y)
    for (int x = 0; x < src->w * 3; ++x) static_cast<Uint8*>(src->pixels)[y * src->pitch + x] = Uint8(x * 9 + y * 20);
  const auto path = std::filesystem::path(::testing::TempDir()) / ("codec_" + std::to_string(::getpid()) + ".jpg");
  ASSERT_EQ(IMG_SaveJPG(src, path.c_str(), 90), 0);
  SDL_FreeSurface(src);
  const auto bytes = readFile(path.string());
  std::filesystem::remove(path);
  SDL_Surface* s = decodeImage(bytes.data(), bytes.size());
  ASSERT_NE(s, nullptr) << SDL_GetError();
  EXPECT_EQ(s->format->format, Uint32(SDL_PIXELFORMAT_RGB24));
  EXPECT_EQ(argb(s), referencePixels(bytes));
  SDL_FreeSurface(s);
}

// A JPEG of w x h pixels (quality 100) whose every row is `row`, in the
// given colour space of `components` bytes a pixel.
std::vector<std::uint8_t> jpegOf(int w, int h, int components, J_COLOR_SPACE space,
                                 const std::vector<std::uint8_t>& row, bool progressive = false) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = components;
  c.in_color_space = space;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<std::uint8_t> line = row;
  while (c.next_scanline < c.image_height) {
    JSAMPROW r = line.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<std::uint8_t> out(mem, mem + size);
  std::free(mem);
  return out;
}

// A CMYK JPEG (as Adobe's programs write them: ink stored inverted) turns
// into RGB: full cyan and yellow ink make green, magenta and yellow red.
TEST(SdlImageCodec, CmykJpegTurnsIntoRgb) {
  const std::uint8_t inks[2][4] = {{0, 255, 0, 255}, {255, 0, 0, 255}};  // inverted C, M, Y, K
  const Uint32 want[2] = {0xFF00FF00u, 0xFFFF0000u};
  for (int i = 0; i < 2; ++i) {
    std::vector<std::uint8_t> row(16 * 4);
    for (int x = 0; x < 16; ++x) std::memcpy(&row[std::size_t(x) * 4], inks[i], 4);
    const auto bytes = jpegOf(16, 16, 4, JCS_CMYK, row);
    SDL_Surface* s = decodeImage(bytes.data(), bytes.size());
    ASSERT_NE(s, nullptr) << SDL_GetError();
    EXPECT_EQ(s->format->format, Uint32(SDL_PIXELFORMAT_RGB24));
    for (Uint32 px : argb(s))
      for (int shift : {0, 8, 16}) EXPECT_NEAR(int(px >> shift & 0xFF), int(want[i] >> shift & 0xFF), 3) << i;
    SDL_FreeSurface(s);
  }
}

// Other formats, broken files and truncated ones fail with a reason; none
// may end the process (libjpeg's own error handler would).
TEST(SdlImageCodec, AnythingElseFailsWithAMessage) {
  const auto png = pngOf(PNG_COLOR_TYPE_RGB, 8, false, 40, 40);
  SDL_Surface* jpegSrc = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 24, SDL_PIXELFORMAT_RGB24);
  const auto jpgPath = std::filesystem::path(::testing::TempDir()) / ("codec_bad_" + std::to_string(::getpid()) + ".jpg");
  ASSERT_EQ(IMG_SaveJPG(jpegSrc, jpgPath.c_str(), 90), 0);
  SDL_FreeSurface(jpegSrc);
  const auto jpg = readFile(jpgPath.string());
  std::filesystem::remove(jpgPath);
  std::vector<std::uint8_t> brokenPng = png;
  brokenPng[40] ^= 0xFF;  // inside IDAT: its checksum no longer matches
  const std::string bmp = "BM\x3e\0\0\0\0\0\0\0\x3e\0\0\0";
  const std::string gif = "GIF89a\x01\0\x01\0\0\0\0;";
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
      {"empty", {}},
      {"bmp", {bmp.begin(), bmp.end()}},
      {"gif", {gif.begin(), gif.end()}},
      {"png signature only", {png.begin(), png.begin() + 8}},
      {"png cut short", {png.begin(), png.begin() + std::ptrdiff_t(png.size() / 2)}},
      {"png corrupted", brokenPng},
      {"jpeg without its frame", {jpg.begin(), jpg.begin() + 20}},
      {"jpeg header only", {0xFF, 0xD8, 0xFF, 0xE0}},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    SDL_ClearError();
    SDL_Surface* s = decodeImage(bytes.data(), bytes.size());
    EXPECT_EQ(s, nullptr);
    EXPECT_STRNE(SDL_GetError(), "");
    if (s) SDL_FreeSurface(s);
  }
}

// An 8 x 8 grey JPEG whose frame header then claims w x h (progressive
// files keep the whole picture's coefficients, so both kinds are tried).
std::vector<std::uint8_t> jpegDeclaring(std::uint16_t w, std::uint16_t h, bool progressive) {
  std::vector<std::uint8_t> out = jpegOf(8, 8, 1, JCS_GRAYSCALE, std::vector<std::uint8_t>(8, 128), progressive);
  for (std::size_t i = 2; i + 9 < out.size(); ++i) {
    if (out[i] == 0xFF && (out[i + 1] == 0xC0 || out[i + 1] == 0xC2)) {
      out[i + 5] = std::uint8_t(h >> 8);
      out[i + 6] = std::uint8_t(h);
      out[i + 7] = std::uint8_t(w >> 8);
      out[i + 8] = std::uint8_t(w);
      break;
    }
  }
  return out;
}

// A declared size past the largest picture drawn is refused from the header
// (a few damaged bytes once took gigabytes), and says so; up to the largest,
// a file is read as any other (these, whose pixels are missing, then fail
// for that).
TEST(SdlImageCodec, ADeclaredSizePastTheLargestDrawnIsRefused) {
  using platform::sdl::kLargestPictureSide;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool tooLarge;
  };
  const Case cases[] = {
      {"png 65535 x 65535", testsupport::pngDeclaring(65535, 65535), true},
      {"png wider than the largest side", testsupport::pngDeclaring(kLargestPictureSide + 1, 1), true},
      {"png taller than the largest side", testsupport::pngDeclaring(1, kLargestPictureSide + 1), true},
      {"png within each side, past the pixels", testsupport::pngDeclaring(kLargestPictureSide, 4097), true},
      {"png of the largest side", testsupport::pngDeclaring(kLargestPictureSide, 1), false},
      {"jpeg 65500 x 65500", jpegDeclaring(65500, 65500, false), true},
      {"progressive jpeg 40000 x 30000", jpegDeclaring(40000, 30000, true), true},
      {"jpeg wider than the largest side", jpegDeclaring(kLargestPictureSide + 1, 8, false), true},
      {"jpeg of the largest side", jpegDeclaring(kLargestPictureSide, 8, false), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool tooLarge = !c.tooLarge;
    SDL_ClearError();
    SDL_Surface* s = decodeImage(c.bytes.data(), c.bytes.size(), &tooLarge);
    EXPECT_EQ(tooLarge, c.tooLarge) << SDL_GetError();
    if (c.tooLarge) {
      EXPECT_EQ(s, nullptr);
      EXPECT_NE(std::string(SDL_GetError()).find("past the largest picture drawn"), std::string::npos)
          << SDL_GetError();
    }
    if (s) SDL_FreeSurface(s);
  }
}

TEST(SdlImageCodec, SavedPngKeepsEveryPixelAndFailsOnAnUnwritablePath) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 9, 5, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int i = 0; i < 45; ++i) static_cast<Uint32*>(s->pixels)[i] = Uint32(i) * 0x05030709u;
  const auto dir = std::filesystem::path(::testing::TempDir()) / ("codec_save_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(savePng(s, (dir / "a.png").string())) << SDL_GetError();
  const auto bytes = readFile((dir / "a.png").string());
  SDL_Surface* back = decodeImage(bytes.data(), bytes.size());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(argb(back), argb(s));
  EXPECT_EQ(referencePixels(bytes), argb(s));
  SDL_FreeSurface(back);
  EXPECT_FALSE(savePng(s, (dir / "no" / "such" / "folder.png").string()));
  SDL_FreeSurface(s);
  std::filesystem::remove_all(dir);
}
