// Arcs and sectors on the headless software renderer: which pixels a band of
// a given thickness covers, that pieces meet without gaps or double blending,
// and that the draw area and the blend modes hold for them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "SdlTestSupport.h"
#include "platform/Graphics.h"

using namespace platform;
using testsupport::Rgba;

namespace {

constexpr double kPi = std::numbers::pi;

class SdlArcs : public testsupport::HeadlessScreen {
 protected:
  // Reads a w x h window at (x, y) once; pixel(i, j) afterwards.
  void grab(int x, int y, int w, int h) {
    ox = x, oy = y, gw = w, gh = h;
    px.assign(static_cast<std::size_t>(w) * h, 0);
    SDL_SetRenderTarget(ctx->renderer, ctx->frame);
    SDL_Rect r{x, y, w, h};
    ASSERT_EQ(SDL_RenderReadPixels(ctx->renderer, &r, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4), 0);
  }
  int red(int x, int y) const { return int((px[static_cast<std::size_t>(y - oy) * gw + (x - ox)] >> 16) & 0xFF); }
  // Distance of a pixel's centre from a point.
  static double dist(int x, int y, double cx, double cy) { return std::hypot(x + 0.5 - cx, y + 0.5 - cy); }

  std::vector<Uint32> px;
  int ox = 0, oy = 0, gw = 0, gh = 0;
};

TEST_F(SdlArcs, ThickArcCoversTheBandInsideItsRadius) {
  // A ring of radius 50 and thickness 2 lies between the radii 48 and 50
  // (within the pixel cuts), with no gaps between its pieces.
  graphics->drawArc(200, 200, 50, 0, 2 * kPi, 2, color(255, 255, 255));
  grab(140, 140, 120, 120);
  int inside = 0;
  for (int y = 140; y < 260; ++y)
    for (int x = 140; x < 260; ++x) {
      const double d = dist(x, y, 200, 200);
      if (d > 48.6 && d < 49.4) {
        EXPECT_EQ(red(x, y), 255) << x << "," << y;
        ++inside;
      }
      if (d < 46.5 || d > 51.5) {
        EXPECT_EQ(red(x, y), 0) << x << "," << y;
      }
    }
  EXPECT_GT(inside, 200);
}

TEST_F(SdlArcs, ThinArcIsALineAlongTheRadiusOverItsAnglesOnly) {
  // A quarter from 0 to pi / 2 runs through the lower right only; reversed
  // angles draw the same pixels.
  for (bool reversed : {false, true}) {
    clear(0, 0, 0);
    if (reversed)
      graphics->drawArc(200, 200, 50, kPi / 2, 0, 1, color(255, 255, 255));
    else
      graphics->drawArc(200, 200, 50, 0, kPi / 2, 1, color(255, 255, 255));
    grab(140, 140, 120, 120);
    int lit = 0;
    for (int y = 140; y < 260; ++y)
      for (int x = 140; x < 260; ++x) {
        if (!red(x, y)) continue;
        ++lit;
        EXPECT_GE(x, 200);
        EXPECT_GE(y, 200);
        const double d = dist(x, y, 200, 200);
        EXPECT_GT(d, 48.0);
        EXPECT_LT(d, 51.5);
      }
    // About a quarter of the circumference, one pixel wide.
    EXPECT_GT(lit, 60) << reversed;
    EXPECT_LT(lit, 110) << reversed;
    EXPECT_EQ(red(250, 200), 255);
    EXPECT_EQ(red(200, 250), 255);
  }
}

TEST_F(SdlArcs, NothingForEmptyOrBrokenArcs) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  graphics->drawArc(200, 200, 50, 1.0, 1.0, 4, color(255, 255, 255));
  graphics->drawArc(200, 200, 0, 0, kPi, 4, color(255, 255, 255));
  graphics->drawArc(200, 200, 50, 0, kPi, 0, color(255, 255, 255));
  graphics->drawArc(nan, 200, 50, 0, kPi, 4, color(255, 255, 255));
  graphics->drawArc(200, 200, 50, 0, std::numeric_limits<double>::infinity(), 4, color(255, 255, 255));
  graphics->drawArc(200, 200, 5e7f, 0, kPi, 4, color(255, 255, 255));
  graphics->drawPie(200, 200, 50, 2.0, 2.0, color(255, 255, 255));
  graphics->drawPie(200, 200, -3, 0, kPi, color(255, 255, 255));
  EXPECT_EQ(countNot(100, 100, 200, 200, Rgba{0, 0, 0}), 0);
}

