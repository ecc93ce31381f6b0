// The map change: darkening, the build steps, the wait for loads, the
// release of old data, the backgrounds and the loading animations.
#include <cstdio>
#include <cstdlib>

#include "services/audio/SoundControler.h"
#include "data/FatalDataError.h"
#include "data/SaveDataManager.h"
#include "data/records/ImageRecords.h"
#include "game/GameMain.h"
#include "game/GameState.h"
#include "services/graphics/PolygonImage.h"
#include "game/screens/hud/PGauge.h"
#include "game/world/map/Canvas.h"
#include "game/world/map/MapFactory.h"
#include "game/world/map/MapMediator.h"
#include "game/world/map/Portal.h"
#include "game/world/map/TreasureBox.h"
#include "game/world/map/Water.h"
#include "platform/Services.h"
#include "support/MapObjectsFixture.h"
#include "support/Records.h"

namespace {

class MapFactoryTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    setConstant("MAP_DARKEN_FRAME", 30);
    factory = MapFactory::getInstance();
  }

  // The alphas of the darkening frames, in order.
  std::vector<int> darkeningAlphas() {
    std::vector<int> alphas;
    for (const platform::recording::Call& c : rec->callsNamed("setBlend"))
      if (c.args[0] == std::to_string(platform::kBlendAlpha)) alphas.push_back(std::stoi(c.args[1]));
    return alphas;
  }

  BgImageData placement(const std::string& file, double depth, int x, int y) {
    BgImageData p;
    p.directory = "image/B/";
    p.fileName = file;
    p.distance = depth;
    p.position = Point<int>(x, y);
    return p;
  }

  std::shared_ptr<MapFactory> factory;
};

}  // namespace

// The window gone (or SIGTERM) during a map change: the process ends at
// once with what it wrote, and destroys nothing on its way out.
TEST_F(MapFactoryTest, AnEndDuringAMapChangeEndsTheProcessAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::atexit([] { std::fputs("statics destroyed", stderr); });
        addFullMap("m");
        rec->setWindowGone(true);
        factory->changeMap("m", false);
      },
      ::testing::ExitedWithCode(0), "^$");
}

TEST_F(MapFactoryTest, DarkeningStepsDownToZero) {
  addFullMap("m");
  ASSERT_TRUE(factory->changeMap("m", false));
  std::vector<int> alphas = darkeningAlphas();
  ASSERT_EQ(alphas.size(), 32u);
  EXPECT_EQ(alphas.front(), 247);
  EXPECT_EQ(alphas[alphas.size() - 2], 7);
  EXPECT_EQ(alphas.back(), 0);

  rec->clearCalls();
  ASSERT_TRUE(factory->changeMap("m", true));
  EXPECT_TRUE(darkeningAlphas().empty());
}

