// What the software renderer draws by itself rather than through SDL must
// leave every pixel as SDL's own draw would: one-colour shapes made of
// triangles (drawn from the pixels SDL's filler covers, without its
// per-triangle surfaces) in every blend mode, at every strength, cut by the
// draw area and where triangles meet; and big pictures drawn past the
// frame's edge (sampled for their visible part and blended straight into
// the frame); and pictures drawn upright at their size (copied or blended
// straight into the frame), and boxes and discs (filled row by row); and
// pictures turned with nearest sampling (each pixel of the turned box
// picked from the picture as SDL's turn picks it).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "platform/Graphics.h"

using namespace platform;
using testsupport::Rgba;

namespace {

class AsSdl : public testsupport::HeadlessScreen {
 protected:
  std::vector<Uint32> frame() {
    std::vector<Uint32> px(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    SDL_SetRenderTarget(ctx->renderer, ctx->frame);
    EXPECT_EQ(SDL_RenderReadPixels(ctx->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), kScreenWidth * 4), 0);
    for (Uint32& p : px) p &= 0xFFFFFF;
    return px;
  }
  // The frame after `draw` over a busy background, drawn by our spans or,
  // with the renderer taken for a GPU one, by SDL itself.
  std::vector<Uint32> drawn(const std::function<void()>& draw, bool bySdl) {
    clear(0, 0, 0);
    graphics->setBlend(kBlendNone, 255);
    graphics->draw(0, 0, background, false);
    ctx->softwareRenderer = !bySdl;
    draw();
    ctx->softwareRenderer = true;
    graphics->setBlend(kBlendNone, 255);
    graphics->resetDrawArea();
    return frame();
  }
  // The pixels where `draw` leaves the frame otherwise than SDL's own draw.
  int differFromSdl(const std::function<void()>& draw) {
    const std::vector<Uint32> ours = drawn(draw, false), sdl = drawn(draw, true);
    int differ = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) differ += ours[i] != sdl[i];
    return differ;
  }
  // A draw state: the blend, the brightness of red and green, and the draw
  // area (w = 0: the whole screen).
  void look(int mode, int param, int bright, const SDL_Rect& area) {
    if (area.w > 0) graphics->setDrawArea(area.x, area.y, area.x + area.w, area.y + area.h);
    graphics->setBlend(mode, param);
    graphics->setBright(bright, bright, 255);
  }
  void SetUp() override {
    HeadlessScreen::SetUp();
    background = graphics->loadPicture(makePng("noise.png", 640, 400, [](int x, int y) {
      const unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
      return Rgba{int(h % 256), int(h / 256 % 256), int(h / 65536 % 256), 255};
    }));
    ASSERT_NE(background, kNone);
  }
  Handle background = kNone;
};

