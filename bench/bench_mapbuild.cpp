// bench-libs: game platform_sdl
// The build of the demo's larger map ("game_start_map", twice the screen's
// size): build steps 0 to 8 on the headless SDL platform, reading the map
// file and loading its pictures and music each time (the files stay in the
// page cache after the first round). Run from anywhere: it enters the demo
// root that the build makes (LAKESONG_DEMO_ROOT, default build/demo-root).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataLoader.h"
#include "data/SolidDataTables.h"
#include "data/records/ImageRecords.h"
#include "data/records/MapRecords.h"
#include "game/GameMain.h"
#include "game/world/map/MapFactory.h"
#include "game/world/map/MapMediator.h"
#include "platform/Services.h"
#include "platform/System.h"
#include "platform/sdl/SdlServices.h"
#include "tests/support/BuildPaths.h"

namespace {

const char* const kMap = "game_start_map";

bool setUpGame() {
  const char* root = std::getenv("LAKESONG_DEMO_ROOT");
  if (chdir((root ? std::string(root) : LAKESONG_BINARY_DIR + "/demo-root").c_str()) != 0) return false;
  platform::sdl::SdlOptions options;
  options.headless = true;
  platform::install(platform::sdl::makeSdlServices(options));
  platform::WindowConfig cfg;
  if (!platform::system().init(cfg)) return false;
  GameMain::installHooks();
  SolidDataLoader::load();
  gameMain.playData(-1, true);
  return true;
}

// Forgets what a round built and loaded, so that the next reads it again.
void dropMap() {
  gameMain.newMapMediator(nullptr);
  for (auto& [dir, files] : SolidDataFacade::getInstance()->tables().imageData)
    for (auto& [file, record] : files)
      if (record.useCount <= 0) record.release();
  SolidDataFacade::getInstance()->getMapData(kMap)->fullDataLoaded = false;
}

void BM_BuildLargerDemoMap(benchmark::State& state) {
  static const bool ready = setUpGame();
  if (!ready) {
    state.SkipWithError("no demo root (build the demo-root target)");
    return;
  }
  std::shared_ptr<MapFactory> factory = MapFactory::getInstance();
  MapData& map = *SolidDataFacade::getInstance()->getMapData(kMap);
  for (auto _ : state) {
    factory->setAsyncLoad(true);
    for (int step = 0; step != MapFactory::kBuildDone;) step = factory->buildMap(map, step, kMap);
    while (!factory->pendingLoads.empty()) factory->pollPendingLoads();
    factory->setAsyncLoad(false);
    state.PauseTiming();
    factory->consoleLine.clear();
    dropMap();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildLargerDemoMap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
