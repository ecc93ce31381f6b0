// Bodies on the demo's proving ground ("bodies_test"), headless on the SDL
// platform: dropped items thrown onto each feature fall, land, slide, stop
// and come to rest where the ground says. The frames are written to
// build/tests/scene/bodies_*.png to be looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/world/actors/DroppedItem.h"
#include "game/world/actors/MoverVisitor.h"
#include "services/audio/SoundControler.h"
#include "core/FrameClock.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataLoader.h"
#include "data/records/ItemRecords.h"
#include "data/records/MapRecords.h"
#include "game/GameMain.h"
#include "services/graphics/Camera.h"
#include "services/graphics/Drawer.h"
#include "game/world/map/GroundLine.h"
#include "game/world/map/MapMediator.h"
#include "game/world/map/Water.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/sdl/SdlServices.h"
#include "scene/DemoRootScene.h"
#include "support/GameReset.h"
#include "support/GameMainProbe.h"
#include "support/BuildPaths.h"

namespace fs = std::filesystem;

namespace {

class BodiesScene : public scene::DemoRootScene {
 protected:
  void SetUp() override {
    DemoRootScene::SetUp();
    if (HasFatalFailure()) return;
    GameMainProbe::countAsIn(GameMain::FIELD);
    updateStepCount = 0;
    SolidDataLoader::load();
    SolidDataLoader::loadMapData("bodies_test");
    map = SolidDataFacade::getInstance()->getMapData("bodies_test");
    ASSERT_TRUE(map && map->fullDataLoaded);

    // The ground, water and size steps of a map build.
    hub = std::make_shared<MapMediator>(*map);
    hub->initGrids(map->xdist, map->ydist);
    for (const GroundData& g : map->l_GroundData) hub->addGround(std::make_shared<Ground>(g));
    for (const WaterData& w : map->l_WaterData) hub->addWater(std::make_shared<Water>(w));
    GameMainProbe::useHub(hub);
  }

  void release() override {
    hub.reset();
  }

  // An item thrown from (x, y) at `angle` degrees (speed 10).
  std::shared_ptr<DroppedItem> drop(double x, double y, double angle, int kind = ITEM_ETC) {
    const std::size_t before = hub->getMovers().size();
    hub->dropItem(kind, angle, "", x, y);
    EXPECT_EQ(hub->getMovers().size(), before + 1);
    return std::dynamic_pointer_cast<DroppedItem>(std::prev(hub->getMovers().end())->second);
  }

  void steps(int n) {
    for (int i = 0; i < n; ++i) {
      hub->update();
      ++updateStepCount;
    }
  }

  void shoot(double cameraX, const std::string& name) {
    Camera::getInstance()->setPosition(cameraX, 360);
    platform::system().clearScreen();
    Drawer::getInstance()->draw(false);
    fs::path out = fs::path(LAKESONG_BINARY_DIR) / "tests" / "scene";
    fs::create_directories(out);
    EXPECT_TRUE(platform::graphics().saveScreenPng((out / ("bodies_" + name + ".png")).string()));
  }

  MapData* map = nullptr;
  std::shared_ptr<MapMediator> hub;
};

TEST_F(BodiesScene, ThrownItemsComeToRestWhereTheGroundSays) {
  platform::LogCapture quiet;
  // Item bodies are 50 high: resting on a floor at y, their centre is y + 26.
  auto floor = drop(200, 400, 90);
  auto slope = drop(500, 220, 270);     // onto the 30 degree slope
  auto steep = drop(830, 600, 90);      // lands on the steep slope
  auto plateau = drop(1000, 700, 90);   // on the plateau
  auto wall = drop(1300, 160, 180);     // thrown left at the wall
  auto platform = drop(1400, 600, 90);  // onto the drop-through platform
  auto ceiling = drop(1800, 240, 90);   // up into the overhang
  auto wedge = drop(1900, 140, 0);      // right, towards the wedge's tip
  auto conveyor = drop(2450, 400, 90);  // onto the conveyor
  auto onBlock = drop(2750, 500, 90);   // onto the block
  auto pool = drop(3050, 600, 270);     // down into the pool

  // In the pool the body takes the water's coefficient.
  steps(25);
  EXPECT_TRUE(pool->motion().isInAir());
  ASSERT_FALSE(pool->motion().getWater().expired());
  EXPECT_NEAR(pool->getAirCof(),
              1 - 0.98 * pool->motion().getSubmergedRate() + 0.35 * pool->motion().getSubmergedRate(), 1e-12);
  steps(400);

  EXPECT_DOUBLE_EQ(floor->physics().pos.y, 126);
  EXPECT_NEAR(floor->physics().pos.x, 200, 1e-6);
  EXPECT_EQ(floor->getVisitor()->getName(), "Run");

  // Landing on the slope keeps the motion along it: down to the left, then
  // on along the floor, slowing in the air's friction.
  EXPECT_DOUBLE_EQ(slope->physics().pos.y, 126);
  EXPECT_LT(slope->physics().pos.x, 400);

  // Too steep to stand on: it stays where it landed, slipping.
  EXPECT_EQ(steep->getVisitor()->getName(), "Slip");
  EXPECT_TRUE(steep->motion().isSlipCase());
  auto steepLine = steep->motion().getGroundLine().lock();
  ASSERT_TRUE(steepLine);
  EXPECT_NEAR(steepLine->getAngle(), 73.3, 0.1);

  EXPECT_DOUBLE_EQ(plateau->physics().pos.y, 426);

  // The wall stops it one short, on the floor.
  EXPECT_DOUBLE_EQ(wall->physics().pos.x, 1101);
  EXPECT_DOUBLE_EQ(wall->physics().pos.y, 126);

  // Plain bodies stand on a drop-through platform.
  EXPECT_DOUBLE_EQ(platform->physics().pos.y, 276);

  EXPECT_TRUE(ceiling->physics().hitCeiling);
  EXPECT_DOUBLE_EQ(ceiling->physics().pos.y, 126);

  // Stopped one short of the wedge's tip at x 2000.
  EXPECT_DOUBLE_EQ(wedge->physics().pos.x, 1999);

  // A plain body lies still on a conveyor: carrying is the characters' step.
  EXPECT_DOUBLE_EQ(conveyor->physics().pos.y, 126);
  EXPECT_NEAR(conveyor->physics().pos.x, 2450, 1e-6);
  EXPECT_FALSE(conveyor->motion().isSlipCase());

  EXPECT_DOUBLE_EQ(onBlock->physics().pos.y, 226);
  EXPECT_DOUBLE_EQ(pool->physics().pos.y, 126);
  EXPECT_EQ(pool->motion().getSubmergedRate(), 1.0);

  for (const auto& [id, m] : hub->getMovers()) EXPECT_FALSE(m->motion().isInAir()) << m->physics().pos.x;

  shoot(640, "left");
  shoot(1600, "middle");
  shoot(2560, "right");
}

}  // namespace