TEST_F(AsSdl, ShapesLeaveEveryPixelAsSdlsFiller) {
  constexpr double kPi = std::numbers::pi;
  // Diagonal stripes as the striped shapes cut them, two triangles each.
  std::vector<float> stripes;
  for (int i = 0; i < 14; ++i) {
    const float a = static_cast<float>(i * 23 - 40), b = a + 11;
    auto clampX = [](float v) { return std::clamp(v, 0.0f, 300.0f); };
    for (float v : {clampX(a), 30.0f, clampX(a - 200), 230.0f, clampX(b - 200), 230.0f,  //
                    clampX(a), 30.0f, clampX(b - 200), 230.0f, clampX(b), 30.0f})
      stripes.push_back(v);
  }
  // Triangles that overlap, and one far past the filler's own range.
  const std::vector<float> overlapping = {20, 20, 200, 40, 60, 180, 50, 30, 260, 120, 90, 220, 70, 60, 120, 70, 80, 150};
  const std::vector<float> far = {10, 10, 9000, 20, 30, 300};
  struct Shape {
    const char* name;
    std::function<void(Color)> draw;
  };
  const Shape shapes[] = {
      {"stripes", [&](Color c) { graphics->fillTriangles(stripes.data(), int(stripes.size() / 6), c); }},
      {"overlapping", [&](Color c) { graphics->fillTriangles(overlapping.data(), 3, c); }},
      {"far", [&](Color c) { graphics->fillTriangles(far.data(), 1, c); }},
      {"triangle", [&](Color c) { graphics->drawTriangle(300.7f, 20.2f, 420.9f, 150.5f, 250.1f, 199.9f, c, true); }},
      {"ring", [&](Color c) { graphics->drawArc(320, 200, 150, 0, 2 * kPi, 3, c); }},
      {"arc", [&](Color c) { graphics->drawArc(200, 150, 90.5f, 0.3, 2.2, 12, c); }},
      {"sector", [&](Color c) { graphics->drawPie(450, 250, 120, -0.4, 3.9, c); }},
      {"thick line", [&](Color c) { graphics->drawLine(30, 200, 600, 130, c, 7); }},
      // Rectangles of rows, filled straight into the frame.
      {"disc", [&](Color c) { graphics->drawCircle(-20.5f, 180.2f, 170, c, true); }},
      {"box", [&](Color c) { graphics->drawBox(-30, 40, 500, 390, c, true); }},
      {"outline", [&](Color c) { graphics->drawBox(60, 50, 400, 300, c, false); }},
  };
  struct Look {
    int mode, param;
    SDL_Rect area;  // w = 0: the whole screen
  };
  const Look looks[] = {
      {kBlendNone, 255, {}},          {kBlendAlpha, 200, {}},         {kBlendAlpha, 1, {}},
      {kBlendAlpha, 96, {57, 43, 311, 203}}, {kBlendAdd, 150, {}},     {kBlendAdd, 255, {}},
      {kBlendMul, 255, {}},           {kBlendMul, 120, {}},           {kBlendSub, 200, {}},
  };
  const Color colour = color(230, 120, 40);
  for (const Shape& shape : shapes)
    for (const Look& look : looks) {
      auto draw = [&] {
        if (look.area.w > 0)
          graphics->setDrawArea(look.area.x, look.area.y, look.area.x + look.area.w, look.area.y + look.area.h);
        graphics->setBlend(look.mode, look.param);
        shape.draw(colour);
      };
      const std::vector<Uint32> spans = drawn(draw, false), sdl = drawn(draw, true);
      int differ = 0, changed = 0;
      for (std::size_t i = 0; i < spans.size(); ++i) differ += spans[i] != sdl[i];
      const std::vector<Uint32> plain = drawn([] {}, true);
      for (std::size_t i = 0; i < spans.size(); ++i) changed += spans[i] != plain[i];
      EXPECT_EQ(differ, 0) << shape.name << " mode " << look.mode << " param " << look.param;
      EXPECT_GT(changed, 100) << shape.name << " mode " << look.mode << " param " << look.param;
    }
}

TEST_F(AsSdl, BigUprightPicturesPastTheEdgeLeaveEveryPixelAsSdlsCopy) {
  // A gradient with see-through parts, so that each blend shows.
  Handle pic = graphics->loadPicture(makePng("glow.png", 40, 30, [](int x, int y) {
    return Rgba{x * 6, 255 - y * 8, (x * y) % 256, (x + y) % 5 == 0 ? 0 : 40 + (x * 5 + y * 3) % 216};
  }));
  ASSERT_NE(pic, kNone);
  // One bigger than the frame drawn a little smaller: each texel shows in a
  // pixel or none (as the world map is drawn).
  Handle big = graphics->loadPicture(makePng("big.png", 1500, 1000, [](int x, int y) {
    const unsigned h = static_cast<unsigned>(x) * 2654435761u ^ static_cast<unsigned>(y) * 40503u;
    return Rgba{int(h % 256), int(h / 256 % 256), int(h / 65536 % 256), (x + y) % 7 == 0 ? 0 : int(h / 97 % 256)};
  }));
  ASSERT_NE(big, kNone);
  struct Look {
    int mode, param, bright;
    bool flipX, flipY;
    SDL_Rect area;  // w = 0: the whole screen
  };
  const Look looks[] = {
      {kBlendNone, 255, 255, false, false, {}},      {kBlendAlpha, 255, 255, true, false, {}},
      {kBlendAlpha, 130, 255, false, true, {}},      {kBlendAdd, 100, 255, false, false, {}},
      {kBlendAdd, 255, 255, true, true, {}},         {kBlendAdd, 60, 180, false, false, {}},
      {kBlendAlpha, 200, 90, false, false, {}},      {kBlendAdd, 140, 255, false, false, {100, 50, 700, 500}},
  };
  struct Placed {
    Handle picture;
    float x1, y1, x2, y2;
  };
  // Past the left and top edges, and wider than the frame.
  const Placed placings[] = {{pic, -210.6f, -95.3f, 1380.2f, 613.9f}, {big, -100.3f, -60.2f, 1300.7f, 800.4f}};
  for (const Placed& at : placings)
    for (const Look& look : looks) {
      auto draw = [&] {
        this->look(look.mode, look.param, look.bright, look.area);
        graphics->drawStretched(look.flipX ? at.x2 : at.x1, look.flipY ? at.y2 : at.y1, look.flipX ? at.x1 : at.x2,
                                look.flipY ? at.y1 : at.y2, at.picture, true);
        graphics->setBright(255, 255, 255);
      };
      EXPECT_EQ(differFromSdl(draw), 0) << "picture " << at.picture << " mode " << look.mode << " param " << look.param
                                        << " bright " << look.bright;
    }
}

