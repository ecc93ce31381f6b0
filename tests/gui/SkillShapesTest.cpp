// The skill page's shapes (and the menu's central box) against the recording
// platform.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GuiFixture.h"
#include "gui/SkillShapes.h"

namespace {

using V = std::vector<std::string>;
using SkillShapesTest = GuiFixture;

TEST_F(SkillShapesTest, BoxDrawsNothingWithoutSizeOrPaint) {
  DxImage owner(1.0, 1200);
  DrawObj_GUIBox box(&owner);
  struct Case {
    double w, h;
    int lineWidth;
    bool filled;
  };
  const Case cases[] = {{0, 10, 1, true}, {10, 0, 1, true}, {-3, 10, 1, true}, {10, 10, 0, false}};
  for (const Case& c : cases) {
    box.width = c.w;
    box.height = c.h;
    box.lineWidth = c.lineWidth;
    box.filled = c.filled;
    EXPECT_EQ(box.draw(), -1);
  }
  EXPECT_TRUE(rp->calls().empty());
}

TEST_F(SkillShapesTest, BoxFillsAtTheFillAlphaAndOutlinesByWidth) {
  DxImage owner(1.0, 1200);
  owner.screenX = 640;
  owner.screenY = 360.7f;
  owner.alpha = 255;
  DrawObj_GUIBox box(&owner);
  box.width = 308.9;
  box.height = 336;
  box.filled = true;
  box.fillColour = 0x242427;
  box.fillAlpha = 0.7;
  box.lineWidth = 1;
  box.lineColour = 0xA8ABBF;
  box.clipLeft = 472;
  box.clipRight = 807;
  EXPECT_EQ(box.draw(), 1);
  EXPECT_EQ(rp->texts(), (V{
                             "setDrawArea(472,0,808,721)",
                             "setBlend(1,178)",
                             "drawBox(486,192,794,528,0x242427,true)",
                             "setBlend(1,255)",
                             "drawBox(486,192,794,528,0xA8ABBF,false)",
                             "setBlend(0,0)",
                             "setDrawArea(0,0,1280,720)",
                         }));

  // Thicker outlines are four lines round the box.
  rp->clearCalls();
  box.filled = false;
  box.lineWidth = 3;
  EXPECT_EQ(box.draw(), 1);
  V lines;
  for (const auto& c : rp->callsNamed("drawLine")) lines.push_back(c.text());
  EXPECT_EQ(lines, (V{
                       "drawLine(486,192,794,192,0xA8ABBF,3)",
                       "drawLine(794,192,794,528,0xA8ABBF,3)",
                       "drawLine(794,528,486,528,0xA8ABBF,3)",
                       "drawLine(486,528,486,192,0xA8ABBF,3)",
                   }));
  EXPECT_EQ(rp->count("drawBox"), 0);
}

TEST_F(SkillShapesTest, RoundedRectangleLimitsItsCornersToHalfTheShorterSide) {
  DxImage owner(1.0, 1270);
  owner.screenX = 100;
  owner.screenY = 50;
  DrawObj_kadomaruRect rect(&owner);
  rect.width = 40;
  rect.height = 20;
  rect.cornerRadius = 50;
  rect.filled = true;
  rect.fillColour = 0x010101;
  EXPECT_EQ(rect.draw(), 1);
  V pies;
  for (const auto& c : rp->callsNamed("drawPie")) pies.push_back(c.text());
  EXPECT_EQ(pies, (V{
                      "drawPie(90,50,10,-3.14159,-1.5708,0x010101)",
                      "drawPie(110,50,10,-1.5708,0,0x010101)",
                      "drawPie(109,49,10,0,1.5708,0x010101)",
                      "drawPie(90,50,10,1.5708,3.14159,0x010101)",
                  }));
  EXPECT_EQ(rp->count("drawArc") + rp->count("drawLine"), 0);
}

TEST_F(SkillShapesTest, RoundedRectangleBandsEdgesAndCentre) {
  DxImage owner(1.0, 1357);
  owner.screenX = 200;
  owner.screenY = 100;
  owner.alpha = 200;
  DrawObj_kadomaruRect rect(&owner);
  rect.width = 60;
  rect.height = 40;
  rect.cornerRadius = 8;
  rect.filled = true;
  rect.fillColour = 0x0A0B0C;
  rect.fillAlpha = 0.5;
  rect.lineWidth = 2;
  rect.lineColour = 0xFFFFFF;
  EXPECT_EQ(rect.draw(), 1);
  V shapes;
  for (const auto& c : rp->calls())
    if (c.name == "drawBox" || c.name == "drawLine" || (c.name == "setBlend" && c.text() != "setBlend(0,0)"))
      shapes.push_back(c.text());
  // Corners first (a fill and an arc each), then the bottom, top, right and
  // left sides, then the centre box.
  const V sides(shapes.end() - 18, shapes.end());
  EXPECT_EQ(sides, (V{
                       "setBlend(1,100)", "drawBox(222,120,178,112,0x0A0B0C,true)",
                       "setBlend(1,200)", "drawLine(222,120,178,120,0xFFFFFF,2)",
                       "setBlend(1,100)", "drawBox(178,80,222,88,0x0A0B0C,true)",
                       "setBlend(1,200)", "drawLine(178,80,222,80,0xFFFFFF,2)",
                       "setBlend(1,100)", "drawBox(230,112,222,88,0x0A0B0C,true)",
                       "setBlend(1,200)", "drawLine(230,112,230,88,0xFFFFFF,2)",
                       "setBlend(1,100)", "drawBox(170,88,178,112,0x0A0B0C,true)",
                       "setBlend(1,200)", "drawLine(170,88,170,112,0xFFFFFF,2)",
                       "setBlend(1,100)", "drawBox(178,88,222,112,0x0A0B0C,true)",
                   }));
  EXPECT_EQ(rp->count("drawArc"), 4);
  EXPECT_EQ(rp->callsNamed("drawArc")[2].text(), "drawArc(221,111,8,0,1.5708,2,0xFFFFFF)");
}

TEST_F(SkillShapesTest, GaugeDrawsItsArcInStepsWithTheChosenColour) {
  DxImage owner(1.0, 1275);
  owner.screenX = 300;
  owner.screenY = 200;
  owner.alpha = 200;
  DrawObj_circleRainbowGage gauge(&owner);
  for (int i = 0; i < 5; ++i) gauge.colours[i] = {10 * i, 20, 30, 255};
  gauge.radius = 10;  // ceil(13) steps
  gauge.lineWidth = 4;
  gauge.colourPosition = 2.7;
  gauge.startAngle = 0;
  gauge.endAngle = 130;
  EXPECT_EQ(gauge.draw(), 1);
  const auto arcs = rp->callsNamed("drawArc");
  ASSERT_EQ(arcs.size(), 13u);
  EXPECT_EQ(arcs.front().text(), "drawArc(300,200,10,0,0.174533,4,0x14141E)");
  EXPECT_EQ(arcs.back().args[4], "2.26893");
  EXPECT_EQ(rp->callsNamed("setBlend").front().text(), "setBlend(1,200)");

  // Positions outside the list take its nearest entry; entry 5 was never
  // set and stays transparent.
  struct Case {
    double position;
    std::string colour;
    std::string blend;
  };
  const Case cases[] = {{-1, "0x00141E", "setBlend(1,200)"},
                        {5, "0x000000", "setBlend(1,0)"},
                        {99, "0x000000", "setBlend(1,0)"}};
  for (const Case& c : cases) {
    rp->clearCalls();
    gauge.colourPosition = c.position;
    EXPECT_EQ(gauge.draw(), 1);
    EXPECT_EQ(rp->last("drawArc")->args[6], c.colour) << c.position;
    EXPECT_EQ(rp->callsNamed("setBlend").front().text(), c.blend) << c.position;
  }

  // Equal angles: every step is empty; too small a radius or no width: nothing.
  rp->clearCalls();
  gauge.colourPosition = 1;
  gauge.endAngle = 0;
  EXPECT_EQ(gauge.draw(), 1);
  for (const auto& a : rp->callsNamed("drawArc")) EXPECT_EQ(a.args[3], a.args[4]);
  rp->clearCalls();
  gauge.radius = 2;
  EXPECT_EQ(gauge.draw(), -1);
  gauge.radius = 30;
  gauge.lineWidth = 0;
  EXPECT_EQ(gauge.draw(), -1);
  // A count raised past the list does not read beyond it.
  gauge.lineWidth = 1;
  gauge.colourCount = 50;
  gauge.colourPosition = 40;
  EXPECT_EQ(gauge.draw(), 1);
  EXPECT_EQ(rp->last("drawArc")->args[6], "0x000000");
}

TEST_F(SkillShapesTest, IconIsStretchedAndGlows) {
  DxImage owner(1.0, 1349);
  owner.screenX = 20.5f;
  owner.screenY = 30;
  owner.alpha = 100;
  DrawObj_listSkillIcon icon(&owner);
  icon.width = 40;
  icon.height = 40;
  EXPECT_EQ(icon.draw(), -1);  // no picture
  icon.picture = rp->loadPicture("image/I/icon/a.png");
  rp->clearCalls();
  icon.glowPhase = 10;  // a quarter period: cos = 0
  EXPECT_EQ(icon.draw(), 1);
  const std::string p = std::to_string(icon.picture);
  EXPECT_EQ(rp->texts(), (V{
                             "setDrawArea(0,0,1281,721)",
                             "setBlend(1,100)",
                             "drawStretched(20.5,30,60,70," + p + ",true)",
                             "setBlend(2,33)",
                             "drawStretched(20.5,30,60,70," + p + ",true)",
                             "setBlend(0,0)",
                             "setDrawArea(0,0,1280,720)",
                         }));
  rp->clearCalls();
  icon.glowPhase = 20;  // half a period: cos = -1
  icon.draw();
  EXPECT_EQ(rp->callsNamed("setBlend")[1].text(), "setBlend(2,3)");
  rp->clearCalls();
  icon.glowPhase = -1;
  icon.draw();
  EXPECT_EQ(rp->count("drawStretched"), 1);
}

TEST_F(SkillShapesTest, DashesRunFromOnePeriodBeforeTheStart) {
  DxImage owner(1.0, 1356);
  owner.screenX = 100;
  owner.screenY = 100;
  DrawObj_dottedLine line(&owner);
  line.colour = 0xFFFFFF;
  line.lineWidth = 2;
  line.dashLength = 10;
  line.endX = 150;
  line.endY = 100;
  EXPECT_EQ(line.draw(), 1);
  V dashes;
  for (const auto& c : rp->callsNamed("drawLine")) dashes.push_back(c.text());
  // The first dash, one period before the start, is cut away entirely.
  EXPECT_EQ(dashes, (V{
                        "drawLine(100,100,110,100,0xFFFFFF,2)",
                        "drawLine(120,100,130,100,0xFFFFFF,2)",
                        "drawLine(140,100,150,100,0xFFFFFF,2)",
                    }));

  // A quarter period of phase moves the dashes toward the start by 5.
  rp->clearCalls();
  line.phase = 0.25;
  line.draw();
  EXPECT_EQ(rp->callsNamed("drawLine").front().text(), "drawLine(100,100,105,100,0xFFFFFF,2)");
  EXPECT_EQ(rp->callsNamed("drawLine")[1].text(), "drawLine(115,100,125,100,0xFFFFFF,2)");

  // No length, or dashes of no length: nothing (and no endless stepping).
  for (double dash : {10.0, 0.0, -3.0}) {
    rp->clearCalls();
    line.dashLength = dash;
    if (dash == 10.0) line.endX = 100;
    EXPECT_EQ(line.draw(), -1) << dash;
    EXPECT_EQ(rp->count("drawLine"), 0);
  }
}

TEST_F(SkillShapesTest, LightBallTableContinuesOneSharedSequence) {
  DxImage owner(1.0, 1390);
  // Reference: the generator written out from its published form.
  std::uint32_t x = 123456789, y = 362436069, z = 521288629, w = 88675123;
  auto step = [&] {
    std::uint32_t t = x ^ (x << 11);
    x = y, y = z, z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
  };
  // Other tests of this program may have drawn bursts already: catch the
  // reference up with the first table.
  DrawObj_lightBallFlower first(&owner, 7);
  std::uint32_t a = 0, b = 0;
  for (int guard = 0; guard < 1000000; ++guard) {
    step();
    a = step() / 10;
    if (a == first.values[0]) break;
  }
  ASSERT_EQ(a, first.values[0]);
  for (int i = 1; i < DrawObj_lightBallFlower::kBalls; ++i) {
    step();
    b = step() / 10;
    ASSERT_EQ(b, first.values[i]) << i;
  }
  // The next burst and a refill go on where the previous table ended.
  DrawObj_lightBallFlower second(&owner, 7);
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < DrawObj_lightBallFlower::kBalls; ++i) {
      step();
      ASSERT_EQ(second.values[i], step() / 10) << round << " " << i;
    }
    if (round == 0) second.refill();
  }
  EXPECT_NE(first.values, second.values);
}

