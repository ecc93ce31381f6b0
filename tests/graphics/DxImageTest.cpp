#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "TextFixture.h"
#include "services/graphics/Camera.h"
#include "services/graphics/DxImage.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kRed = 0xFF0000;

class DxImageTest : public TextFixture {
 protected:
  std::vector<std::string> texts(const std::string& name) {
    std::vector<std::string> out;
    for (const auto& c : rec->callsNamed(name)) out.push_back(c.text());
    return out;
  }
};

TEST_F(DxImageTest, ArcPiecesOfPiPixelsWithTheRestInTheLastPiece) {
  drawArc(100, 100, 10, 0.0, 1.0, 1.0, kRed);
  auto lines = texts("drawLine");
  // step pi/10: three whole steps and the piece from 3 pi / 10 to 1.0
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "drawLine(110,100,109,103,0xFF0000,1)");
  EXPECT_EQ(lines[3], "drawLine(105,108,105,108,0xFF0000,1)");
  EXPECT_EQ(rec->count("drawTriangle"), 0);
}

TEST_F(DxImageTest, ThickArcIsABandOfTrianglesFromRadiusMinusToPlusThickness) {
  drawArc(100, 100, 10, 0.0, 1.0, 2.0, kRed);
  auto tris = texts("drawTriangle");
  ASSERT_EQ(tris.size(), 8u);
  // outer 12, inner 8: (outer a, outer b, inner b) and (outer a, inner a, inner b)
  EXPECT_EQ(tris[0], "drawTriangle(112,100,111,103,107,102,0xFF0000,true)");
  EXPECT_EQ(tris[1], "drawTriangle(112,100,108,100,107,102,0xFF0000,true)");
  EXPECT_EQ(rec->count("drawLine"), 0);
}

TEST_F(DxImageTest, ArcDrawsNothingWithoutThicknessRadiusOrSweep) {
  drawArc(100, 100, 10, 0.0, 1.0, 0.0, kRed);
  drawArc(100, 100, 0, 0.0, 1.0, 1.0, kRed);
  drawArc(100, 100, 10, 1.0, 1.0, 1.0, kRed);
  drawArc(100, 100, 10, 0.0, INFINITY, 1.0, kRed);
  drawArc(100, 100, 10, NAN, 1.0, 1.0, kRed);
  EXPECT_TRUE(rec->calls().empty());
  drawRing(0, 0, 20, 1.0, kRed);
  EXPECT_EQ(rec->count("drawLine"), 41);  // 2 pi / (pi / 20) = 40 steps and the rest
}

TEST_F(DxImageTest, PieSlicesOfTwelveDegreesAtMostOneTurn) {
  drawPie(200, 200, 100, 0.0, 30.0 * kPi / 180.0, kRed);
  auto tris = texts("drawTriangle");
  ASSERT_EQ(tris.size(), 3u);
  EXPECT_EQ(tris[0], "drawTriangle(200,200,300,200,297,220,0xFF0000,true)");
  EXPECT_EQ(tris[1], "drawTriangle(200,200,297,220,291,240,0xFF0000,true)");

  rec->clearCalls();
  drawPie(200, 200, 100, 0.0, 7.0, kRed);
  auto full = rec->callsNamed("drawTriangle");
  ASSERT_EQ(full.size(), 30u);
  EXPECT_EQ(full.back().args[4], "300");  // ends back at angle 0

  rec->clearCalls();
  drawArcFan(200, 200, 10, 20, 100, 0.0, 0.1, kRed);
  EXPECT_EQ(texts("drawTriangle"),
            (std::vector<std::string>{"drawTriangle(10,20,300,200,299,209,0xFF0000,true)"}));
}

TEST_F(DxImageTest, DrawObjectScalesByDepthOnTheScreenAndByZoomInTheWorld) {
  auto img = std::make_shared<DxImage>(2.0, 5);
  img->screenX = 640.7f;
  img->screenY = 360.0f;
  EXPECT_EQ(img->drawShapes(), -1);
  EXPECT_TRUE(rec->calls().empty());

  img->setDrawObj(std::make_shared<ArcDrawObj>(img.get(), 10.0, 0.25, 0.0, 90.0, kRed));
  img->clipX1 = 5;
  img->alpha = 100;
  EXPECT_EQ(img->drawShapes(), 1);
  auto calls = rec->texts();
  ASSERT_GE(calls.size(), 5u);
  EXPECT_EQ(calls[0], "setDrawArea(5,0,1280,720)");
  EXPECT_EQ(calls[1], "setBlend(1,100)");
  EXPECT_EQ(calls[2], "drawLine(660,360,659,363,0xFF0000,1)");  // radius 20 around (640, 360)
  EXPECT_EQ(calls[calls.size() - 2], "setBlend(0,255)");
  EXPECT_EQ(calls.back(), "resetDrawArea()");

  rec->clearCalls();
  img->screenSpace = false;
  Camera::getInstance()->setZoom(3.0);
  EXPECT_EQ(img->drawShapes(), 1);
  ASSERT_GE(rec->count("drawLine"), 1) << ::testing::PrintToString(rec->texts());
  EXPECT_EQ(rec->callsNamed("drawLine")[0].args[0], "670");  // radius 30

  rec->clearCalls();
  img->screenX = -31.0f;  // (10 + 0.25) x 3 short of the left edge
  EXPECT_EQ(img->drawShapes(), -1);
  EXPECT_EQ(rec->count("drawLine"), 0);
}

TEST_F(DxImageTest, RectangleIsAQuadWithYUpOffsets) {
  auto img = std::make_shared<DxImage>(1.0, 5);
  img->screenX = 100;
  img->screenY = 100;
  img->setDrawObj(std::make_shared<RectDrawObj>(img.get(), -10.0f, 10.0f, 10.0f, -10.0f, kRed));
  EXPECT_EQ(img->drawShapes(), 1);
  EXPECT_EQ(texts("drawTriangle"), (std::vector<std::string>{
                                       "drawTriangle(90,90,90,110,110,110,0xFF0000,true)",
                                       "drawTriangle(90,90,110,90,110,110,0xFF0000,true)",
                                   }));
  img->screenX = -20;
  EXPECT_EQ(img->drawShapes(), -1);
}

}  // namespace
