#include "platform/sdl/SdlImageCodec.h"

// libpng and libjpeg report errors by long jumps: the functions that set the
// jump points below hold only plain locals, so a jump skips no destructor.
#include <png.h>
#include <setjmp.h>

#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace platform::sdl {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Whether a declared size is one the game draws; if not, says so in SDL's
// error and in `tooLarge`.
bool drawableSize(const char* format, std::uint32_t w, std::uint32_t h, bool* tooLarge) {
  if (w <= kLargestPictureSide && h <= kLargestPictureSide &&
      std::uint64_t{w} * h <= kLargestPicturePixels)
    return true;
  SDL_SetError("%s: %u x %u pixels, past the largest picture drawn (%u a side, %u megapixels)", format,
               static_cast<unsigned>(w), static_cast<unsigned>(h), static_cast<unsigned>(kLargestPictureSide),
               static_cast<unsigned>(kLargestPicturePixels >> 20));
  if (tooLarge) *tooLarge = true;
  return false;
}

struct PngSource {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at;
};

void pngRead(png_structp png, png_bytep out, png_size_t n) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  if (n > src->size - src->at) png_error(png, "the file ends early");
  std::memcpy(out, src->data + src->at, n);
  src->at += n;
}

void pngFail(png_structp png, png_const_charp message) {
  SDL_SetError("PNG: %s", message);
  png_longjmp(png, 1);
}

void pngWarn(png_structp, png_const_charp) {}

// Whether the length every chunk up to the end declares fits in the bytes
// after it.
// libpng reserves what some chunks declare before it reads them (a text
// chunk of 1.6 GB in a file of 2 KB, found by fuzzing), and a file that
// ends inside a chunk cannot be read anyway.
bool chunksFitTheFile(const std::uint8_t* data, std::size_t size) {
  for (std::size_t at = sizeof kPngSignature; at <= size && size - at >= 8;) {
    const std::size_t length = std::size_t{data[at]} << 24 | std::size_t{data[at + 1]} << 16 |
                               std::size_t{data[at + 2]} << 8 | data[at + 3];
    if (length > size - at - 8) return false;
    // Nothing after the end is read.
    if (std::memcmp(data + at + 4, "IEND", 4) == 0) break;
    at += 12 + length;  // length, type, data and checksum
  }
  return true;
}

SDL_Surface* decodePng(const std::uint8_t* data, std::size_t size, bool* tooLarge) {
  if (!chunksFitTheFile(data, size)) {
    SDL_SetError("PNG: the file ends inside a chunk");
    return nullptr;
  }
  PngSource src{data, size, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngWarn);
  if (!png) {
    SDL_OutOfMemory();
    return nullptr;
  }
  png_infop info = png_create_info_struct(png);
  SDL_Surface* volatile surface = nullptr;
  png_bytep* volatile rows = nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    SDL_free(rows);
    if (surface) SDL_FreeSurface(surface);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!info) SDL_OutOfMemory();
    return nullptr;
  }
  png_set_read_fn(png, &src, pngRead);
  // What one chunk other than the image data may take in memory: libpng's
  // own default, which this system's build leaves unlimited, so a picture of
  // a few bytes whose text or colour profile claims a gigabyte would reserve
  // it (found by fuzzing). Pictures need none of those chunks.
  png_set_chunk_malloc_max(png, 8'000'000);
  png_read_info(png, info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, colour = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &colour, nullptr, nullptr, nullptr);
  // Before libpng's row buffers and the surface.
  if (!drawableSize("PNG", w, h, tooLarge)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return nullptr;
  }
  // Everything to 8-bit RGBA, in the byte order of ARGB8888 words.
  png_set_strip_16(png);
  png_set_packing(png);
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
  png_set_bgr(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
#else
  png_set_swap_alpha(png);
  png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
#endif
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != std::size_t(w) * 4) png_error(png, "unexpected row layout");
  surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(w), static_cast<int>(h), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) png_error(png, SDL_GetError());
  rows = static_cast<png_bytep*>(SDL_malloc(sizeof(png_bytep) * (h ? h : 1)));
  if (!rows) png_error(png, "out of memory");
  for (png_uint_32 y = 0; y < h; ++y)
    rows[y] = static_cast<png_bytep>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  SDL_free(rows);
  png_destroy_read_struct(&png, &info, nullptr);
  return surface;
}

