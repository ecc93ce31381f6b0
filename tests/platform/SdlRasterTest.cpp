// The rasteriser on its own, on small pictures and frames in memory: what
// each of its steps makes of a draw, worked out by hand from the rules it
// follows (SdlAsSdlDrawsTest holds its pixels to SDL's own on big draws).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/sdl/SdlBlend.h"
#include "platform/sdl/SdlRaster.h"

using namespace platform;
using namespace platform::sdl;

namespace {

using Pixels = std::vector<Uint32>;

constexpr Uint32 A = 0xFF102030u, B = 0xFF405060u, C = 0xFF708090u, D = 0xFFA0B0C0u;
constexpr Uint32 kInk = 0xFF000000u, kPaper = 0xFFFFFFFFu;

// A picture of w x h texels given row by row.
struct Picture {
  int w, h;
  Pixels texels;
};

// The draw of all of `pic` stretched to `dst`, of which the target pixels
// `part` are sampled into a buffer of their own.
SampledDraw sampledInto(const Picture& pic, SDL_FRect dst, SDL_Rect part, Pixels& out) {
  out.assign(static_cast<std::size_t>(part.w * part.h), 0xDEADBEEFu);
  SampledDraw d;
  d.pixels = pic.texels.data();
  d.pitch = pic.w * 4;
  d.from = SDL_Rect{0, 0, pic.w, pic.h};
  d.dst = dst;
  d.centre = SDL_FPoint{dst.w / 2, dst.h / 2};
  d.part = part;
  d.out = out.data();
  d.outPitch = part.w * 4;
  return d;
}

std::string hex(const Pixels& p, int w) {
  std::string s;
  char buf[12];
  for (std::size_t i = 0; i < p.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%08X", p[i]);
    s += buf;
    s += (i + 1) % static_cast<std::size_t>(w) == 0 ? "\n" : " ";
  }
  return s;
}

// Sampling into a buffer of its own: which texel (or mix of texels) each
// pixel of the part shows, and clear pixels where the picture does not
// reach.
TEST(RasteriserSample, EachPixelShowsTheTexelItsCentreFallsOn) {
  const Picture square{2, 2, {A, B, C, D}};
  struct Case {
    const char* what;
    Picture pic;
    SDL_FRect dst;
    SDL_Rect part;
    int flip;
    bool linear;
    double angle;
    Pixels want;
  };
  const Case cases[] = {
      {"doubled",
       square,
       {0, 0, 4, 4},
       {0, 0, 4, 4},
       SDL_FLIP_NONE,
       false,
       0,
       {A, A, B, B, A, A, B, B, C, C, D, D, C, C, D, D}},
      {"flipped both ways",
       square,
       {0, 0, 2, 2},
       {0, 0, 2, 2},
       SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL,
       false,
       0,
       {D, C, B, A}},
      {"flipped left-right only",
       square,
       {0, 0, 2, 2},
       {0, 0, 2, 2},
       SDL_FLIP_HORIZONTAL,
       false,
       0,
       {B, A, D, C}},
      // Off the picture the pixels are clear; the part may start before the
      // draw and end after it.
      {"part around the draw",
       square,
       {1, 1, 2, 2},
       {0, 0, 4, 3},
       SDL_FLIP_NONE,
       false,
       0,
       {0, 0, 0, 0, 0, A, B, 0, 0, C, D, 0}},
      {"part inside the draw", square, {-2, -2, 8, 8}, {1, 1, 2, 1}, SDL_FLIP_NONE, false, 0, {A, B}},
      // Two texels over three pixels: the middle pixel's centre falls on
      // the border, which goes to the texel before it, as SDL steps it.
      {"border on a centre",
       Picture{2, 1, {A, B}},
       {0, 0, 3, 1},
       {0, 0, 3, 1},
       SDL_FLIP_NONE,
       false,
       0,
       {A, A, B}},
      // Bilinear: the texels at and after each centre, mixed by its place
      // between their centres, kept inside the picture at its edges.
      {"bilinear across",
       Picture{2, 1, {kInk, kPaper}},
       {0, 0, 4, 1},
       {0, 0, 4, 1},
       SDL_FLIP_NONE,
       true,
       0,
       {kInk, 0xFF3F3F3Fu, 0xFFBFBFBFu, kPaper}},
      {"bilinear down",
       Picture{1, 2, {kInk, kPaper}},
       {0, 0, 1, 4},
       {0, 0, 1, 4},
       SDL_FLIP_NONE,
       true,
       0,
       {kInk, 0xFF3F3F3Fu, 0xFFBFBFBFu, kPaper}},
      {"bilinear flipped",
       Picture{2, 1, {kInk, kPaper}},
       {0, 0, 4, 1},
       {0, 0, 4, 1},
       SDL_FLIP_HORIZONTAL,
       true,
       0,
       {kPaper, 0xFFBFBFBFu, 0xFF3F3F3Fu, kInk}},
      {"bilinear down, flipped",
       Picture{1, 2, {kInk, kPaper}},
       {0, 0, 1, 4},
       {0, 0, 1, 4},
       SDL_FLIP_VERTICAL,
       true,
       0,
       {kPaper, 0xFFBFBFBFu, 0xFF3F3F3Fu, kInk}},
      {"bilinear part around",
       Picture{2, 1, {kInk, kPaper}},
       {1, 0, 4, 1},
       {0, 0, 6, 1},
       SDL_FLIP_NONE,
       true,
       0,
       {0, kInk, 0xFF3F3F3Fu, 0xFFBFBFBFu, kPaper, 0}},
      // Turned a quarter clockwise about its middle: the left column comes
      // to the top, bottom first.
      {"turned a quarter", square, {0, 0, 2, 2}, {0, 0, 2, 2}, SDL_FLIP_NONE, false, 90, {C, A, D, B}},
      {"turned a quarter, doubled",
       square,
       {0, 0, 4, 4},
       {0, 0, 4, 4},
       SDL_FLIP_NONE,
       false,
       90,
       {C, C, A, A, C, C, A, A, D, D, B, B, D, D, B, B}},
      {"turned half, flipped left-right",
       square,
       {0, 0, 2, 2},
       {0, 0, 2, 2},
       SDL_FLIP_HORIZONTAL,
       false,
       180,
       {C, D, A, B}},
      // A turned draw leaves clear what its turned rectangle does not cover.
      {"turned, part around",
       square,
       {1, 1, 2, 2},
       {0, 0, 4, 4},
       SDL_FLIP_NONE,
       false,
       90,
       {0, 0, 0, 0, 0, C, A, 0, 0, D, B, 0, 0, 0, 0, 0}},
      {"turned half, bilinear",
       Picture{2, 1, {kInk, kPaper}},
       {0, 0, 4, 1},
       {0, 0, 4, 1},
       SDL_FLIP_NONE,
       true,
       180,
       {kPaper, 0xFFBFBFBFu, 0xFF3F3F3Fu, kInk}},
  };
  Rasteriser r;
  for (const Case& c : cases) {
    Pixels out;
    SampledDraw d = sampledInto(c.pic, c.dst, c.part, out);
    d.flip = c.flip;
    d.linear = c.linear;
    d.angleDeg = c.angle;
    r.sample(d);
    EXPECT_EQ(hex(out, c.part.w), hex(c.want, c.part.w)) << c.what;
  }
}

// Into the frame each sampled row is blitted where the part lies, as the
// draw's blit would blit that row; nothing outside the part changes, and
// the clear samples change nothing.
TEST(RasteriserSample, IntoTheFrameEachRowIsBlittedAsTheBlitWould) {
  const Picture square{2, 2, {0x80FF0000u, 0xFF00FF00u, 0x400000FFu, 0xFFFFFFFFu}};
  constexpr int kW = 8, kH = 7;
  const SDL_Rect part{1, 1, 6, 5};
  struct Case {
    const char* what;
    SDL_FRect dst;
    bool linear;
    double angle;
    SdlBlit blit;
  };
  const Case cases[] = {
      {"nearest, blended", {2, 1, 4, 4}, false, 0, SdlBlit{}},
      // Added and modulated: the generic blit, whose row is made ready once
      // for the frame rows that show the same picture row.
      {"nearest, added", {2, 1, 4, 4}, false, 0, SdlBlit{SDL_BLENDMODE_ADD, 200, 255, 128, 255}},
      {"nearest, blended with modulation", {0, 0, 8, 8}, false, 0, SdlBlit{SDL_BLENDMODE_BLEND, 128}},
      {"bilinear, added", {2, 1, 4, 4}, true, 0, SdlBlit{SDL_BLENDMODE_ADD, 90}},
      {"turned, blended", {2, 1, 4, 4}, false, 30, SdlBlit{}},
  };
  Rasteriser r;
  for (const Case& c : cases) {
    Pixels rows;
    SampledDraw d = sampledInto(square, c.dst, part, rows);
    d.linear = c.linear;
    d.angleDeg = c.angle;
    r.sample(d);

    Pixels frame(kW * kH), want(kW * kH);
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = want[i] = 0xFF000000u | (0x010203u * Uint32(i));
    for (int y = 0; y < part.h; ++y)
      blitPixels(c.blit, rows.data() + y * part.w, want.data() + (part.y + y) * kW + part.x,
                 static_cast<std::size_t>(part.w));
    SampledDraw into = d;
    into.out = nullptr;
    into.frame = frame.data();
    into.stride = kW;
    into.blit = c.blit;
    r.sample(into);
    EXPECT_EQ(hex(frame, kW), hex(want, kW)) << c.what;
  }
}

// Turned pictures drawn as SDL turns them with nearest sampling: whole
// quarters move the pixels to their turned places; the frame changes only
// inside the clip, and a draw beyond SDL's fixed-point range is refused with
// nothing drawn.
TEST(RasteriserTurn, QuartersMoveThePixelsAndTheClipHolds) {
  const Picture pic{2, 2, {A, B, C, D}};
  constexpr int kW = 6, kH = 6;
  struct Case {
    const char* what;
    double angle;
    int flip;
    SDL_Rect clip;
    std::vector<std::pair<int, Uint32>> drawn;  // frame index, pixel
  };
  const Case cases[] = {
      {"a quarter", 90, SDL_FLIP_NONE, {0, 0, kW, kH}, {{14, C}, {15, A}, {20, D}, {21, B}}},
      {"half", 180, SDL_FLIP_NONE, {0, 0, kW, kH}, {{14, D}, {15, C}, {20, B}, {21, A}}},
      {"three quarters", 270, SDL_FLIP_NONE, {0, 0, kW, kH}, {{14, B}, {15, D}, {20, A}, {21, C}}},
      {"a quarter, flipped", 90, SDL_FLIP_HORIZONTAL, {0, 0, kW, kH}, {{14, D}, {15, B}, {20, C}, {21, A}}},
      {"half, clipped to its left column", 180, SDL_FLIP_NONE, {0, 0, 3, kH}, {{14, D}, {20, B}}},
  };
  Rasteriser r;
  for (const Case& c : cases) {
    Pixels frame(kW * kH, 0xFF111111u), want = frame;
    for (auto [at, px] : c.drawn) want[static_cast<std::size_t>(at)] = px;
    TurnedDraw d;
    d.pixels = pic.texels.data();
    d.pitch = pic.w * 4;
    d.from = SDL_Rect{0, 0, 2, 2};
    d.at = SDL_Rect{2, 2, 2, 2};
    d.angleDeg = c.angle;
    d.centre = SDL_FPoint{1, 1};
    d.flip = c.flip;
    d.clip = c.clip;
    d.frame = frame.data();
    d.stride = kW;
    ASSERT_TRUE(r.turnAsSdl(d)) << c.what;
    EXPECT_EQ(hex(frame, kW), hex(want, kW)) << c.what;
  }

  // Stretched to twice its size and added: each texel, made ready for the
  // generic blit once, lands on four pixels.
  {
    Pixels frame(kW * kH, 0xFF203040u), want = frame;
    const SdlBlit add{SDL_BLENDMODE_ADD, 160};
    const Uint32 turned[16] = {C, C, A, A, C, C, A, A, D, D, B, B, D, D, B, B};
    for (int k = 0; k < 16; ++k)
      blitPixels(add, &turned[k], &want[static_cast<std::size_t>((1 + k / 4) * kW + 1 + k % 4)], 1);
    TurnedDraw d;
    d.pixels = pic.texels.data();
    d.pitch = pic.w * 4;
    d.from = SDL_Rect{0, 0, 2, 2};
    d.at = SDL_Rect{1, 1, 4, 4};
    d.angleDeg = 90;
    d.centre = SDL_FPoint{2, 2};
    d.clip = SDL_Rect{0, 0, kW, kH};
    d.frame = frame.data();
    d.stride = kW;
    d.blit = add;
    ASSERT_TRUE(r.turnAsSdl(d));
    EXPECT_EQ(hex(frame, kW), hex(want, kW));
  }

  Pixels frame(kW * kH, 0xFF111111u);
  const Pixels before = frame;
  TurnedDraw far;
  far.pixels = pic.texels.data();
  far.pitch = pic.w * 4;
  far.from = SDL_Rect{0, 0, 2, 2};
  far.at = SDL_Rect{0, 0, 40000, 40000};
  far.angleDeg = 30;
  far.centre = SDL_FPoint{20000, 20000};
  far.clip = SDL_Rect{0, 0, kW, kH};
  far.frame = frame.data();
  far.stride = kW;
  EXPECT_FALSE(r.turnAsSdl(far));
  EXPECT_EQ(frame, before);
}

// One-colour triangles: a pixel is covered when its centre is inside, or
// on a top or left edge; a triangle with no area covers nothing; the rows
// are written or blended where covered and nowhere else.
TEST(RasteriserTriangles, CoveredRowsFollowTheTopLeftRule) {
  auto vertex = [](float x, float y) {
    return SDL_Vertex{SDL_FPoint{x, y}, SDL_Color{255, 255, 255, 255}, {}};
  };
  Rasteriser r;
  // Its long edge runs through the centres of (3, 0), (2, 1), (1, 2) and
  // (0, 3): neither a top nor a left edge, so they stay out.
  const SDL_Vertex corner[3] = {vertex(0, 0), vertex(4, 0), vertex(0, 4)};
  ASSERT_EQ(r.coverTriangles(corner, 3, SDL_Rect{0, 0, 8, 8}), FillerTriangle::Cover::Spans);
  const std::vector<SDL_Rect>& rows = r.coveredRows();
  ASSERT_EQ(rows.size(), 3u);
  const SDL_Rect want[] = {{0, 0, 3, 1}, {0, 1, 2, 1}, {0, 2, 1, 1}};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(rows[static_cast<std::size_t>(k)].x, want[k].x) << k;
    EXPECT_EQ(rows[static_cast<std::size_t>(k)].y, want[k].y) << k;
    EXPECT_EQ(rows[static_cast<std::size_t>(k)].w, want[k].w) << k;
    EXPECT_EQ(rows[static_cast<std::size_t>(k)].h, want[k].h) << k;
  }

