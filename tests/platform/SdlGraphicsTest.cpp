#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <set>

#include "SdlTestSupport.h"
#include "platform/Graphics.h"
#include "platform/Log.h"
#include "platform/sdl/SdlMemory.h"

using namespace platform;
using testsupport::near;
using testsupport::Rgba;

namespace {

// The formula of each blend mode, written out independently of the code:
// frame pixel d, source s (after brightness), k = a/255 * p/255.
int expected(int mode, int d, int s, int a, int p) {
  double k = a / 255.0 * p / 255.0;
  double v = 0;
  switch (mode) {
    case kBlendNone:
      v = s * (a / 255.0) + d * (1 - a / 255.0);
      break;
    case kBlendAlpha:
      if (p >= 255) k = a / 255.0;
      v = s * k + d * (1 - k);
      break;
    case kBlendAdd:
      v = d + s * k;
      break;
    case kBlendSub:
      v = d - s * k;
      break;
    case kBlendMul:
      v = d * (s * k / 255.0 + 1 - k);
      break;
    case kBlendInvSrc:
      v = (255 - s) * k + d * (1 - k);
      break;
  }
  return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}

struct BlendCase {
  int mode, param;
  Rgba dst, src;
  int bright;  // applied to all three channels
  bool trans;
};

class BlendModes : public testsupport::HeadlessScreen, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendModes, PictureAndBoxFollowTheFormula) {
  const BlendCase c = GetParam();
  clear(c.dst.r, c.dst.g, c.dst.b);
  Handle pic = solid("src.png", 8, 8, c.src);
  ASSERT_NE(pic, kNone);
  graphics->setBlend(c.mode, c.param);
  graphics->setBright(c.bright, c.bright, c.bright);
  graphics->draw(10, 10, pic, c.trans);
  // The same formula holds for shapes (opaque source).
  graphics->drawBox(40, 10, 48, 18, color(c.src.r, c.src.g, c.src.b), true);