// The window gone while a change runs ends the program at once through
// exit() with status 0. What the game still holds (the live map's pictures,
// a sound that plays on) is destroyed among the program's statics then, and
// must not abort the ending.
TEST_F(MapFactoryTest, WindowGoneDuringAChangeEndsTheProgramWithStatusZero) {
  addFullMap("m");
  addSE("hit", "hit.ogg");
  ASSERT_TRUE(factory->changeMap("m", true));
  ASSERT_NE(SoundControler::getInstance()->playSE("hit", true, true, nullptr), -1);
  EXPECT_EXIT(
      {
        rec->setWindowGone(true);
        factory->changeMap("m", true);
        std::abort();
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(MapFactoryTest, DarkeningFramesOutsideTheRange) {
  addFullMap("m");
  setConstant("MAP_DARKEN_FRAME", 0);
  factory->changeMap("m", false);
  EXPECT_TRUE(darkeningAlphas().empty());
  EXPECT_TRUE(log.contains("MAP_DARKEN_FRAMEが0以下なので暗転を省きます"));

  MapFactory::resetInstance();
  setConstant("MAP_DARKEN_FRAME", 300);
  rec->clearCalls();
  MapFactory::getInstance()->changeMap("m", false);
  EXPECT_EQ(darkeningAlphas().size(), 255u);
}

TEST_F(MapFactoryTest, BuildStepsInOrderOnOneLineAndTheMapIsLive) {
  platform::VerboseLog traces;
  MapData& m = addFullMap("field");
  m.displayName = L"野原";
  m.xdist = 3000;
  m.m_PortalData[0] = portalTo("field", 0, 100, 100);
  WaterData w;
  w.width = w.height = 100;
  m.l_WaterData.push_back(w);
  TreasureBoxData box;
  box.boxName = "b";
  m.l_TreasureBoxData.push_back(box);
  std::shared_ptr<MapMediator> built = factory->changeMap("field", true);

  const std::vector<std::string>& lines = log.lines();
  auto line = std::find(lines.begin(), lines.end(), "BEGIN MAP CANVAS GROUND PORTAL CHARA OBJ BGM ");
  ASSERT_NE(line, lines.end());
  ASSERT_NE(line + 1, lines.end());
  EXPECT_EQ(*(line + 1), "load end");

  // The change answers the new hub, live, and keeps no hold on it.
  std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
  ASSERT_TRUE(hub);
  EXPECT_EQ(built, hub);
  EXPECT_FALSE(factory->hub);
  EXPECT_EQ(hub->getMapName(), "field");
  EXPECT_EQ(hub->getMapSize().x, 3000);
  EXPECT_EQ(hub->getWaters().size(), 1u);
  EXPECT_EQ(hub->mapObjects.size(), 2u);
  // What the build filed reaches this hub through its own reference.
  for (const auto& object : hub->mapObjects) EXPECT_EQ(object->getHub(), hub);
  EXPECT_TRUE(hub->getOutsideImage() == nullptr);  // "black.png" is not in the tables
  EXPECT_EQ(gameMain.getFieldState()->hud->getMapName(), L"野原");
  EXPECT_EQ(SaveDataManager::getFlag("visit_field"), 1);
  EXPECT_EQ(factory->generation, 1);
  EXPECT_EQ(factory->buildStep, MapFactory::kBuildDone);
  EXPECT_FALSE(factory->isAsyncLoading);
  EXPECT_FALSE(rec->asyncLoad());
  // The map's board starts empty on every build.
  hub->setMapMessage("door", 3);
  factory->changeMap("field", true);
  EXPECT_EQ(gameMain.getMapMediator()->getMapMessage("door"), -1);
}

TEST_F(MapFactoryTest, MissingMapLeavesTheOldMapOrStopsWithoutOne) {
  EXPECT_THROW(factory->changeMap("nowhere", false), FatalDataError);
  addFullMap("m");
  factory->changeMap("m", true);
  std::shared_ptr<MapMediator> old = gameMain.getMapMediator();
  log.clear();
  EXPECT_FALSE(factory->changeMap("nowhere", false));
  EXPECT_EQ(gameMain.getMapMediator(), old);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"nowhereは存在しないマップです"}));
  EXPECT_EQ(factory->generation, 1);

  // A pending entry to it is dropped, the player stays where she is.
  gameMain.requestMapChange({.mapName = "nowhere", .x = 5, .y = 5, .noDarken = true});
  gameMain.applyMapChange();
  EXPECT_FALSE(gameMain.getPendingMapEntry());
  EXPECT_EQ(gameMain.getMapMediator(), old);
}

