// Water: who is in it, how deep, the "dive" sound and the drawing.
#include "support/MapObjectsFixture.h"
#include "game/world/actors/Mover.h"
#include "data/SolidDataFacade.h"
#include "data/records/SoundFontRecords.h"
#include "game/world/map/Water.h"
#include "services/graphics/Camera.h"
#include "services/audio/SoundControler.h"
#include "support/MoverInside.h"

namespace {

WaterData pool(int x, int y, int w, int h, int type = 0) {
  WaterData d;
  d.position = Point<int>(x, y);
  d.width = w;
  d.height = h;
  d.waterType = type;
  d.viscosity = 0.3;
  return d;
}

std::shared_ptr<Mover> body(double x, double y, int height) {
  auto m = std::make_shared<Mover>();
  m->motion().placeAt(Coordinates(x, y));
  giveFeet(m, height);
  return m;
}

}  // namespace

TEST_F(MapTest, WaterRatesAndTheAreaEdges) {
  auto water = std::make_shared<Water>(pool(100, 200, 300, 100));
  struct Case {
    double x, y;
    int h;
    bool inside;
    double rate;
  };
  const Case cases[] = {
      {110, 340, 100, true, 0.1},   // foot 10 below the surface
      {110, 250, 100, true, 1.0},   // head below the surface
      {110, 1000, 100, false, 0},   // far above
      {110, 350, 100, true, 0.0},   // foot exactly on the surface
      {400, 250, 100, true, 1.0},   // right edge included
      {401, 250, 100, false, 0},    // just outside
      {110, 199, 0, false, 0},      // below the bottom
      {110, 250, 0, true, 1.0},     // a body without height is wholly in
  };
  for (const Case& c : cases) {
    auto m = body(c.x, c.y, c.h);
    EXPECT_EQ(water->testMover(*m), c.inside) << c.x << "," << c.y;
    if (c.inside) {
      EXPECT_DOUBLE_EQ(m->physics().submergedRate, c.rate) << c.x << "," << c.y;
      EXPECT_EQ(m->physics().water.lock(), water);
    } else {
      EXPECT_FALSE(m->physics().water.lock());
    }
  }
}

TEST_F(MapTest, DiveSoundsWhenTheRateCrossesOneHalf) {
  SEData se;
  se.directory = "sound/se/";
  se.fileName = "dive.ogg";
  SolidDataFacade::getInstance()->addSEData("dive", se);
  auto water = std::make_shared<Water>(pool(0, 0, 1000, 100));
  auto plays = [&](double before, double y) {
    rec->clearCalls();
    auto m = body(50, y, 100);
    m->motion().wadeIn(m->physics().water, before);
    water->testMover(*m);
    SoundControler::getInstance()->update();
    return rec->count("playSound") + rec->count("play");
  };
  const int rising = plays(0.4, 90);  // 0.4 -> 0.6
  EXPECT_GT(rising, 0);
  EXPECT_EQ(plays(0.5, 80), 0);          // 0.5 -> 0.7: not below one half before
  EXPECT_EQ(plays(0.6, 110), rising);    // 0.6 -> 0.4
}

TEST_F(MapTest, WaterWithoutBothPicturesIsNeverDrawnButHoldsMovers) {
  addPicture("image/C/obj/", "water.png");
  auto noWave = std::make_shared<Water>(pool(0, 0, 100, 100));
  auto odd = std::make_shared<Water>(pool(0, 0, 100, 100, 7));
  rec->clearCalls();
  noWave->draw();
  odd->draw();
  EXPECT_EQ(rec->count("drawStretched"), 0);
  auto m = body(50, 100, 100);
  EXPECT_TRUE(odd->testMover(*m));
}

TEST_F(MapTest, WaveTilesCoverTheWidthAndAlwaysMoveOn) {
  EXPECT_EQ(Water::waveTileOffsets(0, 250, 1.0), (std::vector<int>{0, 100, 200}));
  // At a zoom that makes a tile narrower than a pixel the row still ends.
  std::vector<int> tiny = Water::waveTileOffsets(0, 20, 0.001);
  EXPECT_EQ(tiny.size(), 15u);

  addPicture("image/C/obj/", "water.png");
  addPicture("image/C/obj/", "wave.png");
  auto water = std::make_shared<Water>(pool(-640, -360, 250, 100));
  Camera::getInstance()->setPosition(0, 0);
  rec->clearCalls();
  water->draw();
  // The body, then three wave tiles, sampled smoothly and back.
  EXPECT_EQ(rec->count("drawStretched"), 4);
  EXPECT_EQ(rec->sampling(), platform::Sampling::Nearest);
}