  const int a = c.trans ? c.src.a : 255;
  auto want = [&](int alpha) {
    auto s = [&](int v) { return v * c.bright / 255; };
    return Rgba{expected(c.mode, c.dst.r, s(c.src.r), alpha, c.param),
                expected(c.mode, c.dst.g, s(c.src.g), alpha, c.param),
                expected(c.mode, c.dst.b, s(c.src.b), alpha, c.param), 255};
  };
  Rgba got = at(13, 13);
  EXPECT_TRUE(near(got, want(a))) << "picture: got " << got << " want " << want(a);
  Rgba box = at(43, 13);
  EXPECT_TRUE(near(box, want(255))) << "box: got " << box << " want " << want(255);
  // Outside the draw the frame is untouched.
  EXPECT_TRUE(near(at(20, 20), c.dst, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Sdl, BlendModes,
    ::testing::Values(BlendCase{kBlendNone, 255, {20, 40, 60}, {200, 100, 50, 255}, 255, true},
                      BlendCase{kBlendNone, 255, {20, 40, 60}, {200, 100, 50, 128}, 255, true},
                      BlendCase{kBlendNone, 255, {20, 40, 60}, {200, 100, 50, 128}, 255, false},
                      BlendCase{kBlendAlpha, 128, {20, 40, 60}, {200, 100, 50, 255}, 255, true},
                      BlendCase{kBlendAlpha, 128, {20, 40, 60}, {200, 100, 50, 128}, 255, true},
                      BlendCase{kBlendAlpha, 300, {20, 40, 60}, {200, 100, 50, 255}, 255, true},
                      BlendCase{kBlendAlpha, 200, {20, 40, 60}, {200, 100, 50, 255}, 128, true},
                      BlendCase{kBlendAdd, 128, {100, 200, 60}, {200, 100, 50, 255}, 255, true},
                      BlendCase{kBlendAdd, 255, {100, 200, 60}, {200, 100, 50, 255}, 255, true},
                      BlendCase{kBlendSub, 255, {100, 200, 60}, {200, 100, 50, 255}, 255, true},
                      BlendCase{kBlendSub, 128, {100, 200, 60}, {200, 100, 50, 128}, 255, true},
                      BlendCase{kBlendSub, 200, {100, 200, 60}, {200, 100, 50, 255}, 128, true},
                      BlendCase{kBlendMul, 255, {100, 200, 60}, {200, 100, 50, 255}, 255, true},
                      BlendCase{kBlendMul, 128, {100, 200, 60}, {200, 100, 50, 255}, 255, true},
                      BlendCase{kBlendInvSrc, 255, {100, 200, 60}, {200, 100, 50, 255}, 255, true},
                      BlendCase{kBlendInvSrc, 128, {100, 200, 60}, {200, 100, 50, 128}, 255, true},
                      BlendCase{kBlendInvSrc, 128, {100, 200, 60}, {200, 100, 50, 128}, 255, false}));

using Drawing = testsupport::HeadlessScreen;

// A ground vertex at (x, y) whose texture repeats every `tile` pixels from
// (originX, originY).
Vertex groundVertex(float x, float y, float originX, float originY, float tile) {
  Vertex o;
  o.x = x;
  o.y = y;
  o.u = (x - originX) / tile;
  o.v = (y - originY) / tile;
  return o;
}

const Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255}, kGreen{0, 255, 0, 255};

TEST_F(Drawing, DrawAreaRightAndBottomAreExclusive) {
  graphics->setDrawArea(10, 10, 20, 20);
  graphics->drawBox(0, 0, 100, 100, color(255, 0, 0), true);
  EXPECT_TRUE(near(at(10, 10), kRed, 0));
  EXPECT_TRUE(near(at(19, 19), kRed, 0));
  EXPECT_TRUE(near(at(20, 19), kBlack, 0));
  EXPECT_TRUE(near(at(19, 20), kBlack, 0));
  EXPECT_TRUE(near(at(9, 10), kBlack, 0));
  // The CPU-path modes keep to the area as well.
  graphics->setBlend(kBlendInvSrc, 255);
  graphics->drawBox(0, 0, 100, 100, color(0, 0, 0), true);
  EXPECT_TRUE(near(at(15, 15), Rgba{255, 255, 255, 255}, 0));
  EXPECT_TRUE(near(at(25, 25), kBlack, 0));
  graphics->resetDrawArea();
  graphics->setBlend(kBlendNone, 255);
  graphics->drawBox(0, 0, 100, 100, color(0, 255, 0), true);
  EXPECT_TRUE(near(at(50, 50), kGreen, 0));
}

TEST_F(Drawing, MirrorAndReversedCornersFlip) {
  Handle pic = graphics->loadPicture(makePng("h.png", 4, 2, [](int x, int) { return x < 2 ? kRed : kBlue; }));
  ASSERT_NE(pic, kNone);
  graphics->draw(0, 0, pic, true);
  graphics->draw(10, 0, pic, true, true);
  EXPECT_TRUE(near(at(0, 0), kRed, 0));
  EXPECT_TRUE(near(at(3, 0), kBlue, 0));
  EXPECT_TRUE(near(at(10, 0), kBlue, 0));
  EXPECT_TRUE(near(at(13, 0), kRed, 0));
  // Stretched to twice the size, corners reversed in x.
  graphics->drawStretched(28, 10, 20, 14, pic, true);
  EXPECT_TRUE(near(at(20, 10), kBlue, 0));
  EXPECT_TRUE(near(at(27, 13), kRed, 0));
  // Reversed in y only: the colours stay left-right.
  graphics->drawStretched(40, 14, 48, 10, pic, true);
  EXPECT_TRUE(near(at(40, 12), kRed, 0));
  EXPECT_TRUE(near(at(47, 12), kBlue, 0));
  // A rectangle of the picture, mirrored.
  graphics->drawRect(60, 0, 1, 0, 2, 2, pic, true, true);
  EXPECT_TRUE(near(at(60, 0), kBlue, 0));
  EXPECT_TRUE(near(at(61, 0), kRed, 0));
  EXPECT_TRUE(near(at(62, 0), kBlack, 0));
  // A source rectangle reaching out of the picture draws only its inside,
  // where it would be; absurd numbers draw nothing.
  graphics->drawRect(100, 0, -2, 0, 4, 2, pic, true);
  EXPECT_TRUE(near(at(101, 0), kBlack, 0));
  EXPECT_TRUE(near(at(102, 0), kRed, 0));
  EXPECT_TRUE(near(at(103, 1), kRed, 0));
  EXPECT_TRUE(near(at(104, 0), kBlack, 0));
  const int big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
  graphics->drawRect(200, 0, big - 1, 0, big, 2, pic, true);
  graphics->drawRect(200, 0, small, small, big, big, pic, true);
  graphics->drawBox(small, small, big, 3, color(0, 255, 0), false);
  EXPECT_TRUE(near(at(200, 0), kBlack, 0));
  EXPECT_TRUE(near(at(200, 2), kGreen, 0));
  EXPECT_EQ(graphics->derivePicture(pic, big, 0, big, 1), kNone);
}

TEST_F(Drawing, RotationIsClockwiseAboutTheCentreOrAGivenPoint) {
  // 10 x 10, red in the top-left quarter, else blue.
  Handle pic = graphics->loadPicture(
      makePng("q.png", 10, 10, [](int x, int y) { return x < 5 && y < 5 ? kRed : kBlue; }));
  const double quarter = 3.14159265358979 / 2;
  graphics->drawRotated(100, 100, 1.0, quarter, pic, true);
  // A quarter turn clockwise takes the top-left quarter to the top right.
  EXPECT_TRUE(near(at(102, 97), kRed, 0));
  EXPECT_TRUE(near(at(97, 97), kBlue, 0));
  // Mirrored first, then turned: the red quarter goes top-right, then bottom-right.
  graphics->drawRotated(200, 100, 1.0, quarter, pic, true, true);
  EXPECT_TRUE(near(at(202, 102), kRed, 0));
  // Scale 2 about the centre covers 20 x 20.
  graphics->drawRotated(300, 100, 2.0, 0, pic, true);
  EXPECT_TRUE(near(at(291, 91), kRed, 0));
  EXPECT_TRUE(near(at(309, 109), kBlue, 0));
  EXPECT_TRUE(near(at(289, 100), kBlack, 0));
  // About the picture's top-left corner with x rate 3 and y rate 1.
  graphics->drawRotatedAt(400, 100, 0, 0, 3.0, 1.0, 0, pic, true);
  EXPECT_TRUE(near(at(400, 100), kRed, 0));
  EXPECT_TRUE(near(at(414, 104), kRed, 0));
  EXPECT_TRUE(near(at(415, 104), kBlue, 0));
  EXPECT_TRUE(near(at(429, 109), kBlue, 0));
  EXPECT_TRUE(near(at(430, 105), kBlack, 0));
  // A quarter turn about the top-left corner swings the picture down-left.
  graphics->drawRotatedAt(500, 100, 0, 0, 1.0, 1.0, quarter, pic, true);
  EXPECT_TRUE(near(at(497, 102), kRed, 0));
  EXPECT_TRUE(near(at(502, 102), kBlack, 0));
}

TEST_F(Drawing, FourCornersMapThePictureCorners) {
  Handle pic = graphics->loadPicture(
      makePng("q.png", 10, 10, [](int x, int y) { return x < 5 && y < 5 ? kRed : kBlue; }));
  graphics->drawQuad(100, 100, 140, 100, 140, 140, 100, 140, pic, true);
  EXPECT_TRUE(near(at(105, 105), kRed, 0));
  EXPECT_TRUE(near(at(135, 135), kBlue, 0));
  EXPECT_TRUE(near(at(135, 105), kBlue, 0));
  // Corners given mirrored: top-left of the picture lands on the right.
  graphics->drawQuad(240, 100, 200, 100, 200, 140, 240, 140, pic, true);
  EXPECT_TRUE(near(at(235, 105), kRed, 0));
  EXPECT_TRUE(near(at(205, 105), kBlue, 0));
}

TEST_F(Drawing, TriangleListRepeatsTheTexture) {
  // 4 x 4: red left half, blue right half.
  Handle pic = graphics->loadPicture(makePng("t.png", 4, 4, [](int x, int) { return x < 2 ? kRed : kBlue; }));
  // A 32 x 8 strip with u running -1 .. 3: four copies, 8 pixels each.
  auto vx = [](float x, float y, float u, float v) {
    Vertex o;
    o.x = x;
    o.y = y;
    o.u = u;
    o.v = v;
    return o;
  };
  Vertex tri[6] = {vx(0, 0, -1, 0), vx(32, 0, 3, 0), vx(32, 8, 3, 1),
                   vx(0, 0, -1, 0), vx(32, 8, 3, 1), vx(0, 8, -1, 1)};
  graphics->drawTriangles(tri, 2, pic, true);
  for (int copy = 0; copy < 4; ++copy) {
    EXPECT_TRUE(near(at(copy * 8 + 1, 4), kRed, 0)) << copy;
    EXPECT_TRUE(near(at(copy * 8 + 6, 4), kBlue, 0)) << copy;
  }
  EXPECT_TRUE(near(at(33, 4), kBlack, 0));
  // Mirrored mapping (u falls as x grows), and a triangle whose pieces are
  // not whole tiles.
  Vertex back[6] = {vx(0, 40, 3, 0), vx(32, 40, -1, 0), vx(32, 48, -1, 1),
                    vx(0, 40, 3, 0), vx(32, 48, -1, 1), vx(0, 48, 3, 1)};
  graphics->drawTriangles(back, 2, pic, true);
  EXPECT_TRUE(near(at(1, 44), kBlue, 0));
  EXPECT_TRUE(near(at(6, 44), kRed, 0));
  Vertex slim[3] = {vx(0, 60, -1, 0), vx(32, 60, 3, 0), vx(0, 68, -1, 1)};
  graphics->drawTriangles(slim, 1, pic, true);
  EXPECT_TRUE(near(at(1, 61), kRed, 0));
  EXPECT_TRUE(near(at(6, 61), kBlue, 0));
  EXPECT_TRUE(near(at(9, 61), kRed, 0));
  EXPECT_TRUE(near(at(22, 61), kBlue, 0));
  EXPECT_TRUE(near(at(30, 67), kBlack, 0));
  // A ground body whose tile borders fall on pixel centres (x = 48.5, 80.5,
  // ...): whole tiles drawn as copies meet cut ones with no pixel left out.
  auto ground = [&](float x, float y) { return vx(x, y, (x - 20) / 32.0f + 7 / 64.0f, (y - 470) / 32.0f); };
  Vertex body[9] = {ground(20, 700),  ground(20, 530),  ground(300, 470), ground(20, 700), ground(300, 470),
                    ground(620, 700), ground(300, 470), ground(620, 550), ground(620, 700)};
  graphics->drawTriangles(body, 3, pic, true);
  int holes = 0;
  for (int y = 560; y < 700; y += 7)
    for (int x = 21; x < 619; ++x) holes += near(at(x, y), kBlack, 0);
  EXPECT_EQ(holes, 0);
  // Vertex colours tint the texture.
  for (auto& v : tri) {
    v.y += 20;
    v.r = 128;
  }
  graphics->drawTriangles(tri, 2, pic, true);
  EXPECT_TRUE(near(at(1, 24), Rgba{128, 0, 0, 255}));
}

TEST_F(Drawing, GroundBodiesLeaveNoGapBetweenTheirPieces) {
  Handle pic = solid("w.png", 4, 4, kRed);
  // A fan of triangles textured as a ground body is (u and v follow the
  // screen position), moved by sub-pixel steps as a scrolling camera moves
  // it: shared edges and tile borders fall anywhere between pixels, and
  // whole tiles drawn as copies meet cut ones.
  const float pts[][2] = {{-33.7f, 711.7f}, {626.7f, 711.7f}, {586.7f, 521.7f},
                          {386.7f, 441.7f}, {126.7f, 461.7f}, {-33.7f, 531.7f}};
  std::vector<Uint32> frame(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
  for (float ox : {0.0f, 0.25f, 0.5f, 0.73f}) {
    for (float oy : {0.0f, 0.31f, 0.5f, 0.77f}) {
      auto ground = [&](const float* p) {
        Vertex o;
        o.x = p[0] + ox;
        o.y = p[1] + oy;
        o.u = o.x / 32.0f;
        o.v = -(720.0f - o.y) / 32.0f;
        return o;
      };
      std::vector<Vertex> fan;
      for (int i = 1; i + 1 < 6; ++i)
        for (int k : {0, i, i + 1}) fan.push_back(ground(pts[k]));
      clear(0, 0, 0);
      graphics->drawTriangles(fan.data(), 4, pic, true);
      SDL_SetRenderTarget(ctx->renderer, ctx->frame);
      ASSERT_EQ(SDL_RenderReadPixels(ctx->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, frame.data(),
                                     kScreenWidth * 4),
                0);
      // A box well inside the outline must be covered everywhere.
      int holes = 0;
      for (int y = 545; y < 705; ++y)
        for (int x = 20; x < 580; ++x) holes += (frame[y * kScreenWidth + x] & 0xFFFFFF) == 0;
      EXPECT_EQ(holes, 0) << "offset " << ox << ", " << oy;
    }
  }
}

TEST_F(Drawing, ShapesCoverTheirPixels) {
  graphics->drawBox(10, 10, 20, 20, color(255, 0, 0), false);
  EXPECT_TRUE(near(at(10, 10), kRed, 0));
  EXPECT_TRUE(near(at(19, 15), kRed, 0));
  EXPECT_TRUE(near(at(15, 15), kBlack, 0));
  EXPECT_TRUE(near(at(20, 15), kBlack, 0));
  graphics->drawLine(100, 50, 200, 50, color(0, 255, 0), 5);
  EXPECT_TRUE(near(at(150, 48), kGreen, 0));
  EXPECT_TRUE(near(at(150, 51), kGreen, 0));
  EXPECT_TRUE(near(at(150, 55), kBlack, 0));
  graphics->drawLine(100, 80, 200, 80, color(0, 255, 0));
  EXPECT_TRUE(near(at(150, 80), kGreen, 0));
  graphics->drawTriangle(300, 10, 340, 10, 300, 50, color(0, 0, 255), true);
  EXPECT_TRUE(near(at(305, 15), kBlue, 0));
  EXPECT_TRUE(near(at(335, 45), kBlack, 0));
  graphics->drawCircle(500, 100, 20, color(255, 0, 0), true);
  EXPECT_TRUE(near(at(500, 100), kRed, 0));
  EXPECT_TRUE(near(at(519, 100), kRed, 0));
  EXPECT_TRUE(near(at(516, 116), kBlack, 0));
  graphics->drawCircle(600, 100, 20, color(255, 0, 0), false);
  EXPECT_TRUE(near(at(620, 100), kRed, 0));
  EXPECT_TRUE(near(at(600, 80), kRed, 0));
  EXPECT_TRUE(near(at(600, 100), kBlack, 0));
  // An alpha-blended outline circle covers each pixel once: no darker spots.
  graphics->setBlend(kBlendAdd, 100);
  graphics->drawCircle(700, 100, 20, color(200, 200, 200), false);
  int lit = 0;
  for (int y = 78; y <= 122; ++y)
    for (int x = 678; x <= 722; ++x) {
      Rgba p = at(x, y);
      if (p.r != 0) {
        ++lit;
        EXPECT_NEAR(p.r, 78, 2) << x << "," << y;
      }
    }
  EXPECT_GT(lit, 100);
}

TEST_F(Drawing, SamplingNearestOrBilinear) {
  Handle pic = graphics->loadPicture(makePng("bw.png", 2, 1, [](int x, int) {
    return x == 0 ? kBlack : Rgba{255, 255, 255, 255};
  }));
  clear(255, 0, 0);
  graphics->drawStretched(0, 0, 64, 4, pic, true);
  graphics->setSampling(Sampling::Bilinear);
  graphics->drawStretched(0, 10, 64, 14, pic, true);
  std::set<int> nearest, smooth;
  for (int x = 0; x < 64; ++x) {
    nearest.insert(at(x, 2).g);
    smooth.insert(at(x, 12).g);
  }
  EXPECT_EQ(nearest.size(), 2u);
  EXPECT_GT(smooth.size(), 4u);
}

TEST_F(Drawing, CaptureCopiesTheFrame) {
  graphics->drawBox(0, 0, 1280, 720, color(0, 0, 255), true);
  graphics->drawBox(100, 100, 110, 110, color(255, 0, 0), true);
  Handle shot = graphics->captureScreen();
  ASSERT_NE(shot, kNone);
  int w = 0, h = 0;
  ASSERT_TRUE(graphics->pictureSize(shot, w, h));
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  clear(0, 0, 0);
  graphics->draw(10, 20, shot, true);
  EXPECT_TRUE(near(at(110, 120), kRed, 0));
  EXPECT_TRUE(near(at(109, 119), kBlue, 0));
  EXPECT_TRUE(near(at(5, 5), kBlack, 0));

  std::string png = (dir / "shot.png").string();
  ASSERT_TRUE(graphics->saveScreenPng(png));
  SDL_Surface* s = IMG_Load(png.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 1280);
  EXPECT_EQ(s->h, 720);
  SDL_FreeSurface(s);
}

TEST_F(Drawing, HandleRules) {
  Handle pic = solid("r.png", 4, 4, kRed);
  Handle part = graphics->derivePicture(pic, 1, 1, 2, 2);
  ASSERT_NE(part, kNone);
  graphics->deletePicture(pic);
  // Draws of none or a deleted handle do nothing, in every draw.
  for (Handle h : {kNone, pic, 12345}) {
    graphics->draw(0, 0, h, true);
    graphics->drawRect(0, 0, 0, 0, 4, 4, h, true);
    graphics->drawStretched(0, 0, 8, 8, h, true);
    graphics->drawRotated(4, 4, 1, 0.3, h, true);
    graphics->drawRotatedAt(4, 4, 0, 0, 1, 1, 0, h, true);
    graphics->drawQuad(0, 0, 8, 0, 8, 8, 0, 8, h, true);
    Vertex v[3];
    v[1].x = 8;
    v[2].y = 8;
    graphics->drawTriangles(v, 1, h, true);
    int w = 0, hh = 0;
    EXPECT_FALSE(graphics->pictureSize(h, w, hh));
    EXPECT_EQ(graphics->derivePicture(h, 0, 0, 1, 1), kNone);
    graphics->deletePicture(h);
  }
  EXPECT_EQ(countNot(0, 0, 10, 10, kBlack), 0);
  // The derived picture keeps the shared pixels alive.
  graphics->draw(0, 0, part, true);
  EXPECT_TRUE(near(at(1, 1), kRed, 0));
  EXPECT_TRUE(near(at(2, 2), kBlack, 0));
  // Out-of-bounds rectangles and missing files give none.
  EXPECT_EQ(graphics->derivePicture(part, 1, 1, 2, 2), kNone);
  EXPECT_EQ(graphics->loadPicture((dir / "missing.png").string()), kNone);
  EXPECT_EQ(graphics->loadMemoryPicture((dir / "missing.png").string()), kNone);
}

TEST_F(Drawing, FarOffAndBrokenCoordinatesDrawNothing) {
  Handle pic = solid("r.png", 4, 4, kRed);
  const float nan = std::nanf(""), far = 3e9f;
  for (int mode : {kBlendNone, kBlendSub}) {
    graphics->setBlend(mode, 255);
    for (float v : {nan, far, -far}) {
      graphics->draw(v, 0, pic, true);
      graphics->drawRotated(v, v, 2.0, 1.0, pic, true);
      graphics->drawCircle(v, 10, 5, color(255, 0, 0), true);
      graphics->drawCircle(10, 10, v, color(255, 0, 0), false);
      graphics->drawLine(0, 0, v, v, color(255, 0, 0), 3);
      Vertex t[3];
      t[1].x = 8;
      t[1].u = v;
      t[2].y = 8;
      t[2].v = 1;
      graphics->drawTriangles(t, 1, pic, true);
    }
  }
  EXPECT_EQ(countNot(0, 0, 12, 12, kBlack), 0);
}

TEST_F(Drawing, DividedPicturesAreCutRowByRow) {
  // 3 x 2 cells of 2 x 2, cell i has red = 40 * i.
  std::string path = makePng("grid.png", 6, 4, [](int x, int y) {
    int i = (y / 2) * 3 + x / 2;
    return Rgba{40 * i, 0, 0, 255};
  });
  std::vector<Handle> cells;
  ASSERT_TRUE(graphics->loadDividedPicture(path, 5, 3, 2, 2, 2, cells));
  ASSERT_EQ(cells.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    graphics->draw(float(i * 4), 0, cells[i], true);
    EXPECT_EQ(at(i * 4 + 1, 1).r, 40 * i) << i;
    int w = 0, h = 0;
    EXPECT_TRUE(graphics->pictureSize(cells[i], w, h));
    EXPECT_EQ(w, 2);
  }
  // More cells than the file holds: failure and nothing handed out.
  EXPECT_FALSE(graphics->loadDividedPicture(path, 8, 4, 2, 2, 2, cells));
  EXPECT_TRUE(cells.empty());
  EXPECT_FALSE(graphics->loadDividedPicture(path, 0, 3, 2, 2, 2, cells));
  const int big = std::numeric_limits<int>::max();
  EXPECT_FALSE(graphics->loadDividedPicture(path, big, big, 1, big, big, cells));
}

TEST_F(Drawing, MemoryPicturesArePixelsOnly) {
  std::string path = makePng("m.png", 3, 2, [](int x, int y) { return Rgba{x * 100, y * 100, 7, 200}; });
  Handle mem = graphics->loadMemoryPicture(path);
  ASSERT_NE(mem, kNone);
  int r, g, b, a;
  ASSERT_TRUE(graphics->readPixel(mem, 2, 1, r, g, b, a));
  EXPECT_EQ(r, 200);
  EXPECT_EQ(g, 100);
  EXPECT_EQ(b, 7);
  EXPECT_EQ(a, 200);
  EXPECT_FALSE(graphics->readPixel(mem, 3, 0, r, g, b, a));
  EXPECT_FALSE(graphics->readPixel(mem, 0, -1, r, g, b, a));
  Handle tex = graphics->loadPicture(path);
  EXPECT_FALSE(graphics->readPixel(tex, 0, 0, r, g, b, a));
  graphics->draw(0, 0, mem, true);
  EXPECT_EQ(countNot(0, 0, 4, 3, kBlack), 0);
}

// Decoded files come in several pixel formats; each loads as its pixels,
// drawn and read back alike.
TEST_F(Drawing, EveryDecodedFormatLoadsAsItsPixels) {
  struct Case {
    const char* name;
    Uint32 format;  // as written; JPEG is written from RGB24
    bool jpeg;
    Rgba pixel;     // of the second column; the first is opaque (10, 200, 30)
  };
  const Case cases[] = {
      {"rgba.png", SDL_PIXELFORMAT_ARGB8888, false, {250, 40, 90, 128}},
      {"rgb.png", SDL_PIXELFORMAT_RGB24, false, {250, 40, 90, 255}},
      {"indexed.png", SDL_PIXELFORMAT_INDEX8, false, {250, 40, 90, 255}},
      {"photo.jpg", SDL_PIXELFORMAT_RGB24, true, {250, 40, 90, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int w = 16, h = 8;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 0, c.format);
    ASSERT_NE(s, nullptr);
    if (c.format == SDL_PIXELFORMAT_INDEX8) {
      const SDL_Color colours[2] = {{10, 200, 30, 255}, {250, 40, 90, 255}};
      SDL_SetPaletteColors(s->format->palette, colours, 0, 2);
    }
    const Uint32 left = SDL_MapRGBA(s->format, 10, 200, 30, 255);
    const Uint32 right = SDL_MapRGBA(s->format, c.pixel.r, c.pixel.g, c.pixel.b, c.pixel.a);
    SDL_FillRect(s, nullptr, left);
    SDL_Rect half{w / 2, 0, w / 2, h};
    SDL_FillRect(s, &half, right);
    const std::string path = (dir / c.name).string();
    ASSERT_EQ(c.jpeg ? IMG_SaveJPG(s, path.c_str(), 100) : IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);

    const int tolerance = c.jpeg ? 6 : 1;
    clear(0, 0, 0);
    Handle pic = graphics->loadPicture(path);
    ASSERT_NE(pic, kNone);
    graphics->draw(0, 0, pic, true);
    EXPECT_TRUE(near(at(2, 4), Rgba{10, 200, 30, 255}, tolerance)) << at(2, 4);
    const Rgba drawn{c.pixel.r * c.pixel.a / 255, c.pixel.g * c.pixel.a / 255, c.pixel.b * c.pixel.a / 255, 255};
    EXPECT_TRUE(near(at(13, 4), drawn, tolerance)) << at(13, 4);

    Handle mem = graphics->loadMemoryPicture(path);
    ASSERT_NE(mem, kNone);
    int r, g, b, a;
    ASSERT_TRUE(graphics->readPixel(mem, 13, 4, r, g, b, a));
    EXPECT_TRUE(near(Rgba{r, g, b, a}, c.pixel, tolerance)) << Rgba{r, g, b, a};
    EXPECT_EQ(a, c.pixel.a);
  }
}

// A file decoded ahead gives the same pictures as one decoded at its load,
// whichever way it is loaded; a withdrawn or failed one changes nothing.
TEST_F(Drawing, PicturesDecodedAheadAreTheSamePictures) {
  auto pixel = [](int x, int y) { return Rgba{x * 20, y * 30, 100, x < 4 ? 255 : 60}; };
  const std::string whole = makePng("ahead.png", 8, 4, pixel);
  const std::string cells = makePng("cells.png", 8, 4, pixel);
  const std::string memory = makePng("memory.png", 8, 4, pixel);
  const std::string dropped = makePng("dropped.png", 8, 4, pixel);
  const std::string missing = (dir / "missing.png").string();
  for (const std::string& p : {whole, cells, memory, dropped, missing}) graphics->decodeAhead(p);
  graphics->decodeAhead(whole);  // asked twice: once is enough
  graphics->dropDecoded(dropped);
  // Each asked file is decoded in time, and then a load would not wait.
  EXPECT_FALSE(graphics->decodingAhead(dropped));
  EXPECT_FALSE(graphics->decodingAhead((dir / "never-asked.png").string()));
  // Four tiny files: a minute is a hang, not a busy machine.
  for (int i = 0; i < 6000 && graphics->decodingAhead(missing); ++i) SDL_Delay(10);
  for (const std::string& p : {whole, cells, memory, missing})
    EXPECT_FALSE(graphics->decodingAhead(p)) << p << " is not decoded after a minute";

  auto drawnLike = [&](Handle pic, Handle plain) {
    clear(0, 0, 0);
    graphics->draw(0, 0, pic, true);
    std::vector<Rgba> got;
    for (int x = 0; x < 8; ++x) got.push_back(at(x, 2));
    clear(0, 0, 0);
    graphics->draw(0, 0, plain, true);
    for (int x = 0; x < 8; ++x)
      if (!near(got[x], at(x, 2), 0)) return false;
    return true;
  };
  const Handle plain = graphics->loadPicture(makePng("plain.png", 8, 4, pixel));
  const Handle ahead = graphics->loadPicture(whole);
  ASSERT_NE(ahead, kNone);
  EXPECT_TRUE(drawnLike(ahead, plain));
  // Taken once: a second load decodes the file again.
  const Handle again = graphics->loadPicture(whole);
  ASSERT_NE(again, kNone);
  EXPECT_TRUE(drawnLike(again, plain));
  const Handle afterDrop = graphics->loadPicture(dropped);
  ASSERT_NE(afterDrop, kNone);
  EXPECT_TRUE(drawnLike(afterDrop, plain));

  std::vector<Handle> parts;
  ASSERT_TRUE(graphics->loadDividedPicture(cells, 2, 2, 1, 4, 4, parts));
  clear(0, 0, 0);
  graphics->draw(0, 0, parts[1], true);
  EXPECT_TRUE(near(at(1, 2), Rgba{100 * 60 / 255, 60 * 60 / 255, 100 * 60 / 255, 255}, 1)) << at(1, 2);

  const Handle mem = graphics->loadMemoryPicture(memory);
  int r, g, b, a;
  ASSERT_TRUE(graphics->readPixel(mem, 5, 3, r, g, b, a));
  EXPECT_TRUE(near(Rgba{r, g, b, a}, pixel(5, 3), 0));

  EXPECT_EQ(graphics->loadPicture(missing), kNone);
}

// A file declaring a size past the largest picture drawn loads as no
// picture, with one line naming it, whether decoded at its load or ahead.
TEST_F(Drawing, APictureTooLargeToDrawIsRefusedWithOneLine) {
  const auto bytes = testsupport::pngDeclaring(65535, 65535);
  const std::string direct = (dir / "huge.png").string();
  const std::string ahead = (dir / "huge_ahead.png").string();
  for (const std::string& path : {direct, ahead}) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  graphics->decodeAhead(ahead);
  for (const std::string& path : {direct, ahead}) {
    SCOPED_TRACE(path);
    platform::LogCapture log;
    EXPECT_EQ(graphics->loadPicture(path), kNone);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(path), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("65535 x 65535"), std::string::npos) << log.lines()[0];
  }
}

// SDL's blocks, big ones from mappings of their own: zeroed when asked,
// their bytes kept across a resize either way over the threshold, and blocks
// made before the switch freed as before.
TEST(SdlMemory, BlocksKeepTheirBytesAcrossTheBigThreshold) {
  void* before = SDL_malloc(64);
  ASSERT_NE(before, nullptr);
  platform::sdl::useOwnMappingsForBigBlocks();
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  auto* zeroed = static_cast<unsigned char*>(SDL_calloc(3, kMiB));
  ASSERT_NE(zeroed, nullptr);
  EXPECT_EQ(std::count(zeroed, zeroed + 3 * kMiB, 0), static_cast<std::ptrdiff_t>(3 * kMiB));
  auto fill = [](unsigned char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<unsigned char>(i * 7 + 3);
  };
  auto same = [](const unsigned char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
      if (p[i] != static_cast<unsigned char>(i * 7 + 3)) return false;
    return true;
  };
  fill(zeroed, 3 * kMiB);
  auto* grown = static_cast<unsigned char*>(SDL_realloc(zeroed, 5 * kMiB));
  ASSERT_NE(grown, nullptr);
  EXPECT_TRUE(same(grown, 3 * kMiB));
  auto* small = static_cast<unsigned char*>(SDL_malloc(1000));
  ASSERT_NE(small, nullptr);
  fill(small, 1000);
  auto* big = static_cast<unsigned char*>(SDL_realloc(small, 2 * kMiB));
  ASSERT_NE(big, nullptr);
  EXPECT_TRUE(same(big, 1000));
  auto* shrunk = static_cast<unsigned char*>(SDL_realloc(grown, 100));
  ASSERT_NE(shrunk, nullptr);
  EXPECT_TRUE(same(shrunk, 100));
  SDL_free(shrunk);
  SDL_free(big);
  SDL_free(before);
  SDL_free(nullptr);
}

}  // namespace

// Every pair of frame value d and source value s (one 256 x 256 block, d down,
// s across): the multiply of an opaque source at full strength is
// (d * s + 127) / 255 exactly, whichever way it is drawn, and so is the copy
// of an opaque picture loaded with or without its transparency.
TEST_F(Drawing, FullStrengthMultiplyAndOpaqueCopiesHoldForEveryValue) {
  Handle frame = graphics->loadPicture(makePng("d.png", 256, 256, [](int, int y) {
    return Rgba{y, 255 - y, y, 255};
  }));
  Handle src = graphics->loadPicture(makePng("s.png", 256, 256, [](int x, int) {
    return Rgba{x, x, 255 - x, 255};
  }));
  ASSERT_NE(frame, kNone);
  ASSERT_NE(src, kNone);
  for (bool trans : {false, true}) {
    clear(0, 0, 0);
    graphics->setBlend(kBlendNone, 255);
    graphics->draw(0, 0, frame, trans);
    graphics->draw(300, 0, src, trans);
    graphics->setBlend(kBlendMul, 255);
    graphics->draw(0, 0, src, trans);
    graphics->setBlend(kBlendNone, 255);
    std::vector<Uint32> px(static_cast<std::size_t>(kScreenWidth) * 256);
    SDL_Rect rows{0, 0, kScreenWidth, 256};
    SDL_SetRenderTarget(ctx->renderer, ctx->frame);
    ASSERT_EQ(SDL_RenderReadPixels(ctx->renderer, &rows, SDL_PIXELFORMAT_ARGB8888, px.data(), kScreenWidth * 4),
              0);
    int wrong = 0;
    auto mul = [](int d, int s) { return (d * s + 127) / 255; };
    for (int d = 0; d < 256; ++d)
      for (int s = 0; s < 256; ++s) {
        Uint32 got = px[static_cast<std::size_t>(d) * kScreenWidth + s];
        Uint32 copied = px[static_cast<std::size_t>(d) * kScreenWidth + 300 + s];
        Uint32 want = (Uint32(mul(d, s)) << 16) | (Uint32(mul(255 - d, s)) << 8) | Uint32(mul(d, 255 - s));
        Uint32 wantCopy = (Uint32(s) << 16) | (Uint32(s) << 8) | Uint32(255 - s);
        if ((got & 0xFFFFFFu) != want || (copied & 0xFFFFFFu) != wantCopy) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << "trans " << trans;
  }
}

// The multiply keeps to the draw area and to the picture's place, mirrored
// or not, and a part of a picture multiplies that part only.
TEST_F(Drawing, MultiplyKeepsToTheAreaAndThePicture) {
  Handle pic = graphics->loadPicture(makePng("m.png", 40, 20, [](int x, int) {
    return x < 20 ? Rgba{128, 255, 0, 255} : Rgba{255, 0, 128, 255};
  }));
  ASSERT_NE(pic, kNone);
  clear(200, 200, 200);
  graphics->setBlend(kBlendMul, 255);
  graphics->setDrawArea(10, 10, 100, 60);
  graphics->draw(3, 5, pic, false);
  graphics->draw(50, 30, pic, true, true);
  graphics->drawRect(0, 40, 20, 0, 20, 20, pic, false);
  graphics->resetDrawArea();
  const Rgba grey{200, 200, 200, 255}, left{100, 200, 0, 255}, right{200, 0, 100, 255};
  EXPECT_TRUE(near(at(9, 10), grey, 0));    // left of the area
  EXPECT_TRUE(near(at(10, 10), left, 0));   // the picture's left half
  EXPECT_TRUE(near(at(42, 24), right, 0));  // its right half
  EXPECT_TRUE(near(at(43, 24), grey, 0));   // past the picture
  EXPECT_TRUE(near(at(42, 25), grey, 0));   // below it
  EXPECT_TRUE(near(at(50, 30), right, 0));  // mirrored: the right half first
  EXPECT_TRUE(near(at(89, 30), left, 0));
  EXPECT_TRUE(near(at(10, 45), right, 0));  // the part: the right half only
  EXPECT_TRUE(near(at(20, 45), grey, 0));
  EXPECT_TRUE(near(at(95, 59), grey, 0));   // inside the area, outside every draw
}

// A body at the picture's size whose straight edges cut tiles between pixel
// centres: every pixel shows the texel at its offset from its tile's corner,
// in the whole tiles, in the cut tiles along the edges and in the tiles the
// border between its two triangles crosses (no seam along the diagonal), and
// nothing lies outside the body.
TEST_F(Drawing, CutTilesAlongStraightEdgesShowTheirPartOfThePicture) {
  // 8 x 8, each texel its own colour.
  Handle pic = graphics->loadPicture(makePng("g.png", 8, 8, [](int x, int y) { return Rgba{x * 30, y * 30, 99, 255}; }));
  ASSERT_NE(pic, kNone);
  // Tiles start at x = 2.25 + 8k and y = 1.5 + 8k; the body from (5.4, 6.7)
  // to (37.6, 29.2).
  auto vx = [](float x, float y) {
    Vertex o;
    o.x = x;
    o.y = y;
    o.u = (x - 2.25f) / 8;
    o.v = (y - 1.5f) / 8;
    return o;
  };
  const Vertex tl = vx(5.4f, 6.7f), tr = vx(37.6f, 6.7f), br = vx(37.6f, 29.2f), bl = vx(5.4f, 29.2f);
  // Split along either diagonal, and the other way round.
  const std::vector<std::vector<Vertex>> splits = {{tl, tr, br, tl, br, bl}, {tl, tr, bl, tr, br, bl},
                                                   {bl, br, tl, br, tr, tl}};
  for (std::size_t n = 0; n < splits.size(); ++n) {
    clear(0, 0, 0);
    graphics->drawTriangles(splits[n].data(), 2, pic, false);
    int wrong = 0;
    for (int y = 0; y < 34; ++y)
      for (int x = 0; x < 42; ++x) {
        const bool inside = x >= 5 && x < 37 && y >= 6 && y < 29;
        // The tile's corner, by the pixel rule of the whole-tile copies.
        const int tx = ((x - 2) % 8 + 8) % 8, ty = ((y - 1) % 8 + 8) % 8;
        const Rgba want = inside ? Rgba{tx * 30, ty * 30, 99, 255} : kBlack;
        if (!near(at(x, y), want, 0)) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << "split " << n;
  }
  // In a draw area, between draws before and after it, and tinted.
  clear(0, 0, 0);
  graphics->drawBox(0, 0, 42, 34, color(0, 0, 255), true);
  graphics->setDrawArea(8, 8, 30, 25);
  graphics->drawTriangles(splits[0].data(), 2, pic, false);
  graphics->resetDrawArea();
  graphics->drawBox(20, 20, 24, 24, color(0, 255, 0), true);
  int wrong = 0;
  for (int y = 0; y < 34; ++y)
    for (int x = 0; x < 42; ++x) {
      const int tx = ((x - 2) % 8 + 8) % 8, ty = ((y - 1) % 8 + 8) % 8;
      Rgba want = kBlue;
      if (x >= 20 && x < 24 && y >= 20 && y < 24)
        want = kGreen;
      else if (x >= 8 && x < 30 && y >= 8 && y < 25)
        want = Rgba{tx * 30, ty * 30, 99, 255};
      if (!near(at(x, y), want, 0)) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
  graphics->setBright(128, 128, 128);
  graphics->drawTriangles(splits[0].data(), 2, pic, false);
  graphics->setBright(255, 255, 255);
  EXPECT_TRUE(near(at(13, 12), Rgba{(3 * 30 * 128) / 255, (3 * 30 * 128) / 255, 99 * 128 / 255, 255}, 1));
}

// A body whose own edge lies a hair inside a tile border (its tiles start at
// x = 19.995, its left edge at 20): the column left of the edge stays empty.
TEST_F(Drawing, ABodyEdgeNearATileBorderKeepsItsPixel) {
  Handle pic = solid("n.png", 8, 8, kRed);
  auto vx = [](float x, float y) { return groundVertex(x, y, 19.995f, 4, 8); };
  const Vertex tl = vx(20, 4), tr = vx(60, 4), br = vx(60, 36), bl = vx(20, 36);
  const Vertex body[6] = {tl, tr, br, tl, br, bl};
  graphics->drawTriangles(body, 2, pic, false);
  for (int y = 5; y < 36; y += 3) {
    EXPECT_TRUE(near(at(19, y), kBlack, 0)) << y;
    EXPECT_TRUE(near(at(20, y), kRed, 0)) << y;
  }
}

// Pieces of a tile are one copy only when they fill it: two triangles that
// overlap inside a tile, with areas adding up to the tile's, leave the rest
// of it empty.
TEST_F(Drawing, OverlappingPiecesAreNotTakenForAWholeTile) {
  Handle pic = solid("o.png", 8, 8, kRed);
  auto vx = [](float x, float y) { return groundVertex(x, y, 16, 16, 8); };
  // The upper-left half of the tile at (16, 16) and a triangle from its top
  // edge down to the middle of its bottom edge.
  Vertex halves[6] = {vx(16, 16), vx(24, 16), vx(16, 24), vx(16, 16), vx(24, 16), vx(20, 24)};
  graphics->drawTriangles(halves, 2, pic, false);
  EXPECT_TRUE(near(at(20, 17), kRed, 0));
  EXPECT_TRUE(near(at(23, 23), kBlack, 0));
}

// Tiles a sloped edge cuts: the pixels covered are SDL's filler's own (drawn
// see-through, the ground goes to the filler whole), and each shows the
// texel a copy of its tile puts there.
TEST_F(Drawing, SlopedTilesCoverTheFillersPixelsWithTheTileCopysTexel) {
  constexpr int kTile = 16;
  Handle pic = graphics->loadPicture(
      makePng("s.png", kTile, kTile, [](int x, int y) { return Rgba{x * 15 + 10, y * 15 + 10, 77, 255}; }));
  ASSERT_NE(pic, kNone);
  struct Case {
    const char* name;
    float left, right, leftTop, rightTop, bottom;  // a ground body with a sloped top
    float originX, originY;                        // where the texture's (0, 0) falls
    SDL_Rect area;                                 // the draw area (w = 0: the screen)
  };
  const Case cases[] = {
      {"shallow, falling", 3.3f, 200.7f, 40.6f, 52.2f, 120.0f, -7.25f, 3.5f, {}},
      {"shallow, rising", 2.0f, 230.0f, 70.0f, 41.0f, 118.0f, 0.0f, 0.0f, {}},
      {"steep, falling", 10.4f, 41.9f, 6.1f, 150.8f, 160.0f, 1.75f, -0.3f, {}},
      {"steep, rising", 20.0f, 47.6f, 140.2f, 8.9f, 160.0f, 100.5f, 9.9f, {}},
      {"sub-pixel everywhere", 5.49f, 177.51f, 33.33f, 60.77f, 99.99f, 0.51f, 0.49f, {}},
      {"off the screen's corner", -30.6f, 140.3f, -12.7f, 30.4f, 90.2f, -3.3f, -5.7f, {}},
      {"steep, across the screen's left edge", -9.7f, 12.6f, 150.3f, -23.2f, 170.0f, -3.3f, 0.6f, {}},
      {"cut by the draw area", 1.5f, 210.5f, 20.5f, 70.5f, 130.5f, 2.25f, 1.75f, {37, 25, 150, 80}},
  };
  auto frame = [&] {
    std::vector<Uint32> px(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    SDL_SetRenderTarget(ctx->renderer, ctx->frame);
    EXPECT_EQ(SDL_RenderReadPixels(ctx->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), kScreenWidth * 4), 0);
    return px;
  };
  for (const Case& c : cases) {
    auto vx = [&](float x, float y) {
      Vertex o;
      o.x = x;
      o.y = y;
      o.u = (x - c.originX) / kTile;
      o.v = (y - c.originY) / kTile;
      return o;
    };
    const Vertex tl = vx(c.left, c.leftTop), tr = vx(c.right, c.rightTop), br = vx(c.right, c.bottom),
                 bl = vx(c.left, c.bottom);
    const Vertex body[6] = {tl, tr, br, tl, br, bl};
    auto draw = [&](bool trans) {
      clear(0, 0, 0);
      if (c.area.w > 0) graphics->setDrawArea(c.area.x, c.area.y, c.area.x + c.area.w, c.area.y + c.area.h);
      graphics->drawTriangles(body, 2, pic, trans);
      graphics->resetDrawArea();
      return frame();
    };
    const std::vector<Uint32> filler = draw(true), spans = draw(false);
    const int gx = static_cast<int>(std::floor(c.originX)), gy = static_cast<int>(std::floor(c.originY));
    // Beyond the body's outline by more than the filler's cut of its
    // vertices to whole pixels (a tile the sloped edge only just cuts must
    // not be copied whole).
    const double ex = c.right - c.left, ey = c.rightTop - c.leftTop, len = std::hypot(ex, ey);
    auto beyond = [&](int x, int y) {
      const double px = x + 0.5, py = y + 0.5, slack = 1.5;
      const double above = (ey * (px - c.left) - ex * (py - c.leftTop)) / len * (ex > 0 ? 1 : -1);
      return px < c.left - slack || px > c.right + slack || py > c.bottom + slack || above > slack;
    };
    int coverage = 0, texel = 0, covered = 0, cut = 0, outside = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 260; ++x) {
        const Uint32 a = filler[y * kScreenWidth + x] & 0xFFFFFF, b = spans[y * kScreenWidth + x] & 0xFFFFFF;
        coverage += (a != 0) != (b != 0);
        if (b == 0) continue;
        ++covered;
        outside += beyond(x, y);
        const int tx = ((x - gx) % kTile + kTile) % kTile, ty = ((y - gy) % kTile + kTile) % kTile;
        const Uint32 want = Uint32(tx * 15 + 10) << 16 | Uint32(ty * 15 + 10) << 8 | 77;
        texel += b != want;
        // Where the filler's own texel differs, the tile was cut (and drawn by span).
        cut += a != b;
      }
    EXPECT_EQ(coverage, 0) << c.name;
    EXPECT_EQ(texel, 0) << c.name;
    EXPECT_EQ(outside, 0) << c.name;
    EXPECT_GT(covered, 1000) << c.name;
    EXPECT_GT(cut, 0) << c.name << ": no tile was cut";
  }
}

// Freed big blocks are kept for the next of their size, but a run of sizes
// none of them fits must not pile them up: what the big blocks hold, in use
// and kept, grows by no more than the largest block asked for.
TEST(SdlMemory, KeptBlocksDoNotPileUpAcrossSizesThatMissThem) {
#if defined(LAKESONG_SANITIZED) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "sanitizer builds leave SDL's blocks to the sanitizer";
#else
  platform::sdl::useOwnMappingsForBigBlocks();
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  const auto before = platform::sdl::bigBlockBytes();
  // Each more than twice the one before: no kept block fits the next.
  const std::size_t sizes[] = {kMiB, 21 * kMiB / 10, 45 * kMiB / 10, 91 * kMiB / 10, 183 * kMiB / 10};
  for (std::size_t n : sizes) {
    void* p = SDL_malloc(n);
    ASSERT_NE(p, nullptr);
    static_cast<unsigned char*>(p)[n - 1] = 1;
    EXPECT_GE(platform::sdl::bigBlockBytes().used, before.used + n);
    SDL_free(p);
  }
  const auto after = platform::sdl::bigBlockBytes();
  EXPECT_EQ(after.used, before.used);
  EXPECT_LE(after.used + after.kept, before.used + before.kept + 20 * kMiB);
  // The size that was freed last comes back from the kept blocks.
  void* again = SDL_malloc(sizes[4]);
  ASSERT_NE(again, nullptr);
  EXPECT_LE(platform::sdl::bigBlockBytes().kept + sizes[4], after.kept);
  SDL_free(again);
#endif
}

// A big draw reaching past the edge of the frame is sampled for its visible
// pixels alone; it must show what the same draw shows inside the frame. A
// whole-pixel shift keeps the sampling phase, so the two are compared pixel
// for pixel: upright ones exactly but for rounding, turned ones but for a
// few edge pixels.
TEST_F(Drawing, BigDrawsPastTheEdgeShowWhatTheyShowInside) {
  // Quadrants of different colours and alpha over a gradient, so that a
  // flip, a turn or a shifted texel shows.
  Handle pic = graphics->loadPicture(makePng("big.png", 32, 32, [](int x, int y) {
    return Rgba{x < 16 ? 250 : 40, y < 16 ? 200 : 30, x * 8, x < 16 && y >= 16 ? 120 : 255};
  }));
  struct Case {
    const char* name;
    bool bilinear;
    bool flipX, flipY;
    double angle;
    int blend;
  };
  const Case cases[] = {
      {"nearest", false, false, false, 0, kBlendNone},
      {"bilinear", true, false, false, 0, kBlendNone},
      {"mirrored", true, true, false, 0, kBlendAlpha},
      {"upside down", false, false, true, 0, kBlendAdd},
      {"turned", false, false, false, 0.5, kBlendNone},
      {"turned bilinear added", true, true, false, -0.7, kBlendAdd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear(20, 30, 40);
    graphics->setSampling(c.bilinear ? Sampling::Bilinear : Sampling::Nearest);
    graphics->setBlend(c.blend, 160);
    // 300 x 300, once at x 700 inside the frame and once at x -150, half out.
    for (float x : {700.0f, -150.0f}) {
      if (c.angle == 0) {
        graphics->drawStretched(c.flipX ? x + 300 : x, c.flipY ? 400 : 100, c.flipX ? x : x + 300,
                                c.flipY ? 100 : 400, pic, true);
      } else {
        graphics->drawRotatedAt(x + 150, 250, 16, 16, c.flipX ? -300 / 32.0 : 300 / 32.0, 300 / 32.0, c.angle,
                                pic, true);
      }
    }
    graphics->setBlend(kBlendNone, 255);
    graphics->setSampling(Sampling::Nearest);
    std::vector<Uint32> frame(1280 * 720);
    SDL_SetRenderTarget(ctx->renderer, ctx->frame);
    ASSERT_EQ(SDL_RenderReadPixels(ctx->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, frame.data(), 1280 * 4), 0);
    // The columns of the half past the edge (x 0..149) against the same
    // columns of the one inside (x 850..999), over the whole height.
    int differing = 0, total = 0;
    for (int y = 0; y < 720; ++y)
      for (int x = 0; x < 150; ++x, ++total) {
        const Uint32 a = frame[static_cast<std::size_t>(y) * 1280 + x];
        const Uint32 b = frame[static_cast<std::size_t>(y) * 1280 + x + 850];
        for (int shift = 0; shift < 24; shift += 8)
          if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > (c.angle == 0 ? 3 : 24)) {
            ++differing;
            break;
          }
      }
    EXPECT_LE(differing, c.angle == 0 ? 0 : total / 100) << differing << " of " << total;
  }
}
