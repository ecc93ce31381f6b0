#include <gtest/gtest.h>

#include <memory>

#include "data/SolidDataFacade.h"
#include "game/world/map/MapMediator.h"
#include "platform/Log.h"
#include "services/graphics/Camera.h"
#include "game/GameMain.h"
#include "support/GameReset.h"
#include "support/GameMainProbe.h"

namespace {

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetGameState();
    // The camera follows the live hub's player through the game's hook.
    GameMain::installHooks();
  }
  void TearDown() override { resetGameState(); }
  std::shared_ptr<MapMediator> map(int w, int h, double px, double py) {
    GameMainProbe::useHub(std::make_shared<MapMediator>(w, h));
    gameMain.getMapMediator()->setPlayerPos(Coordinates(px, py));
    return gameMain.getMapMediator();
  }
  Camera& cam() { return *Camera::getInstance(); }
};

TEST_F(CameraTest, FollowTargetIsHeldAwayFromTheMapEdges) {
  struct Case {
    int w, h;
    double px, py;
    double tx, ty;
  } cases[] = {
      {4000, 3000, 2000, 1500, 2000, 1500},  // inside: the player itself
      {4000, 3000, 100, 100, 512, 240},      // near the left and bottom edges
      {4000, 3000, 3900, 2950, 3488, 2856},  // near the right and top edges
      {4000, 3000, 512, 240, 512, 240},      // bounds themselves are kept
      {1000, 3000, 100, 1500, 512, 1500},    // narrow map: left of 512 gives 512
      {1000, 3000, 600, 1500, 488, 1500},    // ... anything else gives W - 512
      {1000, 300, 600, 200, 488, 240},       // low map: below 240 gives 240
      {1000, 300, 600, 250, 488, 156},       // ... anything else gives H - 144
  };
  for (const Case& c : cases) {
    map(c.w, c.h, c.px, c.py);
    Coordinates t = cam().getFollowTarget();
    EXPECT_DOUBLE_EQ(t.x, c.tx) << c.w << "x" << c.h << " at " << c.px << "," << c.py;
    EXPECT_DOUBLE_EQ(t.y, c.ty) << c.w << "x" << c.h << " at " << c.px << "," << c.py;
    EXPECT_DOUBLE_EQ(cam().targetX, c.tx);
    EXPECT_DOUBLE_EQ(cam().targetY, c.ty);
  }
}

TEST_F(CameraTest, JumpsToTrackRadiusThenEasesThreePercent) {
  SolidDataFacade::getInstance()->setConstant("R_TRACK", 100);
  map(10000, 10000, 3000, 2000);
  cam().setPosition(2000, 2000);
  cam().update();
  EXPECT_DOUBLE_EQ(cam().x, 2900);
  EXPECT_DOUBLE_EQ(cam().y, 2000);
  cam().update();
  EXPECT_DOUBLE_EQ(cam().x, 2900 + 0.03 * 100);
  // A target below the centre leaves the centre R_TRACK above it.
  gameMain.getMapMediator()->setPlayerPos(Coordinates(cam().x, 1000));
  cam().update();
  EXPECT_DOUBLE_EQ(cam().y, 1100);
}

TEST_F(CameraTest, MapsSmallerThanTheScreenStayCentred) {
  SolidDataFacade::getInstance()->setConstant("R_TRACK", 100);
  for (double px : {0.0, 400.0, 790.0}) {
    map(800, 600, px, 300);
    cam().update();
    EXPECT_DOUBLE_EQ(cam().x, 400);
    EXPECT_DOUBLE_EQ(cam().y, 300);
  }
}

TEST_F(CameraTest, StandsStillWhileNotFollowing) {
  SolidDataFacade::getInstance()->setConstant("R_TRACK", 100);
  map(4000, 3000, 2000, 1500);
  Coordinates first = cam().getFollowTarget();
  cam().disableFollow();
  cam().setPosition(10, 20);
  gameMain.getMapMediator()->setPlayerPos(Coordinates(3000, 2500));
  cam().update();
  EXPECT_DOUBLE_EQ(cam().x, 10);
  EXPECT_DOUBLE_EQ(cam().y, 20);
  EXPECT_EQ(cam().getFollowTarget(), first);
  cam().enableFollow();
  EXPECT_EQ(cam().getFollowTarget(), Coordinates(3000, 2500));
}

TEST_F(CameraTest, MissingTrackRadiusReadsAsZeroAndJumpsOntoTheTarget) {
  platform::LogCapture capture;
  map(4000, 3000, 2000, 1500);
  cam().update();
  EXPECT_DOUBLE_EQ(cam().x, 2000);
  EXPECT_DOUBLE_EQ(cam().y, 1500);
  cam().update();
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0], "R_TRACKという定数は存在しません。");
}

TEST_F(CameraTest, WorldToScreenScrollsFartherDepthsSlower) {
  cam().setPosition(1000, 500);
  Point<float> p = cam().worldToScreen(1000, 500, 2.0);
  EXPECT_FLOAT_EQ(p.x, 640);
  EXPECT_FLOAT_EQ(p.y, 360);
  cam().setPosition(1100, 500);
  p = cam().worldToScreen(1000, 500, 2.0);
  EXPECT_FLOAT_EQ(p.x, 590);
  // y grows upward in the world and downward on the screen; zoom scales.
  cam().setZoom(2.0);
  p = cam().worldToScreen(1100, 510, 1.0);
  EXPECT_FLOAT_EQ(p.x, 640);
  EXPECT_FLOAT_EQ(p.y, 340);
}

}  // namespace