// Stretched inside the frame, between whole pixels: SDL stretches these
// straight into it by its stretching blit, which blends by the generic
// arithmetic even at full strength. Cut by the draw area, and flipped,
// they are left to SDL.
TEST_F(AsSdl, BigUprightPicturesInsideLeaveEveryPixelAsSdlsStretch) {
  Handle pic = graphics->loadPicture(makePng("glow.png", 40, 30, [](int x, int y) {
    return Rgba{x * 6, 255 - y * 8, (x * y) % 256, (x + y) % 5 == 0 ? 0 : ((x * 3 + y) % 7 == 0 ? 255 : 40 + (x * 5 + y * 3) % 216)};
  }));
  ASSERT_NE(pic, kNone);
  struct Look {
    int mode, param, bright;
    bool flipY;
    SDL_Rect area;  // w = 0: the whole screen
  };
  const Look looks[] = {
      {kBlendNone, 255, 255, false, {}},  {kBlendAlpha, 255, 255, false, {}},        {kBlendAlpha, 130, 255, false, {}},
      {kBlendAdd, 100, 255, false, {}},   {kBlendAdd, 255, 180, false, {}},          {kBlendAlpha, 200, 90, true, {}},
      {kBlendAlpha, 255, 255, false, {0, 0, 1000, 600}},  {kBlendAdd, 140, 255, false, {300, 200, 500, 300}},
  };
  for (const Look& look : looks) {
    auto draw = [&] {
      this->look(look.mode, look.param, look.bright, look.area);
      for (auto [x1, y1, x2, y2] : {std::array{100.7f, 50.6f, 700.2f, 500.1f}, {610.2f, 320.9f, 1279.9f, 719.6f},
                                    {20.0f, 400.0f, 150.0f, 560.0f}}) {
        graphics->drawStretched(x1, look.flipY ? y2 : y1, x2, look.flipY ? y1 : y2, pic, true);
      }
      graphics->setBright(255, 255, 255);
    };
    EXPECT_EQ(differFromSdl(draw), 0) << "mode " << look.mode << " param " << look.param << " bright " << look.bright;
  }
}

// Pictures at their size, placed between whole pixels, part off the frame,
// mirrored, tinted and cut by the draw area, in the modes written straight
// into the frame and those left to SDL.
TEST_F(AsSdl, PicturesAtTheirSizeLeaveEveryPixelAsSdlsCopy) {
  Handle pic = graphics->loadPicture(makePng("sprite.png", 90, 70, [](int x, int y) {
    return Rgba{x * 2, 255 - y * 3, (x * y) % 256, (x + y) % 7 == 0 ? 0 : ((x * 3 + y) % 4 == 0 ? 255 : (x * 5 + y * 3) % 256)};
  }));
  ASSERT_NE(pic, kNone);
  struct Look {
    int mode, param, bright;
    bool trans, mirror;
    SDL_Rect area;  // w = 0: the whole screen
  };
  const Look looks[] = {
      {kBlendNone, 255, 255, false, false, {}},  {kBlendNone, 255, 255, true, true, {}},
      {kBlendAlpha, 255, 255, true, false, {}},  {kBlendAlpha, 130, 255, true, true, {}},
      {kBlendAdd, 100, 255, true, false, {}},    {kBlendAdd, 255, 200, true, false, {}},
      {kBlendNone, 255, 120, false, false, {}},  {kBlendAlpha, 200, 90, true, false, {35, 20, 200, 120}},
      {kBlendMul, 255, 255, true, false, {}},    {kBlendSub, 160, 255, true, false, {}},
  };
  for (const Look& look : looks) {
    auto draw = [&] {
      this->look(look.mode, look.param, look.bright, look.area);
      for (auto [x, y] : {std::pair{10.0f, 12.0f}, {-30.7f, 100.4f}, {140.5f, -20.9f}, {1230.2f, 690.6f}})
        graphics->draw(x, y, pic, look.trans, look.mirror);
      graphics->drawRect(200.3f, 150.8f, 20, 10, 50, 40, pic, look.trans, look.mirror);
      graphics->setBright(255, 255, 255);
    };
    EXPECT_EQ(differFromSdl(draw), 0) << "mode " << look.mode << " param " << look.param << " bright " << look.bright;
  }
}

