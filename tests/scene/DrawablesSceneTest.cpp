// One frame holding every kind of drawable, built from the demo game's own
// data and drawn headless by the SDL platform, compared with a stored picture.
//
// The reference is tests/fixtures/scene/drawables.png. After an intended
// change to the drawing or to the demo content, regenerate it with
//   LAKESONG_UPDATE_REFERENCE=1 ctest --test-dir build -R DrawablesScene
// and look at the new picture before committing it. On a mismatch the test
// writes the frame it drew and a diff picture into build/tests/scene/.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataLoader.h"
#include "data/records/ImageRecords.h"
#include "data/records/MapRecords.h"
#include "data/records/SoundFontRecords.h"
#include "platform/Log.h"
#include "platform/Fonts.h"
#include "platform/Graphics.h"
#include "platform/Services.h"
#include "platform/System.h"
#include "platform/sdl/SdlServices.h"
#include "services/graphics/Camera.h"
#include "services/graphics/Drawer.h"
#include "services/graphics/DxImage.h"
#include "core/FrameClock.h"
#include "game/GameMain.h"
#include "services/graphics/Image.h"
#include "services/graphics/Logger.h"
#include "services/graphics/MixedImage.h"
#include "services/graphics/NumberDrawer.h"
#include "services/graphics/PolygonImage.h"
#include "core/Random.h"
#include "services/audio/SoundControler.h"
#include "services/graphics/Text.h"
#include "scene/ScenePicture.h"
#include "scene/DemoRootScene.h"
#include "support/GameReset.h"
#include "support/GameMainProbe.h"
#include "support/BuildPaths.h"

namespace fs = std::filesystem;

namespace {

// Font rasterisation and the software renderer's rounding may move single
// pixels a little; anything beyond this is a real change.
constexpr int kChannelTolerance = 24;
constexpr double kAllowedDifferingShare = 0.0002;
constexpr int kFrames = 90;

class DrawablesScene : public scene::DemoRootScene {
 protected:
  void SetUp() override {
    DemoRootScene::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(platform::fonts().addFontFile("font/uzura.ttf"));
    platform::fonts().setDefaultFont("うずらフォント", 20, 3);

    GameMainProbe::countAsIn(GameMain::FIELD);
    updateStepCount = 0;
    seedGameRand(1);
    SolidDataLoader::load();
    SolidDataLoader::loadMapData("game_start_map");
    // A game is being played (the sun's script runs only then), from an empty
    // slot with the message log on.
    {
      platform::LogCapture quiet;
      gameMain.playData(1, true);
    }
    ASSERT_NE(SaveDataManager::getPlayingData(), nullptr);
    ASSERT_TRUE(SaveDataManager::getConfigData().isMessageLogOn);
  }

  void release() override {
    drawables.clear();
  }

  template <class T>
  std::shared_ptr<T> keep(std::shared_ptr<T> d) {
    drawables.push_back(d);
    return d;
  }

  ImageData& imageRecord(const std::string& directory, const std::string& file) {
    ImageData* r = SolidDataFacade::getInstance()->getImageData(true, directory, file);
    if (!r) ADD_FAILURE() << "no image record " << directory << file;
    static ImageData none;
    return r ? *r : none;
  }

  const BgImageData& placement(double depth) {
    MapData* map = SolidDataFacade::getInstance()->getMapData("game_start_map");
    static BgImageData none;
    if (!map || map->m_l_BgImageData[depth].empty()) {
      ADD_FAILURE() << "no background placement at depth " << depth;
      return none;
    }
    return map->m_l_BgImageData[depth].front();
  }

