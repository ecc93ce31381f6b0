// The game menu's open ring from the demo game root, headless on the SDL
// platform, over a bright plain backdrop, compared with a stored picture:
// the frame pictures (darkening what lies behind the pages), the category
// buttons, the item page's central box, kind buttons and side panel (no item
// selected) as they stand once the opening has settled, and after a change
// to the world-map page its map, which covers the menu. And the skill page's
// key banner leaves the corner of the HUD's map name clear.
//
// The references are tests/fixtures/scene/menu_ring*.png; regenerate them
// with LAKESONG_UPDATE_REFERENCE=1 after an intended change and look at them
// before committing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/FrameClock.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataLoader.h"
#include "data/records/MapRecords.h"
#include "data/records/SoundFontRecords.h"
#include "game/GameMain.h"
#include "services/graphics/Drawer.h"
#include "services/input/Mouse.h"
#include "game/screens/menu/GameMenu.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/System.h"
#include "platform/sdl/SdlServices.h"
#include "scene/DemoRootScene.h"
#include "scene/ScenePicture.h"
#include "support/BuildPaths.h"
#include "support/GameReset.h"

namespace fs = std::filesystem;

namespace {

class MenuScene : public scene::DemoRootScene {
 protected:
  void SetUp() override {
    DemoRootScene::SetUp();
    if (HasFatalFailure()) return;
    loadDemoGame(false);
    // The menu opens over a play.
    beginEmptyPlay();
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
  // A bright backdrop, as the dawn sky or a lit room behind the pages.
  platform::system().setBackgroundColor(236, 222, 200);
  menu = std::make_unique<GameMenu>();
  menu->open();
  // Two steps a frame while opening, as the field state runs it.
  for (int frame = 0; frame < 60; ++frame) {
    for (int i = 0; i < (menu->getFrameCount() < 40 ? 2 : 1); ++i) menu->update();
    drawFrame();
  }
  for (const std::string& line : log.lines()) EXPECT_EQ(line.find("は存在しません"), std::string::npos) << line;
  // Inside the ring the bright field behind the pages is darkened, so white
  // and pale texts on the pages read over it: above the item grid, stripes
  // and all, at under two fifths of the backdrop's brightness.
  const fs::path shot = fs::path(LAKESONG_BINARY_DIR) / "tests" / "scene" / "menu_ring_backing.png";
  ASSERT_TRUE(platform::graphics().saveScreenPng(shot.string()));
  scene::Picture drawn;
  ASSERT_TRUE(scene::readPng(shot, drawn));
  fs::remove(shot);
  int lightest = 0;
  for (int x = 600; x < 680; ++x) {
    const std::uint32_t p = drawn.argb[static_cast<std::size_t>(160) * drawn.width + x];
    lightest = std::max(lightest, static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)));
  }
  EXPECT_LT(lightest, (236 + 222 + 200) * 2 / 5);

  expectFrame("menu_ring");

  menu->changeCategory(GameMenu::Category::kWorldMap);
  for (int frame = 0; frame < 60; ++frame) {
    menu->update();
    drawFrame();
  }
  expectFrame("menu_ring_map");
}

TEST_F(MenuScene, TheKeyBannerLeavesTheMapNamesCornerClear) {
  // The skill page puts the banner's right edge on the screen's, at the top;
  // the HUD's map name box stands in that corner, as wide as the name shown.
  SolidDataFacade& facade = *SolidDataFacade::getInstance();
  const FontData* font = facade.getFontData(true, "MAP_NAME");
  ASSERT_TRUE(font);
  int widest = 0;
  for (const auto& [name, map] : facade.getAllMapData().m_MapData) {
    const int letters = static_cast<int>(map.getDisplayName().size());
    if (letters > 0) widest = std::max(widest, (letters - 1) * font->spacex + font->fontSize + 12);
  }
  ASSERT_GT(widest, 100);
  const int tall = font->fontSize + 12;
  scene::Picture banner;
  ASSERT_TRUE(scene::readPng(root / "image" / "UI" / "menu" / "skill_assign_selected.png", banner));
  ASSERT_GT(banner.width, widest);
  for (int y = 0; y < std::min(tall, banner.height); ++y)
    for (int x = banner.width - widest; x < banner.width; ++x)
      ASSERT_EQ(banner.argb[static_cast<std::size_t>(y) * banner.width + x] >> 24, 0u) << "at (" << x << ", " << y << ")";
}

}  // namespace