// Turned (and stretched, flipped, tinted) pictures with nearest sampling,
// inside the frame, past its edges and cut by the draw area, about their
// middle and about a point off it, in the modes blended straight into the
// frame.
TEST_F(AsSdl, TurnedPicturesLeaveEveryPixelAsSdlsTurn) {
  Handle pic = graphics->loadPicture(makePng("turned.png", 37, 23, [](int x, int y) {
    return Rgba{x * 7, 255 - y * 11, (x * y) % 256, (x + y) % 6 == 0 ? 0 : ((x + 2 * y) % 5 == 0 ? 255 : 30 + (x * 9 + y * 5) % 220)};
  }));
  ASSERT_NE(pic, kNone);
  constexpr double kPi = std::numbers::pi;
  struct Turn {
    float x, y, px, py;
    double xRate, yRate, angle;
  };
  const Turn turns[] = {
      {320.4f, 200.7f, 18.5f, 11.5f, 1.0, 1.0, 0.7},        // at its size, about its middle
      {300.0f, 190.0f, 18.5f, 11.5f, 9.3, 7.1, -2.4},       // stretched large
      {500.6f, 120.2f, 3.0f, 20.0f, -4.2, 3.3, 2.0},        // mirrored, about a corner
      {30.0f, 40.0f, 18.5f, 11.5f, 6.0, -6.0, 0.3},         // upside down, past the top left
      {1250.5f, 700.5f, 10.0f, 5.0f, 8.0, 8.0, -1.1},       // past the bottom right
      {640.0f, 360.0f, 18.5f, 11.5f, 0.6, 0.9, 3.9},        // shrunk
      {5000.0f, 360.0f, 4500.0f, 11.5f, 1.0, 1.0, 0.05},    // about a pivot far off it (left to SDL)
      // Whole quarters: the stretched pixels moved to their turned places.
      {420.3f, 250.6f, 18.5f, 11.5f, 12.4, 12.4, kPi},      // half a turn, grown, as a burst's glow
      {100.8f, 300.2f, 3.0f, 20.0f, -2.6, 1.7, kPi / 2},    // a quarter, mirrored, about a corner
      {600.0f, 20.0f, 18.5f, 11.5f, 3.1, -2.2, -kPi / 2},   // back a quarter, upside down, past the top
      {1270.0f, 500.0f, 7.0f, 4.0f, 5.0, 4.0, 3 * kPi},     // one and a half turns, past the right
      {200.5f, 200.5f, 18.5f, 11.5f, -1.0, -1.0, 2 * kPi},  // a whole turn, flipped both ways
  };
  struct Look {
    int mode, param, bright;
    SDL_Rect area;  // w = 0: the whole screen
  };
  const Look looks[] = {
      {kBlendNone, 255, 255, {}},     {kBlendAlpha, 255, 255, {}}, {kBlendAlpha, 120, 255, {}},
      {kBlendAdd, 70, 255, {}},       {kBlendAdd, 255, 160, {}},   {kBlendAlpha, 200, 90, {200, 80, 500, 300}},
  };
  for (const Look& look : looks) {
    auto draw = [&] {
      this->look(look.mode, look.param, look.bright, look.area);
      for (const Turn& t : turns) graphics->drawRotatedAt(t.x, t.y, t.px, t.py, t.xRate, t.yRate, t.angle, pic, true);
      graphics->setBright(255, 255, 255);
    };
    EXPECT_EQ(differFromSdl(draw), 0) << "mode " << look.mode << " param " << look.param << " bright " << look.bright;
  }
}

}  // namespace
