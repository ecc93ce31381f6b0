#include "platform/Services.h"
#include "GameMainFixture.h"

#include <unistd.h>

namespace {
void resetSingletons() {
  SoundControler::resetInstance();
  GameStateField::resetInstance();
  GameStateEventMain::resetInstance();
  GameStateEventSub::resetInstance();
  GameStateStartup::resetInstance();
  GameStateStartup::startCountdown = 0;
  GameMenu::resetInstance();
  HomeMenu::resetInstance();
  PGauge::resetInstance();
  Logger::resetInstance();
  Drawer::resetInstance();
  Keyboard::resetInstance();
  Mouse::resetInstance();
  Camera::resetInstance();
  SaveDataManager::resetInstance();
  SolidDataFacade::resetInstance();
  SaveDataManager::sceneHooks() = {};
  gameMain = GameMain();
  updateStepCount = 0;
}
}  // namespace

void GameShellTest::SetUp() {
  previousDir = std::filesystem::current_path();
  std::string pattern = (std::filesystem::temp_directory_path() / "lakesong-shell-XXXXXX").string();
  root = mkdtemp(pattern.data());
  std::filesystem::create_directories(root / "GameData/MapData");
  std::filesystem::create_directories(root / "SaveData");
  std::filesystem::current_path(root);
  rec = platform::recording::installRecording();
  probe = std::make_shared<ProbeState>();
  log.clear();
  resetSingletons();
  addBGM("nobgm.ogg", "nobgm.ogg", 0.0);
  addBGM("oboe.ogg", "oboe.ogg");
}

void GameShellTest::TearDown() {
  // Sounds give their handles back while the platform is still there.
  resetSingletons();
  platform::uninstall();
  std::filesystem::current_path(previousDir);
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

SaveData::ConfigData& GameShellTest::playingConfig() {
  if (!SaveDataManager::getPlayingData()) SaveDataManager::playData(1, true);
  return SaveDataManager::getPlayingData()->configData;
}

int GameShellTest::runFrames(unsigned frames, int kind, std::function<void()> each) {
  passes.assign(frames + 1, 0);
  auto hook = std::make_shared<PassHook>([this, frames, kind, each] {
    unsigned f = gameMain.frameCount;
    if (f < passes.size()) ++passes[f];
    if (f == 1 && kind >= 0 && gameMain.state != probe) {
      gameMain.state = probe;
      gameMain.stateKind = kind;
    }
    if (each) each();
    if (f >= frames) rec->setWindowGone(true);
  });
  hook->show();
  // The start-up state loads the tables from the game folder.
  writeGameDataFiles();
  GameMain::LoopHooks loop;
  // Starting a play clears the drawer: a frame that lost the hook still
  // gets its step, and the hook is back for the next frames.
  loop.afterDraw = [this, hook](long) {
    unsigned f = gameMain.frameCount;
    if (f < passes.size() && passes[f] == 0) {
      hook->f();
      passes[f] = 0;
      hook->show();
    }
  };
  // Never loop for ever when a test goes wrong.
  loop.maxFrames = frames + 10;
  return gameMain.run(loop);
}
