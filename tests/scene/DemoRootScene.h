// The fixture the scene tests stand on: the demo game root as the current
// folder, the game state as a fresh program has it, the SDL platform
// installed headless with its window, and the game's hooks in place.
// TearDown lets the test drop what it holds (release) before undoing it all.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "core/FrameClock.h"
#include "data/SolidDataLoader.h"
#include "game/GameMain.h"
#include "platform/Fonts.h"
#include "platform/Services.h"
#include "platform/System.h"
#include "platform/sdl/SdlServices.h"
#include "support/GameMainProbe.h"
#include "support/GameReset.h"
#include "support/BuildPaths.h"

namespace scene {

class DemoRootScene : public ::testing::Test {
 protected:
  // A fixture that adds to it calls this first and stops on a fatal failure.
  void SetUp() override {
    namespace fs = std::filesystem;
    root = fs::path(LAKESONG_BINARY_DIR) / "demo-root";
    ASSERT_TRUE(fs::exists(root / "GameData")) << "no demo game root at " << root << ": build the demo-root target";
    previous = fs::current_path();
    fs::current_path(root);
    resetGameState();
    platform::install(platform::sdl::makeSdlServices(platform::sdl::SdlOptions{true}));
    ASSERT_TRUE(platform::system().init(platform::WindowConfig{}));
    GameMain::installHooks();
    GameMainProbe::goOn();
  }
  void TearDown() override {
    release();
    resetGameState();
    if (platform::services().system) {
      platform::system().shutdown();
      platform::uninstall();
    }
    if (!previous.empty()) std::filesystem::current_path(previous);
  }
  // Drops what the test holds of the game before its state is reset.
  virtual void release() {}
  // The game data read as at start-up, the update steps counted from 0, and
  // with `withFont` the game's own font as the default one.
  void loadDemoGame(bool withFont) {
    if (withFont) {
      ASSERT_TRUE(platform::fonts().addFontFile("font/uzura.ttf"));
      platform::fonts().setDefaultFont("うずらフォント", 20, 3);
    }
    updateStepCount = 0;
    SolidDataLoader::load();
  }

  std::filesystem::path root;
  std::filesystem::path previous;
};

}  // namespace scene
