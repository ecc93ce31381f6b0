// The plain movement states and the mover step: gravity and friction, landing,
// junctions, walls, ceilings, wedge tips and the state changes.
#include <climits>
#include <cmath>

#include "support/MapFixture.h"
#include "support/MoverInside.h"
#include "game/world/actors/MoverVisitor.h"
#include "data/SolidDataFacade.h"

namespace maptest {
namespace {

class MoverStepTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    makeHub();
  }
  // A line of a chain built by hand (no lengthening).
  static std::shared_ptr<GroundLine> bare(double x1, double y1, double x2, double y2, double slipAngle = 50) {
    auto l = std::make_shared<GroundLine>();
    l->begin = Coordinates(x1, y1);
    l->direction = Coordinates(x2 - x1, y2 - y1);
    l->slipAngle = slipAngle;
    return l;
  }
  static void link(const std::shared_ptr<GroundLine>& a, const std::shared_ptr<GroundLine>& b) {
    a->nextLine = b;
    b->prevLine = a;
  }
  // A body standing on `on` at x, running with velocity v.
  std::shared_ptr<Mover> runner(const std::shared_ptr<GroundLine>& on, double x, Coordinates v) {
    auto m = body(x, on->getGroundPointAtX(static_cast<int>(x)).y + 26);
    m->motion().setGroundLine(on);
    m->changeVisitor(MoverVisitor::RUN);
    m->motion().moveWith(v);
    m->motion().throwWith(v);
    return m;
  }
  static Coordinates dirAt(double degrees) {
    const double r = degrees * M_PI / 180;
    return Coordinates(100 * std::cos(r), 100 * std::sin(r));
  }
};

TEST_F(MoverStepTest, FallsUnderGravityAndFrictionThenLandsOneAboveTheFloor) {
  addGround(groundData({{0, 100}, {1000, 100}}, false));
  auto m = body(500, 300);
  EXPECT_EQ(m->getVisitor()->getName(), "Jump");
  m->stepFree();
  EXPECT_DOUBLE_EQ(m->physics().vel.y, -kGravity + kAirCof * kGravity / 20);
  stepBody(*m, 100);
  EXPECT_DOUBLE_EQ(m->physics().pos.y, 126);  // feet at 101
  EXPECT_EQ(m->getVisitor()->getName(), "Run");
  EXPECT_FALSE(m->motion().isInAir());
  stepBody(*m, 20);
  EXPECT_DOUBLE_EQ(m->physics().pos.y, 126);
  EXPECT_DOUBLE_EQ(m->physics().pos.x, 500);
}

TEST_F(MoverStepTest, LandingKeepsTheMotionAlongTheLineUnlessItSlips) {
  // A gentle slope keeps the velocity projected onto it.
  auto gentle = addGround(groundData({{0, 100}, {1000, 100 + 1000 * std::tan(20 * M_PI / 180)}}, false));
  auto m = body(500, 320);
  m->motion().moveWith(Coordinates(0, -30));
  MoverVisitorJump::getInstance()->tryLandOnLine(*m, gentle->lines.front());
  const Coordinates u = gentle->lines.front()->direction.normalized();
  EXPECT_NEAR(m->physics().lastMove.x, u.x * (-30 * u.y), 1e-9);
  EXPECT_NEAR(m->physics().lastMove.y, u.y * (-30 * u.y), 1e-9);
  EXPECT_EQ(m->getVisitor()->getName(), "Run");

  // Steeper than the slip angle: no momentum, and the state is Slip.
  auto steep = bare(0, 0, 100, 200, 50);
  auto s = body(50, 150);
  s->motion().moveWith(Coordinates(5, -60));
  EXPECT_TRUE(MoverVisitorJump::getInstance()->tryLandOnLine(*s, steep));
  EXPECT_EQ(s->physics().lastMove, Coordinates());
  EXPECT_EQ(s->getVisitor()->getName(), "Slip");
}

TEST_F(MoverStepTest, JunctionsAreFollowedUnlessTheSlopeDropsMoreThanSixty) {
  struct Case {
    double nextAngle;
    bool follows;
  } cases[] = {{-59.99, true}, {-60.01, false}, {30, true}, {-90.5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nextAngle);
    auto l = bare(0, 100, 100, 100);
    const Coordinates d = dirAt(c.nextAngle);
    auto n = bare(100, 100, 100 + d.x, 100 + d.y);
    link(l, n);
    auto m = runner(l, 90, Coordinates(20, 0));
    MoverVisitorRun::getInstance()->followGround(*m);
    EXPECT_EQ(m->motion().getGroundLine().lock() == n, c.follows);
    EXPECT_EQ(m->getVisitor()->getName(), c.follows ? "Run" : "Jump");
    if (c.follows) {
      EXPECT_EQ(m->physics().vel, Coordinates(10, 100 + 26 - m->physics().pos.y));
    }
  }
  // Reaching the end exactly is still on the line: the next is not looked at.
  auto l = bare(0, 100, 100, 100);
  auto m = runner(l, 90, Coordinates(10, 0));
  MoverVisitorRun::getInstance()->followGround(*m);
  EXPECT_EQ(m->motion().getGroundLine().lock(), l);
  EXPECT_EQ(m->physics().vel, Coordinates(10, 0));
}