struct JpegFailure {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

void jpegFail(j_common_ptr c) {
  char message[JMSG_LENGTH_MAX];
  c->err->format_message(c, message);
  SDL_SetError("JPEG: %s", message);
  longjmp(reinterpret_cast<JpegFailure*>(c->err)->jump, 1);
}

void jpegQuiet(j_common_ptr) {}

SDL_Surface* decodeJpeg(const std::uint8_t* data, std::size_t size, bool* tooLarge) {
  jpeg_decompress_struct cinfo;
  JpegFailure failure;
  cinfo.err = jpeg_std_error(&failure.mgr);
  failure.mgr.error_exit = jpegFail;
  failure.mgr.output_message = jpegQuiet;
  SDL_Surface* volatile surface = nullptr;
  if (setjmp(failure.jump)) {
    jpeg_destroy_decompress(&cinfo);
    if (surface) SDL_FreeSurface(surface);
    return nullptr;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  // Before libjpeg's buffers (a progressive file's take the whole picture)
  // and the surface.
  if (!drawableSize("JPEG", cinfo.image_width, cinfo.image_height, tooLarge)) {
    jpeg_destroy_decompress(&cinfo);
    return nullptr;
  }
  // Four components are CMYK (Adobe's, stored inverted); everything else
  // libjpeg turns into RGB itself.
  const bool cmyk = cinfo.num_components == 4;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&cinfo);
  surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(cinfo.output_width),
                                           static_cast<int>(cinfo.output_height), 24, SDL_PIXELFORMAT_RGB24);
  if (!surface) {
    jpeg_destroy_decompress(&cinfo);
    return nullptr;
  }
  JSAMPARRAY cmykRow =
      cmyk ? (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, cinfo.output_width * 4, 1)
           : nullptr;
  while (cinfo.output_scanline < cinfo.output_height) {
    auto* row = static_cast<JSAMPLE*>(surface->pixels) + static_cast<std::ptrdiff_t>(cinfo.output_scanline) * surface->pitch;
    if (!cmyk) {
      JSAMPROW rows[1] = {row};
      jpeg_read_scanlines(&cinfo, rows, 1);
      continue;
    }
    jpeg_read_scanlines(&cinfo, cmykRow, 1);
    const JSAMPLE* px = cmykRow[0];
    for (JDIMENSION x = 0; x < cinfo.output_width; ++x, px += 4, row += 3) {
      row[0] = static_cast<JSAMPLE>(px[0] * px[3] / 255);
      row[1] = static_cast<JSAMPLE>(px[1] * px[3] / 255);
      row[2] = static_cast<JSAMPLE>(px[2] * px[3] / 255);
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return surface;
}

bool writePng(std::FILE* file, SDL_Surface* rgba, bool alpha) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngWarn);
  if (!png) return SDL_OutOfMemory() == 0;
  png_infop info = png_create_info_struct(png);
  png_bytep* volatile rows = nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    SDL_free(rows);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!info) SDL_OutOfMemory();
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(rgba->w), static_cast<png_uint_32>(rgba->h), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  rows = static_cast<png_bytep*>(SDL_malloc(sizeof(png_bytep) * static_cast<std::size_t>(rgba->h ? rgba->h : 1)));
  if (!rows) png_error(png, "out of memory");
  for (int y = 0; y < rgba->h; ++y)
    rows[y] = static_cast<png_bytep>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  SDL_free(rows);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

SDL_Surface* decodeImage(const std::uint8_t* data, std::size_t size, bool* tooLarge) {
  if (tooLarge) *tooLarge = false;
  if (data && size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0)
    return decodePng(data, size, tooLarge);
  if (data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
    return decodeJpeg(data, size, tooLarge);
  SDL_SetError("Unsupported image format");
  return nullptr;
}

bool savePng(SDL_Surface* surface, const std::string& path) {
  if (!surface) {
    SDL_SetError("no picture to save");
    return false;
  }
  const bool alpha = surface->format->Amask != 0 || surface->format->palette != nullptr;
  SDL_Surface* rows = SDL_ConvertSurfaceFormat(surface, alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24, 0);
  if (!rows) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  bool ok = false;
  if (!file) {
    SDL_SetError("Couldn't open %s for writing", path.c_str());
  } else {
    ok = writePng(file, rows, alpha);
    if (std::fclose(file) != 0 && ok) {
      SDL_SetError("Couldn't write %s", path.c_str());
      ok = false;
    }
  }
  SDL_FreeSurface(rows);
  return ok;
}

}  // namespace platform::sdl
