#include "support/GameFixture.h"

#include "platform/Services.h"
#include "support/GameReset.h"
#include "support/GameMainProbe.h"

void GameFixture::SetUp() {
  root = std::make_unique<ScratchGameRoot>();
  rec = platform::recording::installRecording();
  probe = std::make_shared<ProbeState>();
  log.clear();
  addBGM("nobgm.ogg", "nobgm.ogg").masterVol = 0.0;
  addBGM("oboe.ogg", "oboe.ogg");
}

void GameFixture::TearDown() {
  // Sounds give their handles back while the platform is still there.
  resetGameState();
  platform::uninstall();
  root.reset();
}

SaveData::ConfigData& GameFixture::playingConfig() {
  if (!SaveDataManager::getPlayingData()) gameMain.playData(1, true);
  return SaveDataManager::getPlayingData()->configData;
}

int GameFixture::runFrames(unsigned frames, int kind, std::function<void()> each) {
  passes.assign(frames + 1, 0);
  auto hook = std::make_shared<PassHook>([this, frames, kind, each] {
    unsigned f = gameMain.getFrameCount();
    if (f < passes.size()) ++passes[f];
    if (f == 1 && kind >= 0 && gameMain.getState() != probe) {
      GameMainProbe::runState(probe);
      GameMainProbe::countAsIn(kind);
    }
    if (each) each();
    if (f >= frames) rec->setWindowGone(true);
  });
  hook->show();
  writeGameDataFiles();
  GameMain::LoopHooks loop;
  // Starting a play clears the drawer: a frame that lost the hook still
  // gets its step, and the hook is back for the next frames.
  loop.afterDraw = [this, hook](long) {
    unsigned f = gameMain.getFrameCount();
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
