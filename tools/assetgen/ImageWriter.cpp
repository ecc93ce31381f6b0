/*
 * Both writers take the canvas as 8-bit RGBA and report failure as text instead of throwing. PNG
 * goes through libpng's simplified one-call interface. JPEG is fed row by row, with jpegFail
 * turning libjpeg's fatal errors into a long jump back to writeJpeg.
 */
#include "tools/assetgen/ImageWriter.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <png.h>

#include <memory>
#include <vector>

namespace assetgen {

namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

}  // namespace

std::string writePng(const std::string& path, const Canvas& canvas) {
  std::vector<uint8_t> rgba = canvas.rgba8();
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(canvas.width());
  image.height = static_cast<png_uint_32>(canvas.height());
  image.format = PNG_FORMAT_RGBA;
  // The first 0 means the samples are already 8-bit, the second that rows follow each other
  // without gaps.
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) {
    std::string msg = image.message;
    png_image_free(&image);
    return "cannot write PNG " + path + ": " + msg;
  }
  return {};
}

namespace {

// mgr must stay the first member: libjpeg only knows a pointer to it, and jpegFail casts that
// pointer back to the whole struct.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Replaces the library's default handler, which would end the process. It must not return, so it
// saves the message and jumps.
void jpegFail(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  cinfo->err->format_message(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

}  // namespace

std::string writeJpeg(const std::string& path, const Canvas& canvas, int quality) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return "cannot open " + path + " for writing";
  std::vector<uint8_t> rgba = canvas.rgba8();
  std::vector<uint8_t> row(static_cast<size_t>(canvas.width()) * 3);

  jpeg_compress_struct cinfo{};
  JpegError err{};
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegFail;
  // Nothing with a destructor is created between setjmp and the calls that may jump.
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    return "cannot write JPEG " + path + ": " + err.message;
  }
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file.get());
  cinfo.image_width = static_cast<JDIMENSION>(canvas.width());
  cinfo.image_height = static_cast<JDIMENSION>(canvas.height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  cinfo.optimize_coding = TRUE;  // Huffman tables fitted to the picture: smaller, same pixels
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    const uint8_t* src = rgba.data() + static_cast<size_t>(cinfo.next_scanline) * canvas.width() * 4;
    for (int x = 0; x < canvas.width(); ++x) {
      unsigned a = src[x * 4 + 3];
      // Multiplies by alpha with rounding: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
      for (int k = 0; k < 3; ++k) row[x * 3 + k] = static_cast<uint8_t>((src[x * 4 + k] * a + 127) / 255);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // Closing the file discards its result, so buffered data is flushed and checked here, while a
  // write error can still be reported.
  if (std::fflush(file.get()) != 0 || std::ferror(file.get())) return "cannot write JPEG " + path;
  return {};
}

}  // namespace assetgen