  // The rows set up are read once, by one of the draws below.
  constexpr int kW = 5;
  Pixels frame(kW * 5, 0xFF000000u);
  ASSERT_EQ(r.coverTriangles(corner, 3, SDL_Rect{0, 0, 8, 8}), FillerTriangle::Cover::Spans);
  r.fillCovered(frame.data(), kW, 0xFFFFFFFFu);
  // The square's other half shares the long edge: every pixel of the 4 x 4
  // square is covered once between the two.
  const SDL_Vertex square[6] = {vertex(0, 0), vertex(4, 0), vertex(0, 4),
                                vertex(4, 0), vertex(4, 4), vertex(0, 4)};
  ASSERT_EQ(r.coverTriangles(square, 6, SDL_Rect{0, 0, kW, 5}), FillerTriangle::Cover::Spans);
  Pixels both(kW * 5, 0xFF000000u);
  r.blendCovered(SdlBlit{SDL_BLENDMODE_ADD, 255, 255, 255, 255}, 0xFF101010u, both.data(), kW);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < kW; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * kW + x);
      EXPECT_EQ(frame[i], x + y < 3 ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
      EXPECT_EQ(both[i], x < 4 && y < 4 ? 0xFF101010u : 0xFF000000u) << x << "," << y;
    }

  // Into a clear layer: triangles that do not meet go in one batch, one
  // that meets a pixel of the batch drawn starts the next; each batch is
  // handed on with its box, then cleared from the layer.
  struct Batch {
    SDL_Rect box;
    int lit;
  };
  const auto batches = [&](const std::vector<SDL_Vertex>& v) {
    constexpr int kLayer = 16;
    Pixels layer(kLayer * kLayer, 0);
    std::vector<Batch> got;
    EXPECT_EQ(r.coverTriangles(v.data(), static_cast<int>(v.size()), SDL_Rect{0, 0, kLayer, kLayer}),
              FillerTriangle::Cover::Spans);
    EXPECT_TRUE(r.layerCovered(
        0xFF336699u, layer.data(), kLayer * 4, [&](const SDL_Rect& box, void*& pixels, int& pitch) {
          EXPECT_EQ(pixels, layer.data());
          EXPECT_EQ(pitch, kLayer * 4);
          got.push_back(Batch{box, static_cast<int>(std::count(layer.begin(), layer.end(), 0xFF336699u))});
          return true;
        }));
    EXPECT_EQ(std::count(layer.begin(), layer.end(), 0u), kLayer * kLayer);
    return got;
  };
  const std::vector<Batch> apart =
      batches({vertex(0, 0), vertex(4, 0), vertex(0, 4), vertex(10, 0), vertex(14, 0), vertex(10, 4)});
  ASSERT_EQ(apart.size(), 1u);
  EXPECT_EQ(apart[0].box.x, 0);
  EXPECT_EQ(apart[0].box.y, 0);
  EXPECT_EQ(apart[0].box.w, 13);
  EXPECT_EQ(apart[0].box.h, 3);
  EXPECT_EQ(apart[0].lit, 12);
  const std::vector<Batch> meeting =
      batches({vertex(0, 0), vertex(4, 0), vertex(0, 4), vertex(0, 0), vertex(4, 0), vertex(4, 4)});
  ASSERT_EQ(meeting.size(), 2u);
  // Below the long edge and above it, the edge's own centres with the
  // second, whose left edge it is.
  EXPECT_EQ(meeting[0].lit, 6);
  EXPECT_EQ(meeting[1].lit, 10);

  const SDL_Vertex flat[3] = {vertex(0, 0), vertex(4, 0), vertex(8, 0)};
  EXPECT_EQ(r.coverTriangles(flat, 3, SDL_Rect{0, 0, 8, 8}), FillerTriangle::Cover::Nothing);
  EXPECT_TRUE(r.coveredRows().empty());
  const SDL_Vertex outside[3] = {vertex(20, 20), vertex(24, 20), vertex(20, 24)};
  EXPECT_EQ(r.coverTriangles(outside, 3, SDL_Rect{0, 0, 8, 8}), FillerTriangle::Cover::Nothing);
}