TEST_F(MoverStepTest, AWallRisingAtTheJunctionStopsOneShort) {
  auto l = bare(0, 100, 100, 100);
  auto wall = bare(100, 100, 100, 300);
  link(l, wall);
  auto m = runner(l, 90, Coordinates(20, 0));
  MoverVisitorRun::getInstance()->followGround(*m);
  EXPECT_EQ(m->physics().vel, Coordinates(9, 0));
  EXPECT_EQ(m->physics().lastMove, Coordinates());
  EXPECT_EQ(m->motion().getGroundLine().lock(), l);
}

TEST_F(MoverStepTest, ASlipperySlopeRisingAheadCannotBeClimbed) {
  auto l = bare(0, 100, 100, 100);
  auto steep = bare(100, 100, 130, 200, 50);
  link(l, steep);
  auto m = runner(l, 90, Coordinates(20, 0));
  MoverVisitorRun::getInstance()->followGround(*m);
  EXPECT_EQ(m->motion().getGroundLine().lock(), l);
  EXPECT_EQ(m->physics().lastMove, Coordinates());
  EXPECT_EQ(m->physics().vel, Coordinates(10, 0));
  // Without the slip (a conveyor never slips) the momentum turns with it.
  steep->autoFlowSpeed = 2;
  auto c = runner(l, 90, Coordinates(20, 0));
  MoverVisitorRun::getInstance()->followGround(*c);
  EXPECT_EQ(c->motion().getGroundLine().lock(), steep);
  EXPECT_NEAR(c->physics().lastMove.angle(), steep->getAngle(), 1e-9);
}

TEST_F(MoverStepTest, CeilingsStopGroundedBodiesDeadAndDeflectFlyingOnes) {
  addGround(groundData({{0, 100}, {1000, 100}}, false));
  addGround(groundData({{1000, 160}, {0, 160}}, false));  // a ceiling: runs left
  auto m = runner(hub->linesInCell(3, 0).front(), 500, Coordinates(4, 10));
  EXPECT_TRUE(hub->collideMover(*m));
  EXPECT_EQ(m->physics().vel, Coordinates());
  EXPECT_EQ(m->physics().lastMove, Coordinates());
  EXPECT_TRUE(m->physics().hitCeiling);

  auto f = body(500, 130);
  f->motion().moveWith(Coordinates(3, 10));
  EXPECT_TRUE(hub->collideMover(*f));
  EXPECT_DOUBLE_EQ(f->physics().pos.y + f->physics().vel.y + 25, 159);  // head one below
  EXPECT_EQ(f->physics().lastMove, Coordinates(3, 0));
}

TEST_F(MoverStepTest, WedgeTipsStopBodiesMovingTowardsThemFromTheOpenSide) {
  // A ceiling running left into a tip at (100, 100), then a floor.
  auto ceiling = bare(200, 150, 100, 100);
  auto floor = bare(100, 100, 200, 50);
  link(ceiling, floor);
  auto m = body(80, 100);
  m->motion().moveWith(Coordinates(30, 0));
  m->motion().throwWith(Coordinates(30, 0));
  EXPECT_TRUE(MoverVisitorJump::getInstance()->collideAtLineCorner(*m, *ceiling));
  EXPECT_EQ(m->physics().vel.x, 19);
  EXPECT_EQ(m->physics().lastMove.x, 0);
  auto back = body(120, 100);
  back->motion().moveWith(Coordinates(-30, 0));
  EXPECT_FALSE(MoverVisitorJump::getInstance()->collideAtLineCorner(*back, *ceiling));
}

