#include "game/world/map/MapFactory.h"

#include <algorithm>
#include <cstdlib>

#include "game/world/actors/CharaImages.h"
#include "data/FatalDataError.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataLoader.h"
#include "data/records/ImageRecords.h"
#include "data/records/MapRecords.h"
#include "game/world/actors/HudFeed.h"
#include "game/world/map/Canvas.h"
#include "game/world/map/EnemyPoint.h"
#include "game/world/map/GroundLine.h"
#include "game/world/map/MapMediator.h"
#include "game/world/map/Portal.h"
#include "game/world/map/TreasureBox.h"
#include "game/world/map/Water.h"
#include "platform/Log.h"
#include "platform/Graphics.h"
#include "platform/System.h"
#include "platform/Types.h"
#include "services/graphics/Drawer.h"
#include "core/FrameClock.h"
#include "core/ScriptReport.h"
#include "game/world/map/FieldGame.h"
#include "services/input/Keyboard.h"
#include "services/graphics/MixedImage.h"
#include "services/input/Mouse.h"
#include "services/graphics/NumberDrawer.h"
#include "services/graphics/PolygonImage.h"
#include "services/audio/SoundControler.h"

namespace {

struct LoadingFigure {
  const char* companion;  // null: the heroine, always shown
  const char* path;
  int frames;
  int width;
  int height;
  int interval;
};

constexpr LoadingFigure kLoadingFigures[] = {
    {nullptr, "image/P/cunya/no/run.png", 8, 128, 128, 4},
    {"ナツメ", "image/P/natsume/run.png", 8, 128, 128, 4},
    {"トト", "image/P/toto/run.png", 8, 128, 128, 5},
    {"リリカ", "image/P/lilica/run.png", 8, 152, 128, 4},
    {"ロゼ", "image/P/roze/run.png", 3, 172, 128, 5},
};

constexpr int kMaxLoadingFrames = 20;
constexpr long long kRefreshMillis = 14;
constexpr long long kAnimationDelayMillis = 100;
constexpr int kStillLoadingPerPass = 6;
constexpr int kReleaseEvery = 10;
constexpr int kReleaseAge = 10;
constexpr int kTiledLayerMin = 20;

// Strips are cut once per run and kept.
std::map<std::string, std::vector<int>>& loadingStrips() {
  static std::map<std::string, std::vector<int>> strips;
  return strips;
}

// The window is gone (or the process was told to end): the program ends at
// once, saving nothing, and without the static destructors: the game is
// still live around this load, and tearing it down from here crashed.
void serveWindow() {
  if (platform::system().processMessages() != 0) {
    flushLog();
    std::_Exit(0);
  }
}

}  // namespace

NowLoadingImage::NowLoadingImage(const std::string& path, int frames, int width, int height, int interval)
    : frameHeight(height), frameWidth(width), frameInterval(interval) {
  auto [it, fresh] = loadingStrips().try_emplace(path);
  if (fresh) {
    const int count = std::min(frames, kMaxLoadingFrames);
    platform::graphics().loadDividedPicture(path, count, count, 1, width, height, it->second);
  }
  frameHandles = it->second;
}

void NowLoadingImage::drawAt(int x, int y) {
  if (frameHandles.empty()) return;
  // A frame stays for interval + 2 calls.
  if (counter++ > frameInterval) {
    currentFrame = (currentFrame + 1) % frameHandles.size();
    counter = 0;
  }
  platform::graphics().draw(static_cast<float>(x), static_cast<float>(y), frameHandles[currentFrame], true);
}

void MapFactory::installRecordHooks() {
  RecordHooks& hooks = recordHooks();
  hooks.registerLoaded = [](ReleasableData& record) { getInstance()->registerLoaded(record); };
  hooks.isAsyncLoading = [] { return getInstance()->isAsyncLoading; };
  hooks.registerPendingLoad = [](int handle, const std::string& path) {
    getInstance()->registerLoadedName(handle, path);
  };
  hooks.setAsyncLoading = [](bool on) { getInstance()->isAsyncLoading = on; };
}

void MapFactory::setAsyncLoad(bool on) {
  isAsyncLoading = on;
  platform::system().setAsyncLoad(on);
}

void MapFactory::makeLoadingImages() {
  loadingImages.clear();
  const bool playing = SaveDataManager::getPlayingData() != nullptr;
  for (const LoadingFigure& f : kLoadingFigures) {
    if (f.companion) {
      if (!playing) {
        logLine("プレイ中のデータが空です。");
        continue;
      }
      if (SaveDataManager::getFlag(std::string(f.companion) + "_friend") < 1) continue;
    }
    loadingImages.push_back(std::make_unique<NowLoadingImage>(f.path, f.frames, f.width, f.height, f.interval));
  }
}

void MapFactory::drawLoadingImages() {
  for (std::size_t i = 0; i < loadingImages.size(); ++i)
    loadingImages[i]->drawAt(1100 - 100 * static_cast<int>(i), 550);
}