// A map's music the table lacks plays silence: the build says so with the
// map, once however often the map is entered; no music and known music say
// nothing.
TEST_F(MapFactoryTest, AMisspeltMapMusicIsNamedWithItsMap) {
  addBGM("lake", "lake.ogg");
  addFullMap("quiet").bgmName = "";
  addFullMap("shore").bgmName = "lake";
  addFullMap("creek").bgmName = "creak";
  log.clear();
  for (const char* name : {"quiet", "shore", "creek", "shore", "creek"}) factory->changeMap(name, true);
  std::vector<std::string> music;
  for (const std::string& line : log.lines())
    if (line.find("BGM") != std::string::npos) music.push_back(line);
  // (The silence of "quiet" is the table's "nobgm.ogg", which this one lacks.)
  EXPECT_EQ(music, (std::vector<std::string>{"nobgm.oggというBGMは存在しません",
                                             "マップ「creek」のbgmName「creak」というBGMは存在しません"}));
}

TEST_F(MapFactoryTest, BackgroundLayersAndTheTiledRule) {
  addPicture("image/B/", "tree.png", 1, 64, 32);
  MapData& m = addFullMap("forest");
  m.m_l_BgImageData.clear();
  for (int i = 0; i < 21; ++i) m.m_l_BgImageData[1.5].push_back(placement("tree.png", 1.5, 100 * i, 10));
  for (int i = 0; i < 21; ++i) m.m_l_BgImageData[1.0].push_back(placement("tree.png", 1.0, 100 * i, 0));
  m.m_l_BgImageData[-0.5].push_back(placement("tree.png", -0.5, 0, 0));
  factory->changeMap("forest", true);
  std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
  ASSERT_EQ(hub->getCanvases().size(), 3u);
  ASSERT_EQ(hub->getCanvases().at(1.5)->drawables.size(), 1u);
  auto tiled = std::dynamic_pointer_cast<PolygonImage>(hub->getCanvases().at(1.5)->drawables[0]);
  ASSERT_TRUE(tiled);
  EXPECT_EQ(tiled->getDepth(), 1.5);
  EXPECT_EQ(tiled->getLayer(), 0);
  ASSERT_EQ(tiled->getPoints().size(), 6u);
  EXPECT_EQ(tiled->getPoints()[0], Coordinates(-32, -6));
  EXPECT_EQ(tiled->getPoints()[2], Coordinates(2032, 26));
  EXPECT_EQ(hub->getCanvases().at(1.0)->drawables.size(), 21u);
  // A layer at depth 0 or nearer is drawn on the play plane.
  ASSERT_EQ(hub->getCanvases().at(-0.5)->drawables.size(), 1u);
  EXPECT_EQ(hub->getCanvases().at(-0.5)->drawables[0]->getDepth(), 1.0);
  EXPECT_TRUE(log.contains("の背景の奥行きが0以下なので1として描きます"));

  // Twenty placements at the largest ratio stay separate images.
  MapData& n = addFullMap("grove");
  n.m_l_BgImageData.clear();
  for (int i = 0; i < 20; ++i) n.m_l_BgImageData[1.5].push_back(placement("tree.png", 1.5, 100 * i, 10));
  factory->changeMap("grove", true);
  EXPECT_EQ(gameMain.getMapMediator()->getCanvases().at(1.5)->drawables.size(), 20u);

  // No layers at all: no canvas.
  addFullMap("bare").m_l_BgImageData.clear();
  factory->changeMap("bare", true);
  EXPECT_TRUE(gameMain.getMapMediator()->getCanvases().empty());
}

TEST_F(MapFactoryTest, ReleaseOnlyEveryTenthChangeAndOnlyOldUnusedRecords) {
  platform::VerboseLog traces;
  addFullMap("m");
  ImageData old, recent, used;
  old.directory = recent.directory = used.directory = "image/x/";
  old.fileName = "old.png";
  recent.fileName = "recent.png";
  used.fileName = "used.png";
  used.useCount = 1;
  factory->registerLoaded(old);  // generation 0
  factory->registerLoaded(used);
  for (int i = 0; i < 10; ++i) factory->changeMap("m", true);
  EXPECT_TRUE(log.contains("start releasing. loaded datas : 2"));
  EXPECT_FALSE(log.contains("release image/x/old.png end"));
  factory->registerLoaded(recent);  // generation 10
  log.clear();
  for (int i = 0; i < 9; ++i) factory->changeMap("m", true);
  EXPECT_FALSE(log.contains("start releasing"));
  factory->changeMap("m", true);
  EXPECT_TRUE(log.contains("release image/x/old.png end"));
  EXPECT_FALSE(log.contains("recent.png"));
  EXPECT_FALSE(log.contains("used.png"));
  EXPECT_TRUE(log.contains("release end"));
  EXPECT_EQ(factory->loadGenerations.size(), 2u);
}

