// The menu's circle and picture-box shapes against the recording platform:
// what they draw, in which blend and draw area, and when they draw nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GuiFixture.h"
#include "services/graphics/Camera.h"
#include "gui/MenuShapes.h"

namespace {

using V = std::vector<std::string>;
using MenuShapesTest = GuiFixture;

V texts(const platform::recording::RecordingPlatform& rp) { return rp.texts(); }

TEST_F(MenuShapesTest, CircleDrawsNothingWithoutRadiusOrPaint) {
  DxImage owner(1.0, 3);
  DrawObj_GUICircle circle(&owner);
  struct Case {
    int radius, lineWidth;
    bool filled;
  };
  const Case cases[] = {{0, 2, true}, {-5, 2, true}, {40, 0, false}, {40, -3, false}};
  for (const Case& c : cases) {
    circle.radius = c.radius;
    circle.lineWidth = c.lineWidth;
    circle.filled = c.filled;
    EXPECT_EQ(circle.draw(), -1) << c.radius << " " << c.lineWidth;
  }
  EXPECT_TRUE(rp->calls().empty());
}

TEST_F(MenuShapesTest, FullCircleFillsAtTheFillAlphaAndRingsInward) {
  DxImage owner(1.0, 1031);
  owner.screenX = 640.5f;
  owner.screenY = 360;
  owner.alpha = 200;
  owner.blendMode = 4;
  DrawObj_GUICircle circle(&owner);
  circle.radius = 50;
  circle.filled = true;
  circle.fillColour = 0x242427;
  circle.fillAlpha = 0.5;
  circle.lineWidth = 2;
  circle.lineColour = 0xA8ABBF;
  circle.clipRight = 899;
  EXPECT_EQ(circle.draw(), 1);
  EXPECT_EQ(texts(*rp), (V{
                            "setDrawArea(0,0,900,721)",
                            "setBlend(4,100)",
                            "drawCircle(640.5,360,50,0x242427,true)",
                            "setBlend(4,200)",
                            "drawArc(640.5,360,50,0,6.28319,2,0xA8ABBF)",
                            "setBlend(0,0)",
                            "setDrawArea(0,0,1280,720)",
                        }));

  // A one-pixel outline is the circle's outline.
  rp->clearCalls();
  circle.filled = false;
  circle.lineWidth = 1;
  EXPECT_EQ(circle.draw(), 1);
  EXPECT_EQ(rp->count("drawArc"), 0);
  EXPECT_EQ(rp->last("drawCircle")->text(), "drawCircle(640.5,360,50,0xA8ABBF,false)");
}

TEST_F(MenuShapesTest, SectorGoesFromTheSmallerAngleWithChord) {
  DxImage owner(1.0, 1201);
  owner.screenX = 100;
  owner.screenY = 200;
  owner.alpha = 255;
  DrawObj_GUICircle circle(&owner);
  circle.radius = 10;
  circle.filled = true;
  circle.fillColour = 0x111111;
  circle.lineWidth = 3;
  circle.lineColour = 0x222222;
  circle.chord = true;
  // Reversed: the sector runs from -90 to 0 degrees.
  circle.startAngle = 0;
  circle.endAngle = -90;
  EXPECT_EQ(circle.draw(), 1);
  EXPECT_EQ(texts(*rp), (V{
                            "setDrawArea(0,0,1281,721)",
                            "setBlend(1,255)",
                            "drawPie(100,200,10,-1.5708,0,0x111111)",
                            "drawTriangle(100,200,100,190,110,200,0x111111,true)",
                            "setBlend(1,255)",
                            "drawArc(100,200,10,-1.5708,0,3,0x222222)",
                            "drawLine(100,190,110,200,0x222222,3)",
                            "setBlend(0,0)",
                            "setDrawArea(0,0,1280,720)",
                        }));

  // Without the chord only the sector and its arc; 0 to 360 in other words
  // (the map page's full sweep from a start angle) is still a sector.
  rp->clearCalls();
  circle.chord = false;
  circle.startAngle = 60;
  circle.endAngle = 420;
  EXPECT_EQ(circle.draw(), 1);
  EXPECT_EQ(rp->count("drawTriangle") + rp->count("drawLine") + rp->count("drawCircle"), 0);
  EXPECT_EQ(rp->last("drawPie")->text(), "drawPie(100,200,10,1.0472,7.33038,0x111111)");
}

TEST_F(MenuShapesTest, ScreenshotBoxOfNoSizeDrawsNothingNotEvenItsOverlay) {
  DxImage owner(1.0, 1264);
  DrawObj_screenShot shot(&owner);
  shot.overlayGraph = rp->loadPicture("image/I/icon/a.png");
  rp->clearCalls();
  const double sizes[][2] = {{0, 100}, {100, 0}, {-4, 100}, {100, -0.5}};
  for (const auto& s : sizes) {
    shot.width = s[0];
    shot.height = s[1];
    EXPECT_EQ(shot.draw(), -1);
  }
  EXPECT_TRUE(rp->calls().empty());
}

TEST_F(MenuShapesTest, ScreenshotLayersInOrderWithTheBoxCutToItself) {
  DxImage owner(1.0, 1264);
  owner.screenX = 640.9f;
  owner.screenY = 360;
  owner.alpha = 200;
  DrawObj_screenShot shot(&owner);
  const int picture = rp->loadPicture("image/UI/ss/skill/a.png");
  const int icon = rp->loadPicture("image/I/icon/a.png");
  rp->clearCalls();
  shot.width = 101;
  shot.height = 60;
  shot.backColour = 0x010203;
  shot.pictureGraph = picture;
  shot.pictureScale = 0.5;
  shot.overlayGraph = icon;
  shot.overlayScale = 0.8;
  shot.overlayOffsetX = 30;
  shot.overlayOffsetY = -20;
  shot.overlayAlpha = 128;
  shot.darkenAlpha = 255;
  shot.edgeShadeX = 2;
  shot.edgeShadeY = 1;
  shot.clipTop = 340;
  EXPECT_EQ(shot.draw(), 1);
  // Box: w 101, h 60; left 640 - 50, top 360 - 30.
  const std::string p = std::to_string(picture), i = std::to_string(icon);
  EXPECT_EQ(texts(*rp), (V{
                            "setDrawArea(590,340,691,390)",
                            "setBlend(1,200)",
                            "drawBox(590,330,691,390,0x010203,true)",
                            "drawRotated(640.9,360,0.5,0," + p + ",false,false)",
                            "setBlend(1,200)",
                            "drawBox(590,330,691,390,0x000000,true)",
                            "setBlend(1,200)",
                            "drawLine(590,330,590,390,0x000000,1)",
                            "drawLine(690,330,690,390,0x000000,1)",
                            "setBlend(1,100)",
                            "drawLine(591,330,591,390,0x000000,1)",
                            "drawLine(689,330,689,390,0x000000,1)",
                            "setBlend(1,200)",
                            "drawLine(590,330,691,330,0x000000,1)",
                            "drawLine(590,389,691,389,0x000000,1)",
                            "setDrawArea(0,340,1281,721)",
                            "setBlend(1,100)",
                            "drawRotated(670.9,340,0.8,0," + i + ",true,false)",
                            "setBlend(0,0)",
                            "setDrawArea(0,0,1280,720)",
                        }));
}

TEST_F(MenuShapesTest, ScreenshotGridPassesThroughItsOffset) {
  DxImage owner(1.0, 1265);
  owner.screenX = 640;
  owner.screenY = 360;
  DrawObj_screenShot shot(&owner);
  shot.width = 300;
  shot.height = 120;
  shot.gridStep = 58;
  shot.gridOffsetX = 640;
  shot.gridOffsetY = -7;
  EXPECT_EQ(shot.draw(), 1);
  std::vector<int> xs, ys;
  for (const auto& c : rp->callsNamed("drawLine")) {
    if (c.args[0] == c.args[2])
      xs.push_back(std::stoi(c.args[0]));
    else
      ys.push_back(std::stoi(c.args[1]));
    EXPECT_EQ(c.args[4], "0xA8ABBF");
  }
  // ceil(300 / 58) + 3 columns from one step before the box: 58 * (490 / 58
  // - 1) + 640 % 58; ceil(120 / 58) + 3 rows with a negative phase.
  ASSERT_EQ(xs.size(), 9u);
  EXPECT_EQ(xs.front(), 58 * 7 + 2);
  EXPECT_NE(std::find(xs.begin(), xs.end(), 640), xs.end());
  ASSERT_EQ(ys.size(), 6u);
  EXPECT_EQ(ys.front(), 58 * 4 - 7);
  EXPECT_NE(std::find(ys.begin(), ys.end(), 58 * 7 - 7), ys.end());
}

TEST_F(MenuShapesTest, ScreenshotBoxScalesByTheOwnersZoom) {
  // A screen-space owner's depth, else the camera's zoom.
  DxImage owner(2.0, 1265);
  owner.screenX = 100;
  owner.screenY = 100;
  DrawObj_screenShot shot(&owner);
  shot.width = 10.6;
  shot.height = 5;
  shot.draw();
  EXPECT_EQ(rp->last("drawBox")->text(), "drawBox(90,95,111,105,0x000000,true)");
  rp->clearCalls();
  owner.screenSpace = false;
  Camera::getInstance()->setZoom(0.5);
  shot.draw();
  EXPECT_EQ(rp->last("drawBox")->text(), "drawBox(98,99,103,101,0x000000,true)");
}

}  // namespace
