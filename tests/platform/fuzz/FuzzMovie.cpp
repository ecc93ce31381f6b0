// libFuzzer target: any byte string read as an Ogg Theora movie the way
// playback reads it: the stream found, its headers read, and every frame
// (up to a cap) decoded and copied into the I420 planes of the frame.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/sdl/TheoraReader.h"

namespace {

class BytesStream : public platform::AssetStream {
 public:
  BytesStream(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::size_t read(void* buf, std::size_t n) override {
    const std::size_t k = std::min(n, size_ - pos_);
    if (k > 0) std::memcpy(buf, data_ + pos_, k);
    pos_ += k;
    return k;
  }
  std::int64_t seek(std::int64_t offset, int whence) override {
    const std::int64_t base = whence == SEEK_CUR ? static_cast<std::int64_t>(pos_)
                              : whence == SEEK_END ? static_cast<std::int64_t>(size_)
                                                   : 0;
    const std::int64_t to = base + offset;
    if (to < 0 || to > static_cast<std::int64_t>(size_)) return -1;
    pos_ = static_cast<std::size_t>(to);
    return to;
  }
  std::int64_t tell() const override { return static_cast<std::int64_t>(pos_); }
  std::int64_t size() const override { return static_cast<std::int64_t>(size_); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::sdl::TheoraReader reader(std::make_unique<BytesStream>(data, size));
  if (!reader.open()) return 0;
  std::vector<Uint8> y, u, v;
  th_ycbcr_buffer yuv;
  bool fresh = false;
  for (int frame = 0; frame < 64 && reader.next(yuv, fresh); ++frame)
    if (fresh) platform::sdl::toI420(reader.info(), yuv, y, u, v);
  return 0;
}