TEST_F(MapFactoryTest, PendingLoadsEndAlsoWhenALoadFails) {
  factory->registerLoadedName(-1, "image/broken.png");
  factory->pollPendingLoads();
  EXPECT_TRUE(factory->pendingLoads.empty());
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"image/broken.pngの非同期ロードに失敗"}));

  // Loads held by the platform keep the change waiting until they arrive.
  addPicture("image/B/", "sky.png");
  MapData& m = addFullMap("sky");
  m.m_l_BgImageData[1.0].push_back(placement("sky.png", 1.0, 0, 0));
  factory->changeMap("sky", true);
  EXPECT_TRUE(factory->pendingLoads.empty());
  EXPECT_GT(rec->count("loadPicture"), 0);
}

TEST_F(MapFactoryTest, LoadingAnimationsOfTheTravellingCompanions) {
  SaveDataManager::setFlag("トト_friend", 1);
  SaveDataManager::setFlag("ロゼ_friend", 2);
  SaveDataManager::setFlag("ナツメ_friend", 0);
  factory->makeLoadingImages();
  ASSERT_EQ(factory->loadingImages.size(), 3u);
  EXPECT_EQ(factory->loadingImages[1]->frameInterval, 5);  // トト
  EXPECT_EQ(factory->loadingImages[2]->frameWidth, 172);   // ロゼ
  rec->clearCalls();
  factory->drawLoadingImages();
  std::vector<std::string> xs;
  for (const auto& c : rec->callsNamed("draw")) xs.push_back(c.args[0]);
  EXPECT_EQ(xs, (std::vector<std::string>{"1100", "1000", "900"}));

  // Without playing data only the heroine runs.
  SaveDataManager::resetInstance();
  log.clear();
  factory->makeLoadingImages();
  EXPECT_EQ(factory->loadingImages.size(), 1u);
  EXPECT_EQ(log.lines().size(), 4u);
}

TEST(NowLoadingImage, FrameStaysForIntervalPlusTwoCallsAndDrawsRightToLeft) {
  auto rec = platform::recording::installRecording();
  NowLoadingImage image("image/P/x/run.png", 3, 10, 10, 4);
  ASSERT_EQ(image.frameHandles.size(), 3u);
  std::vector<std::size_t> frames;
  for (int i = 0; i < 13; ++i) {
    image.drawAt(0, 0);
    frames.push_back(image.currentFrame);
  }
  EXPECT_EQ(frames, (std::vector<std::size_t>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2}));
  platform::uninstall();
}

// A map's name is the author's: one of 61 bytes (30 Japanese characters
// and a digit) or of 300 is marked visited, also in a play whose flags a
// script filled.
TEST_F(MapFactoryTest, AMapOfALongNameIsMarkedVisitedInAFullPlay) {
  for (std::size_t i = 0; SaveDataManager::setFlag("s" + std::to_string(i), 1) == SaveDataManager::FlagSet::Set; ++i) {
  }
  std::string shore;
  for (int i = 0; i < 30; ++i) shore += "岸";
  for (const std::string& name : {shore + "1", std::string(300, 'm')}) {
    SCOPED_TRACE(name.size());
    addFullMap(name);
    factory->changeMap(name, true);
    EXPECT_EQ(SaveDataManager::getFlag("visit_" + name), 1);
  }
}
