// Ogg Theora playback into the frame target. Only the video stream is
// decoded; other streams of the file are skipped.
#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/AssetFile.h"
#include "platform/sdl/SdlParts.h"

namespace platform::sdl {
namespace {

// Play types as the game passes them: 0 lets a key, mouse or pad button end
// the movie, anything else plays it to the end.
constexpr int kPlayTypeButtonCancel = 0;

class TheoraReader {
 public:
  explicit TheoraReader(std::unique_ptr<AssetStream> in) : in_(std::move(in)) {
    ogg_sync_init(&sync_);
    th_info_init(&info_);
    th_comment_init(&comment_);
  }
  ~TheoraReader() {
    if (decoder_) th_decode_free(decoder_);
    if (setup_) th_setup_free(setup_);
    if (haveStream_) ogg_stream_clear(&stream_);
    th_comment_clear(&comment_);
    th_info_clear(&info_);
    ogg_sync_clear(&sync_);
  }
  TheoraReader(const TheoraReader&) = delete;
  TheoraReader& operator=(const TheoraReader&) = delete;

  // Finds the Theora stream among the first pages and reads its three
  // headers. false when the file holds no usable Theora video.
  bool open() {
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
            th_decode_headerin(&info_, &comment_, &setup_, &packet) > 0) {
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
        if (th_decode_headerin(&info_, &comment_, &setup_, &packet) <= 0) return false;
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
    decoder_ = th_decode_alloc(&info_, setup_);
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
        int d = th_decode_packetin(decoder_, &packet, &granule);
        if (d == 0) {
          th_decode_ycbcr_out(decoder_, out);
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
  ogg_sync_state sync_;
  ogg_stream_state stream_{};
  bool haveStream_ = false;
  int headers_ = 0;
  th_info info_;
  th_comment comment_;
  th_setup_info* setup_ = nullptr;
  th_dec_ctx* decoder_ = nullptr;
};

// Copies the picture region into I420 planes (chroma of 4:2:2 and 4:4:4 is
// sampled down).
void toI420(const th_info& ti, th_ycbcr_buffer yuv, std::vector<Uint8>& y, std::vector<Uint8>& u,
            std::vector<Uint8>& v) {
  int w = static_cast<int>(ti.pic_width), h = static_cast<int>(ti.pic_height);
  int px = static_cast<int>(ti.pic_x), py = static_cast<int>(ti.pic_y);
  int cw = (w + 1) / 2, ch = (h + 1) / 2;
  y.resize(static_cast<std::size_t>(w) * h);
  u.resize(static_cast<std::size_t>(cw) * ch);
  v.resize(static_cast<std::size_t>(cw) * ch);
  for (int r = 0; r < h; ++r)
    std::copy_n(yuv[0].data + (py + r) * yuv[0].stride + px, w, y.data() + static_cast<std::size_t>(r) * w);
  int xShift = ti.pixel_fmt == TH_PF_444 ? 0 : 1;
  int yShift = ti.pixel_fmt == TH_PF_420 ? 1 : 0;
  for (int plane = 1; plane <= 2; ++plane) {
    std::vector<Uint8>& dst = plane == 1 ? u : v;
    const th_img_plane& p = yuv[plane];
    for (int r = 0; r < ch; ++r) {
      int sy = std::min(((py >> 1 << 1) + r * 2) >> yShift, p.height - 1);
      for (int c = 0; c < cw; ++c) {
        int sx = std::min(((px >> 1 << 1) + c * 2) >> xShift, p.width - 1);
        dst[static_cast<std::size_t>(r) * cw + c] = p.data[sy * p.stride + sx];
      }
    }
  }
}

int SDLCALL watchCancel(void* flag, SDL_Event* e) {
  bool press = (e->type == SDL_KEYDOWN && !e->key.repeat) || e->type == SDL_MOUSEBUTTONDOWN ||
               e->type == SDL_CONTROLLERBUTTONDOWN || e->type == SDL_JOYBUTTONDOWN;
  if (press) *static_cast<bool*>(flag) = true;
  return 1;
}

}  // namespace

bool playMovie(Context& ctx, const std::string& path, int scale, int playType,
               const std::function<void()>& present, const std::function<bool()>& pump) {
  auto in = openAsset(path);
  if (!in) return false;
  TheoraReader reader(std::move(in));
  if (!reader.open()) return false;
  if (ctx.headless || !ctx.renderer || !ctx.frame) return true;

  const th_info& ti = reader.info();
  int w = static_cast<int>(ti.pic_width), h = static_cast<int>(ti.pic_height);
  SDL_Texture* tex = SDL_CreateTexture(ctx.renderer, SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (!tex) return false;
  scale = std::max(1, scale);
  SDL_Rect dst{(kScreenWidth - w * scale) / 2, (kScreenHeight - h * scale) / 2, w * scale, h * scale};

  bool cancelled = false;
  if (playType == kPlayTypeButtonCancel) SDL_AddEventWatch(watchCancel, &cancelled);
  SDL_Texture* previousTarget = SDL_GetRenderTarget(ctx.renderer);

  std::vector<Uint8> y, u, v;
  const Uint64 start = SDL_GetTicks64();
  std::uint64_t frame = 0;
  th_ycbcr_buffer yuv;
  bool fresh = false;
  while (!cancelled && reader.next(yuv, fresh)) {
    if (fresh) {
      toI420(ti, yuv, y, u, v);
      SDL_UpdateYUVTexture(tex, nullptr, y.data(), w, u.data(), (w + 1) / 2, v.data(), (w + 1) / 2);
    }
    // Each picture is shown at its own time on the stream's clock.
    Uint64 due = start + frame * 1000ull * ti.fps_denominator / ti.fps_numerator;
    Uint64 now = SDL_GetTicks64();
    if (due > now) SDL_Delay(static_cast<Uint32>(due - now));
    SDL_SetRenderTarget(ctx.renderer, ctx.frame);
    SDL_SetRenderDrawColor(ctx.renderer, 0, 0, 0, 255);
    SDL_RenderClear(ctx.renderer);
    SDL_RenderCopy(ctx.renderer, tex, nullptr, &dst);
    if (present) present();
    ++frame;
    if (pump && !pump()) break;
  }

  if (playType == kPlayTypeButtonCancel) SDL_DelEventWatch(watchCancel, &cancelled);
  SDL_SetRenderTarget(ctx.renderer, previousTarget);
  SDL_DestroyTexture(tex);
  return true;
}

}  // namespace platform::sdl