TEST_F(SdlArcs, PieFillsItsSectorOnly) {
  graphics->drawPie(200, 200, 40, 0, kPi / 2, color(255, 255, 255));
  grab(150, 150, 100, 100);
  EXPECT_EQ(red(220, 220), 255);
  EXPECT_EQ(red(202, 236), 255);
  EXPECT_EQ(red(236, 202), 255);
  EXPECT_EQ(red(180, 220), 0);
  EXPECT_EQ(red(220, 180), 0);
  EXPECT_EQ(red(180, 180), 0);
  // Just past the radius.
  EXPECT_EQ(red(232, 232), 0);

  // More than a turn is one turn: the whole disc, once.
  clear(0, 0, 0);
  graphics->drawPie(200, 200, 40, 0, 7.0, color(255, 255, 255));
  grab(150, 150, 100, 100);
  int lit = 0;
  for (int y = 150; y < 250; ++y)
    for (int x = 150; x < 250; ++x) lit += red(x, y) ? 1 : 0;
  EXPECT_NEAR(lit, kPi * 40 * 40, 0.04 * kPi * 40 * 40);
}

// Each piece is blended once: a see-through ring or disc has one shade all
// over, in every blend mode, and the CPU-blended modes work for it too.
TEST_F(SdlArcs, BlendedPiecesMeetWithoutSeams) {
  struct Case {
    int mode, param, ground, colour, want;
  };
  const Case cases[] = {
      {kBlendAlpha, 128, 0, 255, 128},
      {kBlendAdd, 100, 50, 255, 150},
      {kBlendMul, 255, 200, 128, 100},
  };
  for (const Case& c : cases) {
    for (bool pie : {false, true}) {
      clear(c.ground, c.ground, c.ground);
      graphics->setBlend(c.mode, c.param);
      if (pie)
        graphics->drawPie(200, 200, 45, 0.3, 0.3 + 2 * kPi, color(c.colour, c.colour, c.colour));
      else
        graphics->drawArc(200, 200, 45, 0, 2 * kPi, 6, color(c.colour, c.colour, c.colour));
      graphics->setBlend(kBlendNone, 255);
      grab(150, 150, 100, 100);
      int covered = 0, stray = 0;
      for (int y = 150; y < 250; ++y)
        for (int x = 150; x < 250; ++x) {
          const int v = red(x, y);
          if (std::abs(v - c.want) <= 2)
            ++covered;
          else if (v != c.ground)
            ++stray;
        }
      EXPECT_EQ(stray, 0) << "mode " << c.mode << (pie ? " pie" : " ring");
      EXPECT_GT(covered, pie ? 6000 : 1400) << "mode " << c.mode << (pie ? " pie" : " ring");
    }
  }
}

TEST_F(SdlArcs, DrawAreaCutsArcsAndPies) {
  graphics->setDrawArea(0, 0, 200, 720);
  graphics->drawArc(200, 200, 50, 0, 2 * kPi, 5, color(255, 255, 255));
  graphics->drawPie(200, 400, 50, 0, 2 * kPi, color(255, 255, 255));
  graphics->resetDrawArea();
  EXPECT_EQ(countNot(200, 140, 60, 320, Rgba{0, 0, 0}), 0);
  EXPECT_EQ(at(152, 200).r, 255);
  EXPECT_EQ(at(170, 400).r, 255);
}

// Triangles of one colour in one draw: two that share an edge cover their
// quadrilateral once, also when SDL would take the pair for a rectangle, and
// the multiply blend (read back once for all) holds for every triangle.
TEST_F(SdlArcs, FilledTrianglesAreEachFilledOnce) {
  const float thin[] = {246, 182, 248, 185, 246, 185, 246, 182, 245, 182, 246, 185};
  graphics->fillTriangles(thin, 2, color(255, 255, 255));
  EXPECT_EQ(at(246, 184).r, 255);
  EXPECT_EQ(at(247, 184).r, 255);
  EXPECT_EQ(at(245, 184).r, 0);

  clear(200, 200, 200);
  const float quad[] = {100, 100, 180, 110, 170, 190, 100, 100, 170, 190, 90, 170,
                        300, 100, 340, 100, std::numeric_limits<float>::quiet_NaN(), 140};
  graphics->setBlend(kBlendMul, 255);
  graphics->fillTriangles(quad, 3, color(128, 128, 128));
  graphics->setBlend(kBlendNone, 255);
  int covered = 0;
  for (int y = 95; y < 195; ++y)
    for (int x = 85; x < 185; ++x) {
      const int v = at(x, y).r;
      EXPECT_TRUE(v == 200 || std::abs(v - 100) <= 1) << x << "," << y << " " << v;
      covered += v != 200;
    }
  EXPECT_GT(covered, 5000);
  EXPECT_EQ(countNot(295, 95, 60, 60, Rgba{200, 200, 200}), 0);  // not a number: left out
}

}  // namespace
