// Compares a screenshot of an automated run with its reference picture:
//   picture-compare ACTUAL.png REFERENCE.png TOLERANCE SHARE
// A pixel differs when a colour channel is more than TOLERANCE away; the
// pictures match when at most SHARE (0..1) of the pixels differ. Exit 0 on a
// match, 1 on a mismatch (a diff picture, differing pixels magenta, is
// written beside ACTUAL as ACTUAL.diff.png), 2 when a picture cannot be read.
// With LAKESONG_UPDATE_REFERENCE set, ACTUAL becomes the reference instead.
//
// Or measures one colour in a rectangle of a screenshot (a pixel has it when
// no channel is more than TOLERANCE away):
//   picture-compare --count FILE X Y W H R G B TOLERANCE
//     prints "pixels N": how many pixels of the rectangle have it;
//   picture-compare --columns FILE X Y W H R G B TOLERANCE
//     prints "runs N widest W": the runs of neighbouring columns of the
//     rectangle with such a pixel, and the widest run (the letters of a
//     line of text, apart or run together).
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

SDL_Surface* readArgb(const char* path) {
  SDL_Surface* loaded = IMG_Load(path);
  if (!loaded) return nullptr;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  return s;
}

std::uint32_t pixel(SDL_Surface* s, int x, int y) {
  return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch)[x];
}

int channelDistance(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift = 0; shift <= 16; shift += 8)
    d = std::max(d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return d;
}

}  // namespace

// --count and --columns.
int measure(int argc, char** argv) {
  if (argc != 11) {
    std::fprintf(stderr, "usage: picture-compare --count|--columns FILE X Y W H R G B TOLERANCE\n");
    return 2;
  }
  SDL_Surface* picture = readArgb(argv[2]);
  if (!picture) {
    std::printf("cannot read %s\n", argv[2]);
    return 2;
  }
  int v[8];
  for (int i = 0; i < 8; ++i) v[i] = std::atoi(argv[3 + i]);
  const int x0 = std::max(v[0], 0), y0 = std::max(v[1], 0);
  const int x1 = std::min(v[0] + v[2], picture->w), y1 = std::min(v[1] + v[3], picture->h);
  const std::uint32_t colour = 0xFF000000u | (static_cast<std::uint32_t>(v[4]) << 16) |
                               (static_cast<std::uint32_t>(v[5]) << 8) | static_cast<std::uint32_t>(v[6]);
  long pixels = 0;
  int runs = 0, widest = 0, run = 0;
  for (int x = x0; x < x1; ++x) {
    bool lit = false;
    for (int y = y0; y < y1; ++y) {
      if (channelDistance(pixel(picture, x, y), colour) <= v[7]) {
        ++pixels;
        lit = true;
      }
    }
    if (lit) {
      if (run++ == 0) ++runs;
      widest = std::max(widest, run);
    } else {
      run = 0;
    }
  }
  SDL_FreeSurface(picture);
  if (std::string(argv[1]) == "--count")
    std::printf("pixels %ld\n", pixels);
  else
    std::printf("runs %d widest %d\n", runs, widest);
  return 0;
}

int main(int argc, char** argv) {
  if (argc > 1 && (std::string(argv[1]) == "--count" || std::string(argv[1]) == "--columns")) return measure(argc, argv);
  if (argc != 5) {
    std::fprintf(stderr, "usage: picture-compare ACTUAL.png REFERENCE.png TOLERANCE SHARE\n");
    return 2;
  }
  const char* actualPath = argv[1];
  const char* referencePath = argv[2];
  const int tolerance = std::atoi(argv[3]);
  const double allowedShare = std::atof(argv[4]);
  if (const char* update = std::getenv("LAKESONG_UPDATE_REFERENCE"); update && *update && std::string(update) != "0") {
    std::error_code ec;
    std::filesystem::copy_file(actualPath, referencePath, std::filesystem::copy_options::overwrite_existing, ec);
    std::printf("reference written to %s\n", referencePath);
    return ec ? 2 : 0;
  }
  SDL_Surface* actual = readArgb(actualPath);
  SDL_Surface* reference = readArgb(referencePath);
  if (!actual || !reference) {
    std::printf("cannot read %s\n", actual ? referencePath : actualPath);
    return 2;
  }
  if (actual->w != reference->w || actual->h != reference->h) {
    std::printf("%s is %d x %d, its reference %d x %d\n", actualPath, actual->w, actual->h, reference->w, reference->h);
    return 1;
  }
  SDL_Surface* diff = SDL_CreateRGBSurfaceWithFormat(0, actual->w, actual->h, 32, SDL_PIXELFORMAT_ARGB8888);
  long differing = 0;
  for (int y = 0; y < actual->h; ++y) {
    auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(diff->pixels) + y * diff->pitch);
    for (int x = 0; x < actual->w; ++x) {
      const std::uint32_t r = pixel(reference, x, y);
      if (channelDistance(pixel(actual, x, y), r) > tolerance) {
        ++differing;
        out[x] = 0xFFFF00FFu;
      } else {
        out[x] = 0xFF000000u | ((r >> 2) & 0x003F3F3Fu);
      }
    }
  }
  const double share = static_cast<double>(differing) / (static_cast<double>(actual->w) * actual->h);
  int rc = 0;
  if (share > allowedShare) {
    const std::string diffPath = std::filesystem::path(actualPath).replace_extension(".diff.png").string();
    IMG_SavePNG(diff, diffPath.c_str());
    std::printf("%ld pixels (%.3f %%) of %s differ from %s; differing pixels in magenta: %s\n", differing,
                share * 100.0, actualPath, referencePath, diffPath.c_str());
    rc = 1;
  }
  SDL_FreeSurface(diff);
  SDL_FreeSurface(actual);
  SDL_FreeSurface(reference);
  return rc;
}