// A repeated texture cut along its tile borders: whole tiles and upright
// parts of tiles become plain copies of the picture's part they show,
// pieces wholly off the area are left out, and a mapping that is not an
// upright copy goes to the filler as triangles.
TEST(RasteriserTiles, RepeatsAreCutIntoCopiesOfTheirTiles) {
  auto quad = [](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
    auto at = [](float x, float y, float u, float v) {
      Vertex p;
      p.x = x;
      p.y = y;
      p.u = u;
      p.v = v;
      return p;
    };
    return std::vector<Vertex>{at(x0, y0, u0, v0), at(x1, y0, u1, v0), at(x1, y1, u1, v1),
                               at(x0, y0, u0, v0), at(x1, y1, u1, v1), at(x0, y1, u0, v1)};
  };
  auto rectsOf = [](std::vector<TileRect>& rects) {
    std::vector<std::string> s;
    for (const TileRect& t : rects)
      s.push_back(std::to_string(t.dst.x) + "," + std::to_string(t.dst.y) + " " + std::to_string(t.dst.w) +
                  "x" + std::to_string(t.dst.h) + " from " + std::to_string(t.src.x) + "," +
                  std::to_string(t.src.y) + " " + std::to_string(t.src.w) + "x" + std::to_string(t.src.h));
    std::sort(s.begin(), s.end());
    return s;
  };
  Rasteriser r;
  struct Case {
    const char* what;
    std::vector<Vertex> v;
    SDL_Rect area;
    std::vector<std::string> rects;
  };
  const Case cases[] = {
      {"two by two tiles",
       quad(0, 0, 64, 64, 0, 0, 2, 2),
       {0, 0, 64, 64},
       {"0,0 32x32 from 0,0 0x0", "0,32 32x32 from 0,0 0x0", "32,0 32x32 from 0,0 0x0",
        "32,32 32x32 from 0,0 0x0"}},
      // Half a tile in: the right half of one copy, then the left half of
      // the next.
      {"half a tile in",
       quad(0, 0, 32, 32, 0.5f, 0, 1.5f, 1),
       {0, 0, 32, 32},
       {"0,0 16x32 from 16,0 16x32", "16,0 16x32 from 0,0 16x32"}},
      {"the second piece off the area",
       quad(0, 0, 32, 32, 0.5f, 0, 1.5f, 1),
       {0, 0, 12, 32},
       {"0,0 16x32 from 16,0 16x32"}},
  };
  // What is left for the filler covers nothing (the triangles may touch a
  // tile they do not enter at a corner).
  const auto leftArea = [&r] {
    double area = 0;
    const std::vector<SDL_Vertex>& v = r.cutVertices();
    for (std::size_t k = 0; k + 2 < v.size(); k += 3)
      area += std::fabs((v[k + 1].position.x - v[k].position.x) * (v[k + 2].position.y - v[k].position.y) -
                        (v[k + 2].position.x - v[k].position.x) * (v[k + 1].position.y - v[k].position.y));
    return area;
  };
  for (const Case& c : cases) {
    r.cutTiles(c.v.data(), 2, 32, 32, c.area, Brightness{});
    EXPECT_EQ(rectsOf(r.cutRects()), c.rects) << c.what;
    EXPECT_EQ(leftArea(), 0.0) << c.what;
  }

  // Mirrored copies are no upright copies: triangles for the filler, cut at
  // the tile border, and no tile corners to draw them as spans from.
  const std::vector<Vertex> mirrored = quad(0, 0, 32, 32, 1.5f, 0, 0.5f, 1);
  r.cutTiles(mirrored.data(), 2, 32, 32, SDL_Rect{0, 0, 32, 32}, Brightness{});
  EXPECT_TRUE(r.cutRects().empty());
  ASSERT_FALSE(r.cutVertices().empty());
  EXPECT_EQ(r.cutVertices().size() % 3, 0u);
  for (const SDL_Vertex& v : r.cutVertices()) {
    EXPECT_GE(v.tex_coord.x, 0.0f);
    EXPECT_LE(v.tex_coord.x, 1.0f);
  }
  EXPECT_EQ(r.cutOrigins(), nullptr);
}

