// Ground lines and grounds: kinds, crossing, defaults, the lengthening of
// open chains, solidity, chain ends, points at x and the strips.
#include <cmath>

#include "support/MapFixture.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "data/records/ImageRecords.h"
#include "services/graphics/Camera.h"
#include "services/graphics/PolygonImage.h"

namespace maptest {
namespace {

class GroundLineTest : public MapTest {};

std::shared_ptr<GroundLine> line(double x1, double y1, double x2, double y2) {
  auto l = std::make_shared<GroundLine>();
  l->begin = Coordinates(x1, y1);
  l->direction = Coordinates(x2 - x1, y2 - y1);
  return l;
}

TEST_F(GroundLineTest, KindFollowsTheAngle) {
  struct Case {
    double degrees;
    int kind;
  } cases[] = {{0, GroundLine::FLOOR},     {89.9, GroundLine::FLOOR},  {-89.9, GroundLine::FLOOR},
               {90, GroundLine::WALL},     {-90, GroundLine::WALL},    {90.1, GroundLine::CEILING},
               {180, GroundLine::CEILING}, {-120, GroundLine::CEILING}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    const double r = c.degrees * M_PI / 180;
    // Exact axis directions, so that 90 is exactly 90.
    Coordinates d = c.degrees == 90    ? Coordinates(0, 100)
                    : c.degrees == -90 ? Coordinates(0, -100)
                                       : Coordinates(100 * std::cos(r), 100 * std::sin(r));
    auto l = line(0, 0, d.x, d.y);
    EXPECT_EQ(l->getKind(), c.kind);
    EXPECT_EQ(l->isFloor(), c.kind == GroundLine::FLOOR);
  }
}

TEST_F(GroundLineTest, CrossedOnlyFromTheOpenSideIntoTheSolidSide) {
  auto floor = line(0, 0, 100, 0);
  EXPECT_TRUE(floor->isCross(50, 10, 50, -10));     // down onto it from above
  EXPECT_FALSE(floor->isCross(50, -10, 50, 10));    // up through it from below
  EXPECT_FALSE(floor->isCross(10, 0, 90, 0));       // lying along it
  EXPECT_FALSE(floor->isCross(150, 10, 150, -10));  // beside it
  EXPECT_FALSE(floor->isCross(50, 10, 50, 1));      // stopping short
  floor->isHitActive = false;
  EXPECT_FALSE(floor->isCross(50, 10, 50, -10));
  EXPECT_FALSE(line(5, 5, 5, 5)->isCross(0, 10, 10, 0));
  // A ceiling (running left) is crossed from below.
  auto ceiling = line(100, 50, 0, 50);
  EXPECT_TRUE(ceiling->isCross(50, 40, 50, 60));
  EXPECT_FALSE(ceiling->isCross(50, 60, 50, 40));
}

TEST_F(GroundLineTest, SentinelCoefficientsTakeTheDefaults) {
  makeHub();
  struct Case {
    double stored, bound;
  } cases[] = {{-1111, 0.25}, {-1110.5, 0.25}, {-1111.9, 0.25}, {-1112, -1112}, {3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    GroundData g;
    g.lines.push_back(lineData(0, 0, 100, 0));
    g.lines.back().bound = c.stored;
    Ground ground(g);
    EXPECT_EQ(ground.lines.front()->bound, c.bound);
    EXPECT_EQ(ground.lines.front()->slip, 0.9);
    EXPECT_EQ(ground.lines.front()->slipAngle, 50.0);
  }
}

TEST_F(GroundLineTest, OpenGroundsReachFivePastTheirEnds) {
  makeHub();
  Ground single(groundData({{0, 0}, {100, 0}}, false));
  ASSERT_EQ(single.lines.size(), 1u);
  EXPECT_EQ(single.lines.front()->begin, Coordinates(-5, 0));
  EXPECT_EQ(single.lines.front()->getEnd(), Coordinates(105, 0));

  // The first line's backward step is truncated (3, 4 of 5 * (0.6, 0.8));
  // the last line's forward step is not.
  Ground chain(groundData({{0, 0}, {60, 80}, {160, 80}, {220, 0}}, false));
  ASSERT_EQ(chain.lines.size(), 3u);
  EXPECT_EQ(chain.lines.front()->begin, Coordinates(-3, -4));
  EXPECT_EQ(chain.lines.front()->getEnd(), Coordinates(60, 80));
  EXPECT_NEAR(chain.lines.back()->getEnd().x, 223, 1e-9);
  EXPECT_NEAR(chain.lines.back()->getEnd().y, -4, 1e-9);
  EXPECT_TRUE(chain.lines.front()->getPrevLine().expired());
  EXPECT_TRUE(chain.lines.back()->getNextLine().expired());
  auto middle = *std::next(chain.lines.begin());
  EXPECT_EQ(middle->getPrevLine().lock(), chain.lines.front());
  EXPECT_EQ(middle->getNextLine().lock(), chain.lines.back());
}

TEST_F(GroundLineTest, OnlyAClockwiseClosedOutlineIsSolidAndFilled) {
  makeHub();
  ImageData& tex = SolidDataFacade::getInstance()->tables().imageData["image/C/g/"]["plank.png"];
  tex.directory = "image/C/g/";
  tex.fileName = "plank.png";
  tex.totalNum = tex.xSplit = tex.ySplit = 1;
  tex.xSize = tex.ySize = 64;
  tex.frames.assign(1, HandleAndDrawFrame{});

  GroundData cw = groundData({{0, 0}, {0, 100}, {100, 100}, {100, 0}}, true);
  cw.imageName = "plank.png";
  Ground solid(cw);
  EXPECT_TRUE(solid.isSolid);
  ASSERT_TRUE(solid.polygonImage);
  EXPECT_EQ(solid.polygonImage->getLayer(), 2012);
  // Closed: the ends are linked round.
  EXPECT_EQ(solid.lines.front()->getPrevLine().lock(), solid.lines.back());
  EXPECT_EQ(solid.lines.back()->getNextLine().lock(), solid.lines.front());

  GroundData ccw = groundData({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true);
  ccw.imageName = "plank.png";
  Ground hollow(ccw);
  EXPECT_FALSE(hollow.isSolid);
  EXPECT_FALSE(hollow.polygonImage);

  // A texture the table lacks: still solid, no polygon, no crash.
  cw.imageName = "missing.png";
  takeLog();
  Ground bare(cw);
  EXPECT_TRUE(bare.isSolid);
  EXPECT_FALSE(bare.polygonImage);
  EXPECT_FALSE(takeLog().empty());
}

TEST_F(GroundLineTest, PointsAtXAndChainEndsFollowTheFloors) {
  makeHub();
  // Floors (0,0)-(100,0)-(200,100), then a wall up, then a floor again.
  Ground g(groundData({{0, 0}, {100, 0}, {200, 100}, {200, 200}, {300, 200}}, false));
  auto first = g.lines.front();
  auto second = *std::next(g.lines.begin());
  EXPECT_EQ(first->getGroundPointAtX(50), Coordinates(50, 0));
  EXPECT_NEAR(first->getGroundPointAtX(150).y, 50, 1e-9);
  // Beyond the wall no floor is reached.
  EXPECT_EQ(first->getGroundPointAtX(250).x, GroundLine::kUnset);
  EXPECT_EQ(second->getGroundPointAtX(-2), Coordinates(-2, 0));
  // Exactly at a junction beyond the line, neither neighbour holds x.
  Ground three(groundData({{0, 0}, {100, 0}, {200, 0}, {300, 0}}, false));
  EXPECT_EQ(three.lines.front()->getGroundPointAtX(200).y, GroundLine::kUnset);

  EXPECT_EQ(second->getChainBegin(), Coordinates(-5, 0));
  EXPECT_EQ(first->getChainEnd(), Coordinates(200, 100));
  auto wall = *std::next(g.lines.begin(), 2);
  EXPECT_EQ(wall->getChainEnd().x, GroundLine::kUnset);
}

TEST_F(GroundLineTest, FlowRunsAlongTheLine) {
  auto l = line(0, 0, 30, 40);
  l->autoFlowSpeed = 5;
  EXPECT_NEAR(l->getFlowVelocity().x, 3, 1e-12);
  EXPECT_NEAR(l->getFlowVelocity().y, 4, 1e-12);
  EXPECT_EQ(line(1, 1, 1, 1)->getFlowVelocity(), Coordinates());
}

TEST_F(GroundLineTest, StripsTileAlongTheLineAndNeverSpin) {
  makeHub();
  auto& floors = SolidDataFacade::getInstance()->tables().floorImageData;
  floors["grass"] = FloorImageData{"grass.png", 32};
  floors["flat"] = FloorImageData{"flat.png", 0};
  rp->setPictureSize("image/C/g/grass.png", 40, 20);
  rp->setPictureSize("image/C/g/flat.png", 24, 20);
  Camera::getInstance()->setPosition(640, 360);

  // Shorter than half a tile: the first tile still draws, centred half a
  // tile (20) from the begin.
  GroundLine shortLine(Coordinates(100, 100), Coordinates(10, 0), false, {"grass"}, {}, {}, "", -1, true, 0,
                       0, 0, nullptr, nullptr, 0);
  rp->clearCalls();
  shortLine.getStripImage()->draw();
  auto draws = rp->callsNamed("drawRotated");
  ASSERT_GE(draws.size(), 1u);
  EXPECT_EQ(draws.front().args[0], "120");
  EXPECT_EQ(shortLine.getStripImage()->getLayer(), 2200);

  // An interval of 0 walks by the tile's width, reported once.
  takeLog();
  GroundLine flat(Coordinates(0, 100), Coordinates(240, 0), false, {"flat", "nothing"}, {}, {}, "", 7, true,
                  0, 0, 0, nullptr, nullptr, 0);
  auto lines = takeLog();
  EXPECT_EQ(lines.size(), 2u);  // the interval, the missing name
  EXPECT_EQ(floors["flat"].interval, 24);
  rp->clearCalls();
  flat.getStripImage()->draw();
  EXPECT_EQ(rp->callsNamed("drawRotated").size(), 240u / 24u + 1);  // the last one ends at the end
  EXPECT_EQ(flat.getStripImage()->getLayer(), 7);

  // No tiles: nothing drawn.
  GroundLine wall(Coordinates(0, 0), Coordinates(0, 100), false, {}, {}, {"none"}, "", -1, true, 0, 0, 0,
                  nullptr, nullptr, 0);
  rp->clearCalls();
  wall.getStripImage()->draw();
  EXPECT_EQ(rp->count("drawRotated"), 0);
  EXPECT_EQ(wall.getStripImage()->getLayer(), 2210);
}

}  // namespace
}  // namespace maptest
