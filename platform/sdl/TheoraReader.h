// The Ogg Theora reader under movie playback: finds the video stream among
// the file's streams, reads its three headers and decodes frames; and the
// copy of a decoded picture into I420 planes. Apart from the playback so
// that the fuzzer reaches it without a window.
#pragma once

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/AssetFile.h"
#include "platform/sdl/TheoraLibrary.h"

namespace platform::sdl {

class TheoraReader {
 public:
  static constexpr ogg_uint32_t kMaxFrameSide = 4096;

  // Without the decoder (theoraLibrary) nothing opens.
  explicit TheoraReader(std::unique_ptr<AssetStream> in) : in_(std::move(in)), th_(theoraLibrary()) {
    ogg_sync_init(&sync_);
    if (!th_) return;
    th_->info_init(&info_);
    th_->comment_init(&comment_);
  }
  ~TheoraReader() {
    if (haveStream_) ogg_stream_clear(&stream_);
    ogg_sync_clear(&sync_);
    if (!th_) return;
    if (decoder_) th_->decode_free(decoder_);
    if (setup_) th_->setup_free(setup_);
    th_->comment_clear(&comment_);
    th_->info_clear(&info_);
  }
  TheoraReader(const TheoraReader&) = delete;
  TheoraReader& operator=(const TheoraReader&) = delete;

  // Finds the Theora stream among the first pages and reads its three
  // headers. false when the file holds no usable Theora video.
  bool open() {
    if (!th_) return false;
    ogg_page page;
    ogg_packet packet;
    bool pastHeadersOfAll = false;
    while (!pastHeadersOfAll) {
      if (!feed()) break;
      while (ogg_sync_pageout(&sync_, &page) > 0) {
        if (!ogg_page_bos(&page)) {
          if (haveStream_) ogg_stream_pagein(&stream_, &page);
          pastHeadersOfAll = true;
          break;
        }
        ogg_stream_state test;
        ogg_stream_init(&test, ogg_page_serialno(&page));
        ogg_stream_pagein(&test, &page);
        if (!haveStream_ && ogg_stream_packetout(&test, &packet) > 0 &&
            th_->decode_headerin(&info_, &comment_, &setup_, &packet) > 0) {
          stream_ = test;
          haveStream_ = true;
          headers_ = 1;
        } else {
          ogg_stream_clear(&test);
        }
      }
    }
    if (!haveStream_) return false;
    while (headers_ < 3) {
      int r = ogg_stream_packetpeek(&stream_, &packet);
      if (r > 0) {
        if (th_->decode_headerin(&info_, &comment_, &setup_, &packet) <= 0) return false;
        ogg_stream_packetout(&stream_, &packet);
        ++headers_;
      } else if (r < 0) {
        ogg_stream_packetout(&stream_, &packet);  // skip a hole
      } else if (!nextPage()) {
        return false;
      }
    }
    if (info_.pic_width == 0 || info_.pic_height == 0 || info_.fps_numerator == 0 ||
        info_.fps_denominator == 0)
      return false;
    // A damaged header may claim a frame of up to a million pixels a side,
    // which the decoder would allocate gigabytes for; a movie is shown in a
    // 1280 x 720 frame and no texture of ours is larger than this.
    if (info_.frame_width > kMaxFrameSide || info_.frame_height > kMaxFrameSide) return false;
    decoder_ = th_->decode_alloc(&info_, setup_);
    return decoder_ != nullptr;
  }

  const th_info& info() const { return info_; }

  // Decodes the next frame. false at the end of the stream. `fresh` is false
  // for a repeated (dropped) frame.
  bool next(th_ycbcr_buffer out, bool& fresh) {
    ogg_packet packet;
    for (;;) {
      int r = ogg_stream_packetout(&stream_, &packet);
      if (r > 0) {
        ogg_int64_t granule = 0;
        int d = th_->decode_packetin(decoder_, &packet, &granule);
        if (d == 0) {
          th_->decode_ycbcr_out(decoder_, out);
          fresh = true;
          return true;
        }
        if (d == TH_DUPFRAME) {
          fresh = false;
          return true;
        }
        continue;  // a bad packet is skipped
      }
      if (r < 0) continue;
      if (!nextPage()) return false;
    }
  }

 private:
  bool feed() {
    char* buf = ogg_sync_buffer(&sync_, 4096);
    std::size_t n = in_->read(buf, 4096);
    ogg_sync_wrote(&sync_, static_cast<long>(n));
    return n > 0;
  }
  bool nextPage() {
    ogg_page page;
    for (;;) {
      if (ogg_sync_pageout(&sync_, &page) > 0) {
        ogg_stream_pagein(&stream_, &page);  // pages of other streams are refused
        return true;
      }
      if (!feed()) return false;
    }
  }

  std::unique_ptr<AssetStream> in_;
  const TheoraLibrary* th_;
  ogg_sync_state sync_;
  ogg_stream_state stream_{};
  bool haveStream_ = false;
  int headers_ = 0;
  th_info info_{};
  th_comment comment_{};
  th_setup_info* setup_ = nullptr;
  th_dec_ctx* decoder_ = nullptr;
};

// Copies the picture region into I420 planes (chroma of 4:2:2 and 4:4:4 is
// sampled down).
void toI420(const th_info& ti, th_ycbcr_buffer yuv, std::vector<Uint8>& y, std::vector<Uint8>& u,
            std::vector<Uint8>& v);

}  // namespace platform::sdl
