#include <gtest/gtest.h>

#include "AssetReaders.h"
#include "RecipeFixture.h"

using namespace assetgen_test;

namespace {

void expectRgba(const Image& img, int x, int y, int r, int g, int b, int a) {
  const uint8_t* p = img.at(x, y);
  EXPECT_NEAR(p[0], r, 1) << "at " << x << "," << y;
  EXPECT_NEAR(p[1], g, 1) << "at " << x << "," << y;
  EXPECT_NEAR(p[2], b, 1) << "at " << x << "," << y;
  EXPECT_NEAR(p[3], a, 1) << "at " << x << "," << y;
}

}  // namespace

class PictureTest : public RecipeFixture {};

TEST_F(PictureTest, PngKeepsSizeColoursAndAlpha) {
  recipe("a.lua", R"(
    picture { path = "image/a.png", size = {5, 4}, draw = function(c)
      c:clear("#102030")
      c:rect{x = 1, y = 1, w = 2, h = 2, color = "#ff000080"}
      c:rect{x = 4, y = 0, w = 1, h = 1, color = {0, 0, 0, 0}}
    end }
    picture { path = "image/hole.png", size = {3, 3}, draw = function(c)
      c:clear{color = {255, 255, 255, 0}}
      c:rect{x = 1, y = 1, w = 1, h = 1, color = {0, 255, 0}, alpha = 0.5}
    end }
  )");
  ASSERT_EQ(run(), "");
  Image img;
  ASSERT_TRUE(readPng(out("image/a.png"), img));
  EXPECT_EQ(img.width, 5);
  EXPECT_EQ(img.height, 4);
  expectRgba(img, 0, 0, 0x10, 0x20, 0x30, 255);
  expectRgba(img, 1, 1, 136, 16, 24, 255);  // half red over the background
  expectRgba(img, 2, 2, 136, 16, 24, 255);
  expectRgba(img, 3, 3, 0x10, 0x20, 0x30, 255);
  expectRgba(img, 3, 1, 0x10, 0x20, 0x30, 255);  // the rectangle stops at its edge
  expectRgba(img, 4, 0, 0x10, 0x20, 0x30, 255);  // a transparent colour changes nothing

  ASSERT_TRUE(readPng(out("image/hole.png"), img));
  EXPECT_EQ(img.at(0, 0)[3], 0);
  expectRgba(img, 1, 1, 0, 255, 0, 128);  // straight alpha: the colour is not darkened
}

TEST_F(PictureTest, GridSheetDrawsEachFrameInsideItsCell) {
  // Each frame floods far beyond its cell; only its own cell may change.
  recipe("sheet.lua", R"(
    picture { path = "image/sheet.png", frame = {16, 8}, grid = {3, 2}, draw = function(c, f)
      local w, h = c:size()
      assert(w == 16 and h == 8 and f.width == 16 and f.cols == 3 and f.rows == 2)
      assert(f.index == f.row * 3 + f.col and f.t == f.col / 3)
      c:rect{x = -100, y = -100, w = 1000, h = 1000, color = {f.index * 40, f.col * 100, f.row * 200}}
      c:rect{x = 0, y = 0, w = 1, h = 1, color = "#ffffff"}
    end }
  )");
  ASSERT_EQ(run(), "");
  Image img;
  ASSERT_TRUE(readPng(out("image/sheet.png"), img));
  ASSERT_EQ(img.width, 48);
  ASSERT_EQ(img.height, 16);
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 3; ++col) {
      int index = row * 3 + col;
      expectRgba(img, col * 16, row * 8, 255, 255, 255, 255);  // frame-local origin
      expectRgba(img, col * 16 + 15, row * 8 + 7, index * 40, col * 100, row * 200, 255);
      expectRgba(img, col * 16 + 1, row * 8 + 1, index * 40, col * 100, row * 200, 255);
    }
}

