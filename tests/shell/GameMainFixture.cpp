#include "GameMainFixture.h"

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
  SolidDataLoader::loads = 0;
  gameMain = GameMain();
  updateStepCount = 0;
}
}  // namespace

void GameShellTest::SetUp() {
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
  return gameMain.run();
}
