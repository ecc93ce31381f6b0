#include "platform/sdl/SdlBlend.h"

#include <algorithm>

#include "platform/Types.h"

namespace platform::sdl {

// Every blend mode, for a frame pixel d and a source pixel s (0..255 each).
// s is the picture's colour times the brightness (and the vertex or text
// colour); a is the picture's alpha times the vertex alpha (255 when drawn
// without transparency, and for shapes); p is the blend parameter;
// k = a/255 * p/255.
//
//   mode                 d' =                              drawn by
//   0  none              s*a/255 + d*(1 - a/255)   (p ignored)  SDL blend, alpha mod 255
//   1  alpha             s*k + d*(1 - k)                    SDL blend, alpha mod p;
//                        p >= 255 is mode 0
//   2  add               min(255, d + s*k)                  SDL add, alpha mod p
//   3  subtract          max(0, d - s*k)                    CPU: d - P
//   4  multiply          d * (s*k/255 + 1 - k)              CPU: d * (P + 255 - k*255) / 255
//   10 inverse source    (255 - s)*k + d*(1 - k)            CPU: d*(1 - k) + 255*k - P
//   other                as 1
//
// The CPU path draws the source with SDL blend onto a transparent black
// scratch target, which leaves the premultiplied colour P = s*k and the
// coverage k*255 there, and then applies the formula per pixel. So these
// modes come out the same on every renderer. (SDL's own multiply takes s
// without its alpha, which would brighten the frame under transparent
// pixels.)
BlendPlan planBlend(int mode, int param) {
  BlendPlan plan;
  int p = std::clamp(param, 0, 255);
  switch (mode) {
    case kBlendNone:
      plan.mode = kBlendNone;
      plan.sdlMode = SDL_BLENDMODE_BLEND;
      plan.alphaMod = 255;
      return plan;
    case kBlendAdd:
      plan.mode = kBlendAdd;
      plan.sdlMode = SDL_BLENDMODE_ADD;
      break;
    case kBlendSub:
      plan.mode = kBlendSub;
      plan.cpu = true;
      break;
    case kBlendMul:
      plan.mode = kBlendMul;
      plan.cpu = true;
      break;
    case kBlendInvSrc:
      plan.mode = kBlendInvSrc;
      plan.cpu = true;
      break;
    default:
      if (p >= 255) return planBlend(kBlendNone, 255);
      plan.mode = kBlendAlpha;
      plan.sdlMode = SDL_BLENDMODE_BLEND;
      break;
  }
  plan.alphaMod = static_cast<std::uint8_t>(p);
  plan.skip = p == 0;
  return plan;
}

void combinePixel(int mode, std::uint8_t pr, std::uint8_t pg, std::uint8_t pb, std::uint8_t pa,
                  std::uint8_t& dr, std::uint8_t& dg, std::uint8_t& db) {
  auto clamp8 = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
  if (mode == kBlendSub) {
    dr = clamp8(dr - pr);
    dg = clamp8(dg - pg);
    db = clamp8(db - pb);
  } else if (mode == kBlendMul) {
    auto one = [&](std::uint8_t d, std::uint8_t p) { return clamp8((d * (p + 255 - pa) + 127) / 255); };
    dr = one(dr, pr);
    dg = one(dg, pg);
    db = one(db, pb);
  } else if (mode == kBlendInvSrc) {
    auto one = [&](std::uint8_t d, std::uint8_t p) { return clamp8((d * (255 - pa) + 127) / 255 + pa - p); };
    dr = one(dr, pr);
    dg = one(dg, pg);
    db = one(db, pb);
  }
}

}  // namespace platform::sdl
