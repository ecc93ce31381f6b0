// Ogg Theora playback into the frame target. Only the video stream is
// decoded; other streams of the file are skipped.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/AssetFile.h"
#include "platform/sdl/SdlParts.h"
#include "platform/sdl/TheoraReader.h"

namespace platform::sdl {
namespace {

// Play types as the game passes them: 0 lets a key, mouse or pad button end
// the movie, anything else plays it to the end.
constexpr int kPlayTypeButtonCancel = 0;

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
  if (ctx.headless || !ctx.ready()) return true;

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
