// The recipe shapes added for the menu pictures: paths, ring bands, rounded
// rectangles, text, painting small and enlarging, and noise cut from a
// larger field.
#include <gtest/gtest.h>

#include "AssetReaders.h"
#include "RecipeFixture.h"

using namespace assetgen_test;

namespace {

const char* const kFont = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";

// The box of pixels whose alpha exceeds `least`; all -1 when there is none.
struct Ink {
  int x0 = -1, y0 = -1, x1 = -1, y1 = -1, count = 0;
};
Ink ink(const Image& img, int least = 60) {
  Ink b;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (img.at(x, y)[3] > least) {
        if (b.count++ == 0) b.x0 = b.x1 = x, b.y0 = b.y1 = y;
        b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x), b.y0 = std::min(b.y0, y),
        b.y1 = std::max(b.y1, y);
      }
  return b;
}

}  // namespace

class ShapeTextTest : public RecipeFixture {};

TEST_F(ShapeTextTest, TranslucentPathCoversItsJointsOnce) {
  // Two segments meeting at a right angle: a chain of lines would blend the
  // corner twice and show a darker knot.
  recipe("p.lua", R"(
    picture { path = "p.png", size = {40, 40}, draw = function(c)
      c:polyline{points = {5, 10, 30, 10, 30, 35}, width = 6, color = "#ffffff", alpha = 0.5}
      c:polyline{points = {8, 30}, width = 4, color = "#ff0000"}
    end }
  )");
  ASSERT_EQ(run(), "");
  Image img;
  ASSERT_TRUE(readPng(out("p.png"), img));
  EXPECT_NEAR(img.at(15, 10)[3], 128, 2);  // along a segment
  EXPECT_NEAR(img.at(30, 10)[3], 128, 2);  // the joint: once, not twice
  EXPECT_EQ(img.at(20, 20)[3], 0);         // inside the bend, off the path
  EXPECT_GT(img.at(8, 30)[3], 200);        // a single point is a dot
}

TEST_F(ShapeTextTest, RingBandKeepsToItsRadiiAndAngles) {
  recipe("r.lua", R"(
    picture { path = "r.png", size = {100, 100}, draw = function(c)
      c:ring{x = 50, y = 50, r = 40, width = 10, from = -90, to = 45, color = "#ffffff"}
    end }
    picture { path = "whole.png", size = {100, 100}, draw = function(c)
      c:ring{x = 50, y = 50, r = 40, width = 10, from = 30, to = 390, color = "#ffffff"}
    end }
  )");
  ASSERT_EQ(run(), "");
  Image img;
  ASSERT_TRUE(readPng(out("r.png"), img));
  // -90..45 degrees runs from straight up clockwise to lower right (y grows downward).
  int d = static_cast<int>(35 / std::sqrt(2.0));
  EXPECT_EQ(img.at(50 + d, 50 - d)[3], 255);  // middle of the band, inside the span
  EXPECT_EQ(img.at(85, 50)[3], 255);
  EXPECT_EQ(img.at(50 - d, 50 - d)[3], 0);  // same radius, outside the span
  EXPECT_EQ(img.at(50 - d, 50 + d)[3], 0);
  EXPECT_EQ(img.at(50 + 20, 50 - 20)[3], 0);  // inside the inner radius
  EXPECT_EQ(img.at(50 + 32, 50 - 32)[3], 0);  // beyond the outer radius
  EXPECT_NEAR(img.at(75, 75)[3], 128, 2);     // a pixel centred on the straight end at 45 degrees

  ASSERT_TRUE(readPng(out("whole.png"), img));
  for (auto [x, y] : {std::pair{50 + 35, 50}, {50 - 35, 50}, {50, 50 + 35}, {50, 50 - 35}})
    EXPECT_EQ(img.at(x, y)[3], 255) << x << "," << y;
  EXPECT_EQ(img.at(50, 50)[3], 0);
}

