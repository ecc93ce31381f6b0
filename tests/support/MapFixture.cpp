#include "support/MapFixture.h"

#include "game/world/actors/MoverVisitor.h"
#include "core/FrameClock.h"
#include "data/SolidDataFacade.h"
#include "game/GameMain.h"
#include "platform/Services.h"
#include "support/GameReset.h"
#include "support/GameMainProbe.h"
#include "support/MoverInside.h"

namespace maptest {

GroundLineData lineData(double x1, double y1, double x2, double y2, double slipAngle, double flow,
                        bool canPass) {
  GroundLineData d;
  d.begin = Coordinates(x1, y1);
  d.end = Coordinates(x2, y2);
  d.bound = d.slip = -1111;
  d.slipAngle = slipAngle;
  d.autoFlowSpeed = flow;
  d.canPass = canPass;
  d.footSE = "foot_default";
  return d;
}

GroundData groundData(std::initializer_list<Coordinates> points, bool closed, double slipAngle) {
  GroundData g;
  g.isClosed = closed;
  std::vector<Coordinates> p(points);
  for (std::size_t i = 0; i + 1 < p.size(); ++i)
    g.lines.push_back(lineData(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, slipAngle));
  if (closed) g.lines.push_back(lineData(p.back().x, p.back().y, p.front().x, p.front().y, slipAngle));
  return g;
}

void MapTest::SetUp() {
  rp = platform::recording::installRecording();
  resetGameState();
  // A field is played: the heroine's figures read the play's equipment.
  beginEmptyPlay();
  log = std::make_unique<platform::LogCapture>();
  auto facade = SolidDataFacade::getInstance();
  facade->setConstant("GRAVITY", kGravity);
  facade->setConstant("AIR_COF", kAirCof);
  facade->setConstant("SLIP_DEFAULT", 0.9);
  facade->setConstant("BOUND_DEFAULT", 0.25);
  facade->setConstant("SLIPANGLE_DEFAULT", 50.0);
  GameMainProbe::countAsIn(GameMain::FIELD);
  updateStepCount = 1;
}

void MapTest::TearDown() {
  // The map's bodies hold pictures of the data tables' records: they go first.
  hub.reset();
  resetGameState();
  log.reset();
  platform::uninstall();
}

std::shared_ptr<MapMediator> MapTest::makeHub(int width, int height) {
  hub = std::make_shared<MapMediator>(width, height, "test_map");
  GameMainProbe::useHub(hub);
  return hub;
}

std::shared_ptr<Ground> MapTest::addGround(const GroundData& record) {
  auto g = std::make_shared<Ground>(record);
  hub->addGround(g);
  return g;
}

std::shared_ptr<Mover> MapTest::body(double x, double y, int footHeight) {
  auto m = std::make_shared<Mover>();
  m->motion().placeAt(Coordinates(x, y));
  giveFeet(m, footHeight);
  // On the test's map, as the hub would hand it.
  if (hub) m->setHub(hub);
  return m;
}

void MapTest::stepBody(Mover& m, int steps) {
  for (int i = 0; i < steps; ++i) m.stepFree();
}

std::vector<std::string> MapTest::takeLog() {
  std::vector<std::string> out = log->lines();
  log->clear();
  return out;
}

}  // namespace maptest
