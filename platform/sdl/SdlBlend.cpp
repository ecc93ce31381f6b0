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

namespace {

// One channel of each CPU-path mode: frame d, premultiplied colour p,
// coverage pa. In unsigned arithmetic, which the compiler keeps in vector
// registers (division by 255 becomes a multiply and a shift).
struct Subtract {
  static std::uint32_t channel(std::uint32_t d, std::uint32_t p, std::uint32_t) { return d > p ? d - p : 0; }
};
struct Multiply {
  static std::uint32_t channel(std::uint32_t d, std::uint32_t p, std::uint32_t pa) {
    return std::min<std::uint32_t>((d * (p + 255 - pa) + 127) / 255, 255);
  }
};
struct InverseSource {
  static std::uint32_t channel(std::uint32_t d, std::uint32_t p, std::uint32_t pa) {
    const std::uint32_t v = (d * (255 - pa) + 127) / 255 + pa;
    return v > p ? std::min<std::uint32_t>(v - p, 255) : 0;
  }
};

// The mode is fixed for the whole loop, and the loop has no branch; inlined
// into each build of combinePixels.
template <class Mode>
__attribute__((always_inline)) inline void combine(const std::uint32_t* src, std::uint32_t* dst, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t s = src[i], d = dst[i], pa = s >> 24;
    dst[i] = (d & 0xFF000000u) | (Mode::channel((d >> 16) & 0xFF, (s >> 16) & 0xFF, pa) << 16) |
             (Mode::channel((d >> 8) & 0xFF, (s >> 8) & 0xFF, pa) << 8) |
             Mode::channel(d & 0xFF, s & 0xFF, pa);
  }
}

}  // namespace

// With AVX2 where the processor has it.
__attribute__((target_clones("avx2", "default"))) void combinePixels(int mode, const std::uint32_t* src,
                                                                      std::uint32_t* dst, std::size_t n) {
  if (mode == kBlendSub)
    combine<Subtract>(src, dst, n);
  else if (mode == kBlendMul)
    combine<Multiply>(src, dst, n);
  else if (mode == kBlendInvSrc)
    combine<InverseSource>(src, dst, n);
}

// With AVX2 where the processor has it: twice the bytes per instruction.
__attribute__((target_clones("avx2", "default"))) void multiplyPixels(const std::uint32_t* src,
                                                                       std::uint32_t* dst, std::size_t n) {
  // Byte by byte in 16-bit arithmetic, which the compiler keeps in vector
  // registers: w / 255 == (w + 1 + (w >> 8)) >> 8 for every w below 65535,
  // and here w is at most 255 * 255 + 127. The source's alpha is 255, and
  // (d * 255 + 127) / 255 is d: the frame keeps its alpha.
  const auto* s = reinterpret_cast<const std::uint8_t*>(src);
  auto* d = reinterpret_cast<std::uint8_t*>(dst);
  for (std::size_t i = 0; i < 4 * n; ++i) {
    const std::uint16_t w = static_cast<std::uint16_t>(d[i] * s[i] + 127);
    d[i] = static_cast<std::uint8_t>((w + 1 + (w >> 8)) >> 8);
  }
}

namespace {

// One source pixel made ready for SDL's blit over a run: the per-channel
// terms that do not depend on the target.
struct BlitSource {
  std::uint32_t a = 0;     // the alpha the target is weighed by
  std::uint32_t c[3]{};    // red, green, blue: the source's part
  bool pixelAlpha = false;  // SDL's pixel-alpha blitter
  bool add = false;
};

BlitSource prepareSource(const SdlBlit& k, std::uint32_t s) {
  BlitSource out;
  std::uint32_t a = s >> 24;
  std::uint32_t c[3] = {(s >> 16) & 0xFF, (s >> 8) & 0xFF, s & 0xFF};
  out.add = k.mode == SDL_BLENDMODE_ADD;
  if (!k.generic()) {
    out.pixelAlpha = true;
    out.a = a;
    for (int i = 0; i < 3; ++i) out.c[i] = (c[i] * a) >> 8;
    return out;
  }
  const std::uint32_t m[3] = {k.red, k.green, k.blue};
  if (k.red != 255 || k.green != 255 || k.blue != 255)
    for (int i = 0; i < 3; ++i) c[i] = c[i] * m[i] / 255;
  if (k.alpha != 255) a = a * k.alpha / 255;
  if (a < 255)
    for (int i = 0; i < 3; ++i) c[i] = c[i] * a / 255;
  out.a = a;
  for (int i = 0; i < 3; ++i) out.c[i] = c[i];
  return out;
}

}  // namespace

