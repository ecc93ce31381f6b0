#include "platform/sdl/TheoraReader.h"

#include <algorithm>

namespace platform::sdl {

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

}  // namespace platform::sdl