TEST_F(SkillShapesTest, LightBallsFollowTheirTable) {
  DxImage owner(1.0, 1390);
  owner.screenX = 600;
  owner.screenY = 300;
  owner.blendMode = 2;
  owner.alpha = 180;
  DrawObj_lightBallFlower flower(&owner, rp->loadPicture("image/UI/menu/ball.png"));
  EXPECT_EQ(flower.draw(), -1);  // no balls
  for (int i = 0; i < DrawObj_lightBallFlower::kBalls; ++i) flower.values[i] = 1000003u * (i + 1);
  flower.count = 300;  // more than the table: the table's 127
  flower.spreadWidth = 100;
  flower.spreadHeight = 50;
  flower.minDistance = 10;
  flower.maxDistance = 30;
  flower.minScale = 0.5;
  flower.maxScale = 1.5;
  flower.minAngle = 0.1;
  flower.maxAngle = 0.9;
  rp->clearCalls();
  EXPECT_EQ(flower.draw(), 1);
  const auto balls = rp->callsNamed("drawRotated");
  ASSERT_EQ(balls.size(), 127u);
  // Ball 1: v = 2000006 / 2.
  const std::uint32_t v = 1000003;
  const double bx = ((v % 937) / 937.0 - 0.5) * 100 + 600, by = ((v % 1131) / 1131.0 - 0.5) * 50 + 300;
  const double th = std::atan2(by - 300, bx - 600), d = (v % 378) / 378.0 * 20 + 10;
  const double k = (v % 1087) / 1087.0;
  char want[160];
  std::snprintf(want, sizeof want, "drawRotated(%g,%g,%g,%g,%s,false,false)",
                static_cast<double>(static_cast<float>(bx + d * std::cos(th))),
                static_cast<double>(static_cast<float>(by + d * std::sin(th))), 1.0 * k + 0.5, 0.8 * k + 0.1,
                balls[1].args[4].c_str());
  EXPECT_EQ(balls[1].text(), want);
  // Even balls turn the other way.
  EXPECT_EQ(balls[0].args[3][0], '-');
  const auto brights = rp->callsNamed("setBright");
  ASSERT_EQ(brights.size(), 128u);
  EXPECT_EQ(brights[1].text(), "setBright(" + std::to_string(int(200 - (v % 133) / 133.0 * 40)) + "," +
                                   std::to_string(int((v % 153) / 153.0 * 155 + 100)) + "," +
                                   std::to_string(int((v % 801) / 801.0 * 155 + 100)) + ")");
  EXPECT_EQ(brights.back().text(), "setBright(255,255,255)");
  EXPECT_EQ(rp->callsNamed("setBlend").front().text(), "setBlend(2,180)");
}

}  // namespace