// Branch-free, so that the compiler keeps the loops in vector registers
// (with AVX2 where the processor has it). x / 255 == (x + 1 + (x >> 8)) >> 8
// for every x below 65535; the products here are at most 255 * 255.
__attribute__((target_clones("avx2", "default"))) void blitPixels(const SdlBlit& k, const std::uint32_t* src,
                                                                   std::uint32_t* dst, std::size_t n) {
  auto div255 = [](std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; };
  if (!k.generic()) {
    // The pixel-alpha blitter: red and blue weighed side by side in one word
    // (each product stays within its 16 bits). A source of alpha 0 leaves
    // the pixel as it is, one of 255 is copied.
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint32_t s = src[i], d = dst[i], a = s >> 24, keep = 255 - a;
      const std::uint32_t rb = (((s & 0xFF00FFu) * a >> 8) & 0xFF00FFu) + (((d & 0xFF00FFu) * keep >> 8) & 0xFF00FFu);
      const std::uint32_t g = (((s >> 8) & 0xFFu) * a >> 8) + (((d >> 8) & 0xFFu) * keep >> 8);
      const std::uint32_t blended = (d & 0xFF000000u) | rb | g << 8;
      const std::uint32_t copied = (d & 0xFF000000u) | (s & 0xFFFFFFu);
      dst[i] = a == 0 ? d : (a == 255 ? copied : blended);
    }
    return;
  }
  // The generic blitter: the colour and alpha modulated, the colour
  // premultiplied, then added or blended (alpha 0 changes nothing either way).
  const std::uint32_t mr = k.red, mg = k.green, mb = k.blue, ma = k.alpha;
  const bool add = k.mode == SDL_BLENDMODE_ADD;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t s = src[i], d = dst[i];
    const std::uint32_t a = div255((s >> 24) * ma);
    const std::uint32_t r = div255(div255(((s >> 16) & 0xFFu) * mr) * a);
    const std::uint32_t g = div255(div255(((s >> 8) & 0xFFu) * mg) * a);
    const std::uint32_t b = div255(div255((s & 0xFFu) * mb) * a);
    const std::uint32_t dr = (d >> 16) & 0xFFu, dg = (d >> 8) & 0xFFu, db = d & 0xFFu;
    std::uint32_t orr, og, ob;
    if (add) {
      orr = std::min<std::uint32_t>(255, r + dr);
      og = std::min<std::uint32_t>(255, g + dg);
      ob = std::min<std::uint32_t>(255, b + db);
    } else {
      const std::uint32_t keep = 255 - a;
      orr = r + div255(keep * dr);
      og = g + div255(keep * dg);
      ob = b + div255(keep * db);
    }
    dst[i] = (d & 0xFF000000u) | orr << 16 | og << 8 | ob;
  }
}

namespace {

// The loops of blitRun, each channel pair weighed side by side in one word
// (red and blue, then green and alpha in the same places shifted down a
// byte): every product stays within its 16 bits, so one 32-bit multiply
// does two channels. x / 255 == (x + 1 + (x >> 8)) >> 8 for every x below
// 65535; the products here are at most 255 * 255. Branch-free, so that the
// compiler keeps them in vector registers (with AVX2 where the processor
// has it). The alpha byte stays as it is.
constexpr std::uint32_t kLowBytes = 0x00FF00FFu;

__attribute__((target_clones("avx2", "default"))) void addRun(std::uint32_t rb, std::uint32_t g, std::uint32_t* dst,
                                                               std::size_t n) {
  // Each sum has a ninth bit where it passed 255: that lane saturates.
  auto saturate = [](std::uint32_t sum) {
    const std::uint32_t over = (sum >> 8) & 0x00010001u;
    return (sum | (over * 0xFFu)) & kLowBytes;
  };
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t d = dst[i];
    dst[i] = (d & 0xFF000000u) | saturate((d & kLowBytes) + rb) | saturate(((d >> 8) & 0xFFu) + g) << 8;
  }
}