TEST_F(MoverStepTest, WallsStopBodiesOneShortAndKeepThemOnTheirFloor) {
  auto floor = bare(0, 100, 400, 100);
  auto wall = bare(200, 300, 200, 100);  // runs down: solid to the left
  auto m = runner(floor, 230, Coordinates(-40, 0));
  EXPECT_TRUE(MoverVisitorRun::getInstance()->collideWithWall(*m, *wall));
  EXPECT_EQ(m->physics().vel, Coordinates(-29, 0));
  EXPECT_EQ(m->physics().lastMove, Coordinates(0, 0));
  // Moving away, or not moving sideways, never responds.
  auto away = runner(floor, 230, Coordinates(40, 0));
  EXPECT_FALSE(MoverVisitorRun::getInstance()->collideWithWall(*away, *wall));
  auto still = body(201, 300);
  still->motion().moveWith(Coordinates(0, -200));
  EXPECT_FALSE(MoverVisitorRun::getInstance()->collideWithWall(*still, *wall));
}

TEST_F(MoverStepTest, ALineFiledInTwoCellsMovesTheBodyOnce) {
  addGround(groundData({{0, 100}, {400, 100}}, false));
  auto m = body(149, 130);
  m->motion().throwWith(Coordinates(4, -10));
  m->stepFree();
  EXPECT_DOUBLE_EQ(m->physics().pos.y, 126);
  EXPECT_EQ(m->getVisitor()->getName(), "Run");
}

TEST_F(MoverStepTest, StateChangesOfPlainBodies) {
  auto m = body(0, 0);
  struct Case {
    int from;
    std::string after;
  } cases[] = {{MoverVisitor::STAND, "Jump"},
               {MoverVisitor::RUN, "Jump"},
               {MoverVisitor::SLIP, "Jump"},
               {MoverVisitor::JUMP, "Jump"}};
  for (const Case& c : cases) {
    m->changeVisitor(c.from);
    m->toAir();
    EXPECT_EQ(m->getVisitor()->getName(), c.after);
  }
  takeLog();
  for (int kind : {3, 5, 6, 7, 8}) {
    m->changeVisitor(kind);
    EXPECT_EQ(m->getVisitor()->getKind(), MoverVisitor::RUN);
  }
  EXPECT_EQ(takeLog(), std::vector<std::string>(5, "呼ばれないはずのChangeVisitorです。"));
}

TEST_F(MoverStepTest, BodyBoundsUseIntegerHalves) {
  auto m = body(100.7, 200.2);
  m->resizeBody(51, 41, 3);
  EXPECT_EQ(m->getLeft(), 75);
  EXPECT_EQ(m->getRight(), 125);
  EXPECT_EQ(m->getBottom(), 183);
  EXPECT_EQ(m->getTop(), 223);
}

// A body a script moved (or sized) to the edge of the int range keeps its
// bounds in order, held to the range rather than wrapped around it.
TEST_F(MoverStepTest, BodyBoundsAtTheEdgeOfTheIntRangeAreHeldToIt) {
  auto m = body(-1e12, 1e12);
  m->resizeBody(51, 41, INT_MAX);
  EXPECT_EQ(m->getLeft(), INT_MIN);
  EXPECT_EQ(m->getRight(), INT_MIN);
  EXPECT_EQ(m->getTop(), INT_MAX);
  m->motion().placeAt(Coordinates(2147483640.0, -1e12));
  m->resizeBody(51, 41, INT_MIN);
  EXPECT_EQ(m->getRight(), INT_MAX);
  EXPECT_EQ(m->getLeft(), 2147483640 - 25);
  EXPECT_EQ(m->getBottom(), INT_MIN);
}

TEST_F(MoverStepTest, AMassOfZeroSkipsTheFrictionInsteadOfPoisoningThePosition) {
  auto m = body(500, 500);
  weigh(m, 0);
  takeLog();
  stepBody(*m, 5);
  EXPECT_TRUE(std::isfinite(m->physics().pos.x) && std::isfinite(m->physics().pos.y));
  EXPECT_DOUBLE_EQ(m->physics().pos.y, 500 - kGravity * (1 + 2 + 3 + 4 + 5));
  EXPECT_EQ(takeLog().size(), 1u);
  // A friction of 0 has no terminal speed to report.
  SolidDataFacade::getInstance()->setConstant("AIR_COF", 0);
  resetMoverConstants();
  EXPECT_EQ(body(0, 0)->getTerminalVelocity(), 0.0);
}

TEST_F(MoverStepTest, WithoutAStateAFreeBodyIsNotStepped) {
  auto m = body(10, 500);
  putInState(m, nullptr);
  m->motion().throwWith(Coordinates(5, 0));
  takeLog();
  EXPECT_FALSE(m->stepFree());
  EXPECT_EQ(m->physics().pos, Coordinates(10, 500));
  EXPECT_EQ(takeLog(), std::vector<std::string>{"pVisitorがありません"});
}

}  // namespace
}  // namespace maptest