  std::vector<std::shared_ptr<DrawInterface>> drawables;
};

TEST_F(DrawablesScene, EveryKindOfDrawableMatchesTheReferenceFrame) {
  platform::LogCapture log(false);
  // Between whole pixels, as a scrolling camera mostly is: edges and tile
  // borders of the ground fall between pixel centres.
  Camera::getInstance()->setPosition(633.3, 351.7);
  Camera::getInstance()->setZoom(1.0);
  platform::system().setBackgroundColor(196, 221, 236);

  // The far sun with its script and the windmill composed of parts, both
  // placed by the start map.
  ImageData* sunRecord = SolidDataFacade::getInstance()->getImageData(false, "image/B/sky/", "sun.png");
  auto sun = keep(std::make_shared<Image>(placement(3.0), sunRecord, nullptr));
  ASSERT_TRUE(sun->hasScript());
  sun->show();
  ImageData* millRecord = SolidDataFacade::getInstance()->getImageData(true, "image/B/mill/", "windmill.png");
  auto mill = keep(std::make_shared<MixedImage>(placement(1.6), millRecord, nullptr));
  mill->show();

  // A pond behind the ducks, and a hill of earth filled with the repeating texture.
  auto pond = keep(std::make_shared<DxImage>(1.0, -120));
  pond->screenSpace = false;
  Point<float> pondAt = Camera::getInstance()->worldToScreen(960.0, 240.0, 1.0);
  pond->screenX = pondAt.x;
  pond->screenY = pondAt.y;
  pond->setDrawObj(std::make_shared<RectDrawObj>(pond.get(), -330.0f, 0.0f, 330.0f, -70.0f,
                                                 platform::color(110, 155, 180)));
  pond->show();
  auto hill = keep(std::make_shared<PolygonImage>(imageRecord("image/C/g/", "earth.png"), 2012, 1.0));
  const std::vector<Coordinates> outline = {{-40, -20}, {560, -20}, {620, 170},
                                            {380, 250}, {120, 230}, {-40, 160}};
  std::vector<PolygonImage::Triangle> fan;
  for (std::size_t i = 1; i + 1 < outline.size(); ++i)
    fan.push_back({outline[0], outline[i], outline[i + 1]});
  hill->setTriangles(fan);
  hill->show();

  // Two ducks cut from one sheet: one paddling, one facing left that dives later.
  ImageData& duckSheet = imageRecord("image/C/kamo/", "swim.png");
  ASSERT_EQ(duckSheet.totalNum, 8);
  for (const HandleAndDrawFrame& f : duckSheet.frames) {
    if (f.seName == "null") continue;
    EXPECT_NE(SolidDataFacade::getInstance()->getSEData(false, f.seName), nullptr) << f.seName;
  }
  auto paddling = keep(makeImage(duckSheet, false, false, nullptr, 1.0));
  paddling->x = 820.0;
  paddling->y = 222.0;
  paddling->show();
  auto diving = keep(makeImage(duckSheet, false, false, nullptr, 1.0));
  diving->x = 1080.0;
  diving->y = 222.0;
  diving->facingLeft = true;

  // A line of talk typed out two update steps a character.
  auto talk = keep(std::make_shared<FontText>(-1, 900, false, "", "TALK"));
  talk->setText(L"湖のほとりで、カモが水にもぐった。\nもうすぐ夜が明けます。");
  talk->setPosition(60, 40);
  talk->setRevealInterval(2);

  Logger& logger = *Logger::getInstance();
  logger.addLine(L"木の枝を手に入れた。", platform::color(255, 255, 255));
  logger.addLine(L"小石を3個手に入れた。", platform::color(255, 255, 255));
  logger.addLine(L"スキル「水切り」を覚えた。", platform::color(255, 236, 140));
  logger.addLine(L"ATKが2上がった。", platform::color(170, 220, 255));
  logger.show();

  // What happens at which frame: numbers rise from hits of one attack (they
  // stack), from loose hits and from experience; the log gets a fifth line.
  NumberDrawer& numbers = *NumberDrawer::getInstance();
  const std::multimap<int, std::function<void()>> events = {
      {40, [&] { talk->show(); }},
      {44, [&] { numbers.addNumber(2, -48, 1, 3, 0, true, false, 160.0, 470.0); }},
      {50, [&] { diving->show(); }},
      {56, [&] { numbers.addNumber(1, 15, 9, -1, -1, false, false, 1180.0, 300.0); }},
      {60, [&] { numbers.addNumber(0, -128, 7, 1, 1, false, true, 960.0, 300.0); }},
      {64, [&] { numbers.addNumber(0, -96, 7, 1, 1, false, true, 960.0, 300.0); }},
      {68, [&] { numbers.addNumber(0, -131, 7, 1, 1, false, true, 960.0, 300.0); }},
      {70, [&] { numbers.addNumber(0, -24, 7, 2, 1, false, false, 780.0, 290.0); }},
      {72, [&] { numbers.addNumber(3, 30, 1, 4, 0, false, false, 300.0, 330.0); }},
      {74, [&] { numbers.addNumber(4, 120, 1, -1, -1, false, false, 640.0, 600.0); }},
      {80, [&] { logger.addLine(L"経験値を120得た。", platform::color(255, 255, 255)); }},
  };
  for (int frame = 0; frame < kFrames; ++frame) {
    for (auto [it, last] = events.equal_range(frame); it != last; ++it) it->second();
    advanceUpdateStep();
    platform::system().clearScreen();
    Drawer::getInstance()->draw(false);
  }

  // The typewriter is part-way and the log has slid in all but its newest line.
  EXPECT_FALSE(talk->isComplete());
  EXPECT_EQ(logger.getShown().size(), 4u);
  EXPECT_EQ(logger.getPending().size(), 1u);
  EXPECT_EQ(diving->getFrameIndex(), 5);

  // Every name the scene used resolved: no missing record, glyph, constant or
  // script fault was reported.
  for (const std::string& line : log.lines()) {
    for (const char* fault : {"は存在しません", "に対応する画像はありません", "の中身が間違っています",
                              "が不正です", "の描画枚数と画像総数が異なっています"}) {
      EXPECT_EQ(line.find(fault), std::string::npos) << line;
    }
  }

  const fs::path outDir = fs::path(LAKESONG_BINARY_DIR) / "tests" / "scene";
  fs::create_directories(outDir);
  const fs::path actualPath = outDir / "drawables_actual.png";
  ASSERT_TRUE(platform::graphics().saveScreenPng(actualPath.string()));
  scene::expectMatchesReference(actualPath, fs::path(LAKESONG_FIXTURES) / "scene" / "drawables.png",
                                kChannelTolerance, kAllowedDifferingShare);
}

}  // namespace