// SDL's pixel-alpha blitter: c + (d * keep >> 8).
__attribute__((target_clones("avx2", "default"))) void weighRun(std::uint32_t rb, std::uint32_t g,
                                                                 std::uint32_t keep, std::uint32_t* dst,
                                                                 std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t d = dst[i];
    const std::uint32_t wrb = ((d & kLowBytes) * keep >> 8) & kLowBytes;
    const std::uint32_t wg = ((d >> 8) & 0xFFu) * keep >> 8;
    dst[i] = (d & 0xFF000000u) | (rb + wrb) | (g + wg) << 8;
  }
}

// SDL's generic blitter: c + d * keep / 255.
__attribute__((target_clones("avx2", "default"))) void weighRun255(std::uint32_t rb, std::uint32_t g,
                                                                    std::uint32_t keep, std::uint32_t* dst,
                                                                    std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t d = dst[i];
    const std::uint32_t trb = (d & kLowBytes) * keep;
    const std::uint32_t wrb = ((trb + 0x00010001u + ((trb >> 8) & kLowBytes)) >> 8) & kLowBytes;
    const std::uint32_t tg = ((d >> 8) & 0xFFu) * keep;
    const std::uint32_t wg = (tg + 1 + (tg >> 8)) >> 8;
    dst[i] = (d & 0xFF000000u) | (rb + wrb) | (g + wg) << 8;
  }
}

}  // namespace

__attribute__((target_clones("avx2", "default"))) void premultiplyPixels(const SdlBlit& k, const std::uint32_t* src,
                                                                          std::uint32_t* out, std::size_t n) {
  auto div255 = [](std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; };
  const std::uint32_t mr = k.red, mg = k.green, mb = k.blue, ma = k.alpha;
  const std::uint32_t keepAlpha = k.mode == SDL_BLENDMODE_ADD ? 0u : 0xFFu;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t s = src[i];
    const std::uint32_t a = div255((s >> 24) * ma);
    const std::uint32_t r = div255(div255(((s >> 16) & 0xFFu) * mr) * a);
    const std::uint32_t g = div255(div255(((s >> 8) & 0xFFu) * mg) * a);
    const std::uint32_t b = div255(div255((s & 0xFFu) * mb) * a);
    out[i] = (a & keepAlpha) << 24 | r << 16 | g << 8 | b;
  }
}

// An add is a saturating add of each byte (the prepared alpha byte is 0);
// a blend weighs the target by what the source leaves of it.
__attribute__((target_clones("avx2", "default"))) void blitPremultiplied(const SdlBlit& k, const std::uint32_t* src,
                                                                          std::uint32_t* dst, std::size_t n) {
  if (k.mode == SDL_BLENDMODE_ADD) {
    const auto* from = reinterpret_cast<const std::uint8_t*>(src);
    auto* to = reinterpret_cast<std::uint8_t*>(dst);
    for (std::size_t i = 0; i < 4 * n; ++i)
      to[i] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255u, std::uint32_t{to[i]} + from[i]));
    return;
  }
  auto div255 = [](std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; };
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t s = src[i], d = dst[i], keep = 255 - (s >> 24);
    const std::uint32_t r = ((s >> 16) & 0xFFu) + div255(keep * ((d >> 16) & 0xFFu));
    const std::uint32_t g = ((s >> 8) & 0xFFu) + div255(keep * ((d >> 8) & 0xFFu));
    const std::uint32_t b = (s & 0xFFu) + div255(keep * (d & 0xFFu));
    dst[i] = (d & 0xFF000000u) | r << 16 | g << 8 | b;
  }
}

// The same source over a run: its terms are made once, then one of the
// loops above weighs the target.
void blitRun(const SdlBlit& k, std::uint32_t s, std::uint32_t* dst, std::size_t n) {
  if ((s >> 24) == 0 || n == 0) return;
  const BlitSource b = prepareSource(k, s);
  if (b.pixelAlpha && b.a == 255) {
    for (std::size_t i = 0; i < n; ++i) dst[i] = (dst[i] & 0xFF000000u) | (s & 0xFFFFFFu);
    return;
  }
  const std::uint32_t rb = b.c[0] << 16 | b.c[2], g = b.c[1];
  const std::uint32_t keep = 255 - b.a;
  if (b.add)
    addRun(rb, g, dst, n);
  else if (b.pixelAlpha)
    weighRun(rb, g, keep, dst, n);
  else
    weighRun255(rb, g, keep, dst, n);
}

}  // namespace platform::sdl