void MapFactory::keepAlive() {
  measureFrameTime();
  markFrameStart();
  advanceUpdateStep();
  Keyboard::getInstance()->update();
  Mouse::getInstance()->update();
}

void MapFactory::refresh(bool withAnimations) {
  platform::System& sys = platform::system();
  const long long now = sys.millis();
  if (now - lastRefresh <= kRefreshMillis) return;
  lastRefresh = now;
  sys.clearScreen();
  if (withAnimations) drawLoadingImages();
  sys.present();
  sys.waitFrame();
}

void MapFactory::darken(int backdrop) {
  if (!darkenFrames)
    darkenFrames = static_cast<int>(SolidDataFacade::getInstance()->getConstant("MAP_DARKEN_FRAME"));
  if (*darkenFrames <= 0) {
    logLine("MAP_DARKEN_FRAMEが0以下なので暗転を省きます");
    return;
  }
  // More than 255 frames would make a step of 0 and never end.
  const int step = std::max(1, 255 / *darkenFrames);
  platform::System& sys = platform::system();
  platform::Graphics& g = platform::graphics();
  int alpha = 255;
  do {
    keepAlive();
    sys.clearScreen();
    alpha = std::max(0, alpha - step);
    g.setBlend(platform::kBlendAlpha, alpha);
    g.draw(0, 0, backdrop, false);
    g.setBlend(platform::kBlendNone, 0);
    SoundControler::getInstance()->update();
    serveWindow();
    sys.present();
    sys.waitFrame();
  } while (alpha > 0);
}

std::shared_ptr<MapMediator> MapFactory::changeMap(const std::string& name, bool skipDarkening) {
  // A map the index lacks could never be built: the change ends here.
  if (!SolidDataFacade::getInstance()->getMapData(name)) {
    const std::string message = name + "は存在しないマップです";
    logLine(message);
    if (!FieldGame::current().getMapMediator()) throw FatalDataError(message);
    return nullptr;
  }
  ++generation;
  mapName = name;
  buildStep = 0;
  hub.reset();
  consoleLine.clear();
  const int backdrop = Drawer::getInstance()->takeScreenshot(false, true);
  makeLoadingImages();
  platform::System& sys = platform::system();
  lastRefresh = sys.millis();
  if (!skipDarkening) darken(backdrop);

  setAsyncLoad(true);
  while (buildMapByName(mapName) != kBuildDone) {
    serveWindow();
    keepAlive();
    refresh(false);
  }
  logTrace(consoleLine);

  const long long t0 = sys.millis();
  while (!pendingLoads.empty()) {
    serveWindow();
    keepAlive();
    pollPendingLoads();
    refresh(sys.millis() - t0 > kAnimationDelayMillis);
  }
  setAsyncLoad(false);
  logTrace("load end");

  if (generation % kReleaseEvery == 0) releaseOldData();
  loadingImages.clear();
  std::shared_ptr<MapMediator> built = std::move(hub);
  hub.reset();
  return built;
}

void MapFactory::pollPendingLoads() {
  platform::System& sys = platform::system();
  int stillLoading = 0;
  for (auto it = pendingLoads.begin(); it != pendingLoads.end();) {
    const int status = sys.loadStatus(it->second);
    if (status == 1) {
      ++it;
      if (++stillLoading >= kStillLoadingPerPass) break;
      continue;
    }
    if (status != 0) logLine(it->first + "の非同期ロードに失敗");
    it = pendingLoads.erase(it);
  }
}

void MapFactory::releaseOldData() {
  logTrace("start releasing. loaded datas : " + std::to_string(loadGenerations.size()));
  for (auto it = loadGenerations.begin(); it != loadGenerations.end();) {
    if (generation - it->second > kReleaseAge && it->first->useCount <= 0) {
      it->first->release();
      logTrace("release " + it->first->getPath() + " end");
      it = loadGenerations.erase(it);
    } else {
      ++it;
    }
    refresh(true);
  }
  logTrace("release end");
}

int MapFactory::buildMapByName(const std::string& name) {
  MapData* map = SolidDataFacade::getInstance()->getMapData(name);
  if (!map) {
    logLine(name + "は存在しないマップです");
    return buildStep;
  }
  buildStep = buildMap(*map, buildStep, name);
  return buildStep;
}