// Triangles that show their tile as a plain translation become runs of rows
// of the frame, each with the texel its first pixel shows; a span past its
// tile cannot be drawn so.
TEST(RasteriserTiles, TranslatedTrianglesBecomeRunsOfTheirTile) {
  auto vertex = [](float x, float y) {
    return SDL_Vertex{SDL_FPoint{x, y}, SDL_Color{255, 255, 255, 255}, {}};
  };
  Rasteriser r;
  // A 4 x 4 square, its tile's corner at (2, 3), as two triangles.
  const SDL_Vertex square[6] = {vertex(2, 3), vertex(6, 3), vertex(6, 7),
                                vertex(2, 3), vertex(6, 7), vertex(2, 7)};
  const SDL_Point corners[2] = {{2, 3}, {2, 3}};
  ASSERT_TRUE(r.tileSpans(square, 6, corners, SDL_Rect{0, 0, 16, 16}, 4, 4));
  ASSERT_EQ(r.tileRuns().size(), 1u);
  const SpanRun& run = r.tileRuns()[0];
  EXPECT_EQ(run.dst.x, 2);
  EXPECT_EQ(run.dst.y, 3);
  EXPECT_EQ(run.dst.w, 4);
  EXPECT_EQ(run.dst.h, 4);
  EXPECT_EQ(run.sx, 0);
  EXPECT_EQ(run.sy, 0);

  // Clipped to the lower right: the runs start inside the tile.
  ASSERT_TRUE(r.tileSpans(square, 6, corners, SDL_Rect{3, 5, 16, 16}, 4, 4));
  ASSERT_EQ(r.tileRuns().size(), 1u);
  EXPECT_EQ(r.tileRuns()[0].dst.x, 3);
  EXPECT_EQ(r.tileRuns()[0].dst.y, 5);
  EXPECT_EQ(r.tileRuns()[0].sx, 1);
  EXPECT_EQ(r.tileRuns()[0].sy, 2);

  // A tile of 3 x 3 under a 4 x 4 square: its spans reach past the tile.
  EXPECT_FALSE(r.tileSpans(square, 6, corners, SDL_Rect{0, 0, 16, 16}, 3, 3));
}

}  // namespace
