// The game menu's open ring from the demo game root, headless on the SDL
// platform, over a plain backdrop, compared with a stored picture: the
// frame pictures, the category buttons, the item page's central box, kind
// buttons and side panel (no item selected) as they stand once the opening
// has settled, and after a change to the world-map page its map, which
// covers the menu.
//
// The references are tests/fixtures/scene/menu_ring*.png; regenerate them
// with LAKESONG_UPDATE_REFERENCE=1 after an intended change and look at them
// before committing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/FrameClock.h"
#include "data/SolidDataLoader.h"
#include "game/GameMain.h"
#include "graphics/Drawer.h"
#include "input/Mouse.h"
#include "menu/GameMenu.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/System.h"
#include "platform/sdl/SdlServices.h"
#include "scene/ScenePicture.h"
#include "support/GameMainProbe.h"
#include "scene/DemoRootScene.h"
#include "support/GameReset.h"
#include "support/BuildPaths.h"

namespace fs = std::filesystem;

namespace {

class MenuScene : public scene::DemoRootScene {
 protected:
  void SetUp() override {
    DemoRootScene::SetUp();
    if (HasFatalFailure()) return;
    updateStepCount = 0;
    SolidDataLoader::load();
  }
  void release() override {
    menu.reset();
  }
  void drawFrame() {
    advanceUpdateStep();
    platform::system().clearScreen();
    Drawer::getInstance()->draw(false);
  }
  void expectFrame(const std::string& name) {
    const fs::path outDir = fs::path(LAKESONG_BINARY_DIR) / "tests" / "scene";
    fs::create_directories(outDir);
    const fs::path actual = outDir / (name + "_actual.png");
    ASSERT_TRUE(platform::graphics().saveScreenPng(actual.string()));
    scene::expectMatchesReference(actual, fs::path(LAKESONG_FIXTURES) / "scene" / (name + ".png"), 24, 0.0005);
  }

  std::unique_ptr<GameMenu> menu;
};

TEST_F(MenuScene, OpenRingMatchesTheReference) {
  platform::LogCapture log(false);
  platform::system().setBackgroundColor(150, 190, 170);
  menu = std::make_unique<GameMenu>();
  menu->open();
  // Two steps a frame while opening, as the field state runs it.
  for (int frame = 0; frame < 60; ++frame) {
    for (int i = 0; i < (menu->getFrameCount() < 40 ? 2 : 1); ++i) menu->update();
    drawFrame();
  }
  for (const std::string& line : log.lines()) EXPECT_EQ(line.find("は存在しません"), std::string::npos) << line;
  expectFrame("menu_ring");

  menu->changeCategory(3);
  for (int frame = 0; frame < 60; ++frame) {
    menu->update();
    drawFrame();
  }
  expectFrame("menu_ring_map");
}

}  // namespace