TEST_F(ShapeTextTest, RoundedRectangleFillsAndStrokes) {
  recipe("b.lua", R"(
    picture { path = "fill.png", size = {60, 40}, draw = function(c)
      c:rrect{x = 10, y = 5, w = 40, h = 30, r = 10, color = "#ffffff"}
    end }
    picture { path = "edge.png", size = {60, 40}, draw = function(c)
      c:rrect{x = 10, y = 5, w = 40, h = 30, r = 10, stroke = 3, color = "#ffffff"}
    end }
  )");
  ASSERT_EQ(run(), "");
  Image img;
  ASSERT_TRUE(readPng(out("fill.png"), img));
  EXPECT_EQ(img.at(30, 20)[3], 255);
  EXPECT_EQ(img.at(30, 5)[3], 255);  // straight top edge row
  EXPECT_EQ(img.at(10, 5)[3], 0);    // the rounded-off corner
  EXPECT_EQ(img.at(11, 6)[3], 0);
  EXPECT_EQ(img.at(5, 20)[3], 0);
  ASSERT_TRUE(readPng(out("edge.png"), img));
  EXPECT_EQ(img.at(30, 20)[3], 0);  // hollow
  EXPECT_EQ(img.at(30, 6)[3], 255);
  EXPECT_EQ(img.at(48, 20)[3], 255);
  EXPECT_EQ(img.at(10, 5)[3], 0);
}

TEST_F(ShapeTextTest, TextIsPlacedByItsAlignment) {
  recipe("t.lua", std::string(R"(
    local F = ")") + kFont +
                      R"("
    local widths = {}
    picture { path = "left.png", size = {200, 60}, draw = function(c)
      widths.left = c:text{text = "Lake", font = F, x = 20, y = 30, size = 24, color = "#ffffff"}
    end }
    picture { path = "center.png", size = {200, 60}, draw = function(c)
      c:text{text = "Lake", font = F, x = 100, y = 30, size = 24, align = "center", color = "#ffffff"}
    end }
    picture { path = "right.png", size = {200, 60}, draw = function(c)
      c:text{text = "Lake", font = F, x = 180, y = 30, size = 24, align = "right", color = "#ffffff"}
      assert(c:text{text = "", font = F, x = 0, y = 0, color = "#ffffff"} == 0)
    end }
    picture { path = "bold.png", size = {200, 60}, draw = function(c)
      c:text{text = "Lake", font = F, x = 20, y = 30, size = 24, bold = 3, color = "#ffffff"}
    end }
    picture { path = "kana.png", size = {200, 80}, draw = function(c)
      local w = c:text{text = KANA, font = F, x = 10, y = 4, size = 20, valign = "top", color = "#ffffff"}
      assert(math.abs(w - 80) < 2, "four full-width kana are 80 pixels wide, got " .. w)
    end }
    picture { path = "w.png", size = {4, 4}, draw = function(c)
      assert(widths.left > 30 and widths.left < 80)
    end }
  )");
  // Recipes are UTF-8 while this file's narrow literals are CP932.
  recipe("0.lua", std::string("KANA = \"") + reinterpret_cast<const char*>(u8"みずうみ\\nうみ") + "\"");
  ASSERT_EQ(run(), "");
  Image left, center, right, bold, kana;
  ASSERT_TRUE(readPng(out("left.png"), left));
  ASSERT_TRUE(readPng(out("center.png"), center));
  ASSERT_TRUE(readPng(out("right.png"), right));
  ASSERT_TRUE(readPng(out("bold.png"), bold));
  ASSERT_TRUE(readPng(out("kana.png"), kana));
  Ink l = ink(left), c = ink(center), r = ink(right), b = ink(bold), k = ink(kana);
  ASSERT_GT(l.count, 50);
  EXPECT_NEAR(l.x0, 21, 3);  // the pen starts at x (less the first glyph's side bearing)
  int w = l.x1 - l.x0;
  EXPECT_NEAR(c.x0, 100 - w / 2, 3);
  EXPECT_NEAR(r.x1, 178, 3);
  EXPECT_NEAR((l.y0 + l.y1) / 2, 27, 6);  // around the middle line at y = 30
  EXPECT_EQ(c.y0, l.y0);                  // alignment moves only sideways
  EXPECT_GT(b.count, l.count * 5 / 4);    // emboldened strokes are wider
  EXPECT_GE(k.y0, 4);                     // top-aligned: nothing above y
  EXPECT_GT(k.y1, 30);                    // the second line lies below the first
}

