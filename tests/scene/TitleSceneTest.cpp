// The title's first second, drawn headless from the demo game root: the
// white band of the maker's stage, opaque from its 20th frame, already
// carries the maker's mark (in the picture multiplied over it) long before
// the mark's own picture comes up at frame 70, so the player never looks at
// a blank white box on black.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "core/FrameClock.h"
#include "data/SolidDataLoader.h"
#include "services/graphics/Drawer.h"
#include "platform/Graphics.h"
#include "platform/Log.h"
#include "platform/System.h"
#include "scene/DemoRootScene.h"
#include "scene/ScenePicture.h"
#include "game/screens/title/HomeMenu.h"

namespace fs = std::filesystem;

namespace {

class TitleScene : public scene::DemoRootScene {
 protected:
  void SetUp() override {
    DemoRootScene::SetUp();
    if (HasFatalFailure()) return;
    loadDemoGame(false);
  }
  void release() override { home.reset(); }

  std::shared_ptr<HomeMenu> home;
};

TEST_F(TitleScene, TheMakersBandShowsTheMarkBeforeItsPictureComesUp) {
  platform::LogCapture log(false);
  platform::system().setBackgroundColor(0, 0, 0);
  home = std::make_shared<HomeMenu>();
  for (int frame = 0; frame <= 40; ++frame) {
    advanceUpdateStep();
    home->update();
    platform::system().clearScreen();
    Drawer::getInstance()->draw(false);
  }
  ASSERT_EQ(home->getPhase(), 0);
  const fs::path shot = fs::path(LAKESONG_BINARY_DIR) / "tests" / "scene" / "title_band.png";
  fs::create_directories(shot.parent_path());
  ASSERT_TRUE(platform::graphics().saveScreenPng(shot.string()));
  scene::Picture drawn;
  ASSERT_TRUE(scene::readPng(shot, drawn));
  fs::remove(shot);

  // The band (800 x 230 at the centre) is white, black around it; the mark
  // is drawn into its middle.
  auto at = [&](int x, int y) { return drawn.argb[static_cast<std::size_t>(y) * drawn.width + x]; };
  EXPECT_EQ(at(250, 255) & 0xFFFFFFu, 0xFFFFFFu);
  EXPECT_EQ(at(100, 100) & 0xFFFFFFu, 0u);
  int marked = 0;
  for (int y = 245; y < 475; ++y)
    for (int x = 480; x < 800; ++x) marked += scene::channelDistance(at(x, y), 0xFFFFFFFFu) > 20 ? 1 : 0;
  EXPECT_GT(marked, 3000);
}

}  // namespace