TEST_F(PictureTest, ShapesCoverTheirAreaWithSoftEdges) {
  recipe("shapes.lua", R"(
    picture { path = "s.png", size = {40, 20}, draw = function(c)
      c:clear("#000000")
      c:gradient{x0 = 0, y0 = 0, x1 = 40, y1 = 0, colors = {"#ff000000", "#ff0000ff"}}
      c:circle{x = 10, y = 10, r = 6, color = "#ffffff"}
      c:polygon{points = {24, 4, 36, 4, 36, 16}, color = "#ffffff"}
    end }
  )");
  ASSERT_EQ(run(), "");
  Image img;
  ASSERT_TRUE(readPng(out("s.png"), img));
  EXPECT_EQ(img.at(10, 10)[1], 255);  // circle centre
  EXPECT_EQ(img.at(10, 1)[1], 0);     // outside the circle
  uint8_t rim = img.at(14, 14)[1];    // a rim pixel is partly covered
  EXPECT_GT(rim, 20);
  EXPECT_LT(rim, 235);
  EXPECT_GT(img.at(34, 6)[1], 60);    // inside the triangle
  EXPECT_EQ(img.at(26, 14)[1], 0);    // outside it, below the diagonal
  EXPECT_LT(img.at(0, 10)[0], 10);    // the gradient starts clear...
  EXPECT_GT(img.at(39, 10)[0], 245);  // ...and ends in full red
}

TEST_F(PictureTest, TiledNoiseWrapsAcrossTheEdges) {
  recipe("tile.lua", R"(
    picture { path = "t.png", size = {64, 32}, draw = function(c)
      c:noise{scale = 16, octaves = 3, tile = true, seed = 7, colors = {"#000000", "#ffffff"}}
    end }
  )");
  ASSERT_EQ(run(), "");
  Image img;
  ASSERT_TRUE(readPng(out("t.png"), img));
  // A seamless tile steps across its own edge as gently as across its inside.
  auto step = [&](int x0, int y0, int x1, int y1) { return std::abs(img.at(x0, y0)[0] - img.at(x1, y1)[0]); };
  int edge = 0, inside = 0;
  for (int y = 0; y < 32; ++y) edge += step(63, y, 0, y), inside += step(31, y, 32, y);
  for (int x = 0; x < 64; ++x) edge += step(x, 31, x, 0), inside += step(x, 15, x, 16);
  EXPECT_LT(edge, inside * 2 + 96);
  int lo = 255, hi = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x)
      lo = std::min<int>(lo, img.at(x, y)[0]), hi = std::max<int>(hi, img.at(x, y)[0]);
  EXPECT_GT(hi - lo, 80);  // it is noise, not a flat colour
}

TEST_F(PictureTest, JpegDecodesAtItsSize) {
  recipe("bg.lua", R"(
    picture { path = "image/bg.jpg", size = {40, 24}, quality = 95, draw = function(c)
      c:clear("#3366cc")
    end }
  )");
  ASSERT_EQ(run(), "");
  Image img;
  ASSERT_TRUE(readJpeg(out("image/bg.jpg"), img));
  EXPECT_EQ(img.width, 40);
  EXPECT_EQ(img.height, 24);
  const uint8_t* p = img.at(20, 12);
  EXPECT_NEAR(p[0], 0x33, 6);
  EXPECT_NEAR(p[1], 0x66, 6);
  EXPECT_NEAR(p[2], 0xcc, 6);
}

TEST_F(PictureTest, SameRecipeGivesSameBytes) {
  // math.random is seeded from the output path, so a rebuild changes nothing.
  recipe("r.lua", R"(
    picture { path = "r.png", size = {16, 16}, draw = function(c)
      for i = 1, 5 do c:circle{x = math.random(0, 16), y = math.random() * 16, r = 3, color = "#ffffff"} end
      c:wash{x = 8, y = 8, rx = 6, color = "#88aacc"}
    end }
  )");
  ASSERT_EQ(run(), "");
  auto first = readBytes(out("r.png"));
  ASSERT_EQ(run(), "");
  EXPECT_EQ(readBytes(out("r.png")), first);
}

// Recipes are UTF-8; the game spells its file names in CP932 (the narrow
// literals here are CP932 too), and a name CP932 cannot hold is refused.
TEST_F(PictureTest, NamesAreWrittenInTheGamesSpelling) {
  const std::string utf8Name = reinterpret_cast<const char*>(u8"image/木の枝.png");
  recipe("a.lua", "picture { path = \"" + utf8Name + "\", size = {1, 1}, draw = function(c) c:clear(\"#ffffff\") end }");
  ASSERT_EQ(run(), "");
  EXPECT_TRUE(std::filesystem::exists(out("image/木の枝.png")));
  EXPECT_FALSE(std::filesystem::exists(out(utf8Name)));

  SetUp();
  recipe("b.lua", std::string("picture { path = \"") + reinterpret_cast<const char*>(u8"image/\U0001F600.png") +
                      "\", size = {1, 1}, draw = function(c) end }");
  EXPECT_NE(run().find("cannot hold"), std::string::npos);
}