TEST_F(ShapeTextTest, TextFailuresNameTheirCause) {
  recipe("t.lua", R"(
    picture { path = "t.png", size = {20, 20}, draw = function(c)
      c:text{text = "x", font = "no/such/font.ttf", x = 0, y = 0, color = "#ffffff"}
    end }
  )");
  std::string error = run();
  EXPECT_NE(error.find("cannot read the font"), std::string::npos) << error;
  EXPECT_NE(error.find("no/such/font.ttf"), std::string::npos) << error;

  SetUp();
  recipe("t.lua", std::string(R"(
    picture { path = "t.png", size = {20, 20}, draw = function(c)
      c:text{text = "x", font = ")") +
                      kFont + R"(", x = 0, y = 0, align = "middle", color = "#ffffff"}
    end }
  )");
  EXPECT_NE(run().find("'align'"), std::string::npos);
}

TEST_F(ShapeTextTest, UpscaledPictureIsPaintedSmallAndWrittenFull) {
  recipe("u.lua", R"(
    picture { path = "u.png", size = {40, 20}, upscale = 2, draw = function(c, f)
      local w, h = c:size()
      assert(w == 20 and h == 10 and f.width == 20)
      c:clear("#000000")
      c:rect{x = 0, y = 0, w = 10, h = 10, color = "#ffffff"}
    end }
    picture { path = "g.png", frame = {8, 8}, grid = {2, 1}, upscale = 2, draw = function(c, f)
      c:clear(f.index == 0 and "#ff0000" or "#0000ff")
    end }
  )");
  ASSERT_EQ(run(), "");
  Image img;
  ASSERT_TRUE(readPng(out("u.png"), img));
  ASSERT_EQ(img.width, 40);
  ASSERT_EQ(img.height, 20);
  EXPECT_EQ(img.at(5, 10)[0], 255);  // the left half, enlarged
  EXPECT_EQ(img.at(35, 10)[0], 0);
  int mid = img.at(20, 10)[0];  // a soft step where the halves meet
  EXPECT_GT(mid, 0);
  EXPECT_LT(mid, 255);
  ASSERT_TRUE(readPng(out("g.png"), img));
  ASSERT_EQ(img.width, 16);
  EXPECT_EQ(img.at(7, 4)[2], 0);  // frames do not bleed into each other
  EXPECT_EQ(img.at(8, 4)[0], 0);
}

TEST_F(ShapeTextTest, NoiseOffsetCutsFromOneField) {
  recipe("n.lua", R"(
    picture { path = "whole.png", size = {64, 32}, draw = function(c)
      c:noise{scale = 8, octaves = 3, seed = 5, colors = {"#000000", "#ffffff"}}
    end }
    picture { path = "part.png", size = {32, 32}, draw = function(c)
      c:noise{scale = 8, octaves = 3, seed = 5, ox = 24, oy = 0, colors = {"#000000", "#ffffff"}}
    end }
  )");
  ASSERT_EQ(run(), "");
  Image whole, part;
  ASSERT_TRUE(readPng(out("whole.png"), whole));
  ASSERT_TRUE(readPng(out("part.png"), part));
  for (int y = 0; y < 32; y += 3)
    for (int x = 0; x < 32; x += 3) EXPECT_NEAR(part.at(x, y)[0], whole.at(x + 24, y)[0], 1) << x << "," << y;
}