void MapFactory::buildCanvases(MapData& map) {
  std::shared_ptr<SolidDataFacade> facade = SolidDataFacade::getInstance();
  bool reported = false;
  // The camera divides by the depth: a layer at 0 or nearer is drawn on the
  // play plane.
  auto drawnDepth = [&](double depth) {
    if (depth > 0) return depth;
    if (!reported) logLine(map.name + "の背景の奥行きが0以下なので1として描きます");
    reported = true;
    return 1.0;
  };
  bool largest = true;
  for (auto layer = map.m_l_BgImageData.rbegin(); layer != map.m_l_BgImageData.rend(); ++layer) {
    const double ratio = layer->first;
    const std::list<BgImageData>& placements = layer->second;
    hub->addCanvas(std::make_shared<Canvas>(ratio), ratio);
    const bool tiled = largest && ratio > 1.0 && placements.size() > kTiledLayerMin;
    largest = false;
    if (tiled) {
      const BgImageData& first = placements.front();
      const BgImageData& last = placements.back();
      ImageData* texture = facade->getImageData(true, first.directory, first.fileName);
      if (!texture) continue;
      const int halfW = texture->xSize / 2;
      const int halfH = texture->ySize / 2;
      const double x1 = std::min(first.position.x, last.position.x) - halfW;
      const double x2 = std::max(first.position.x, last.position.x) + halfW;
      const double y1 = std::min(first.position.y, last.position.y) - halfH;
      const double y2 = std::max(first.position.y, last.position.y) + halfH;
      auto polygon = std::make_shared<PolygonImage>(*texture, 0, drawnDepth(ratio));
      polygon->setPoints({{x1, y1}, {x1, y2}, {x2, y2}, {x1, y1}, {x2, y2}, {x2, y1}});
      hub->addToCanvas(polygon, ratio);
      polygon->show();
      continue;
    }
    for (const BgImageData& stored : placements) {
      BgImageData placement = stored;
      placement.distance = drawnDepth(placement.distance);
      ImageData* record = facade->getImageData(true, placement.directory, placement.fileName);
      std::shared_ptr<Image> image;
      if (placement.isMixedImage) {
        image = std::make_shared<MixedImage>(placement, record, nullptr);
      } else {
        image = std::make_shared<Image>(placement, record, nullptr);
      }
      hub->addToCanvas(image, ratio);
      image->show();
    }
  }
}

void MapFactory::buildGrounds(MapData& map) {
  for (const GroundData& record : map.l_GroundData) hub->addGround(std::make_shared<Ground>(record));
  if (map.outsideImageName.empty()) return;
  ImageData* texture = SolidDataFacade::getInstance()->getImageData(true, "image/C/g/", map.outsideImageName);
  if (!texture) return;
  auto outside = std::make_shared<PolygonImage>(*texture, 2012, 1.0);
  std::vector<PolygonImage::Triangle> triangles;
  for (const GroundData::Triangle& t : map.l_outTriangle) triangles.push_back({t.p1, t.p2, t.p3});
  outside->setTriangles(triangles);
  outside->show();
  hub->setOutsideImage(outside);
}

int MapFactory::buildMap(MapData& map, int step, const std::string& name) {
  FieldGame& game = FieldGame::current();
  switch (step) {
    case 0:
      if (std::shared_ptr<MapMediator> old = game.getMapMediator()) old->closeTalkBalloons();
      game.removeBlackScreen();
      NumberDrawer::getInstance()->clear();
      game.clearSystemBalloons();
      consoleLine += "BEGIN ";
      return 1;
    case 1:
      if (!map.fullDataLoaded) SolidDataLoader::loadMapData(map.name);
      hub = std::make_shared<MapMediator>(map);
      game.newMapMediator(hub);
      hub->initGrids(map.xdist, map.ydist);
      if (HudFeed* hud = game.getHud()) hud->setMapName(map.getDisplayName());
      consoleLine += "MAP ";
      return 3;  // the backgrounds before the grounds (see kBuildDone)
    case 3:
      buildCanvases(map);
      consoleLine += "CANVAS ";
      return 2;
    case 2:
      buildGrounds(map);
      consoleLine += "GROUND ";
      return 4;
    case 4: {
      for (const EnemyPointData& record : map.l_EnemyPointData)
        hub->addEnemyPoint(std::make_shared<EnemyPoint>(record));
      for (const auto& [key, charaName] : map.m_EnemyName) preloadEnemyImages(charaName);
      return 5;
    }
    case 5:
      for (const auto& [number, record] : map.m_PortalData) hub->addPortal(std::make_shared<Portal>(record));
      consoleLine += "PORTAL ";
      return 6;
    case 6:
      for (const CharaObjectData& record : map.l_CharaObjectData) hub->addCharaObject(record);
      consoleLine += "CHARA ";
      return 7;
    case 7:
      for (const WaterData& record : map.l_WaterData) hub->addWater(std::make_shared<Water>(record));
      for (const TreasureBoxData& record : map.l_TreasureBoxData)
        hub->addTreasureBox(std::make_shared<TreasureBox>(record, map));
      consoleLine += "OBJ ";
      return 8;
    case 8:
      // A name the music table lacks plays silence: said, with the map.
      if (!map.bgmName.empty() && !SolidDataFacade::getInstance()->getBGMData(false, map.bgmName))
        reportMistake("マップ「" + map.name + "」のbgmName「" + map.bgmName + "」というBGMは存在しません");
      SoundControler::getInstance()->playMapBGM();
      SaveDataManager::setGameFlag("visit_" + map.name, 1);
      consoleLine += "BGM ";
      return kBuildDone;
    default:
      (void)name;
      return kBuildDone;
  }
}
