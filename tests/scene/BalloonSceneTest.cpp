// A message balloon waiting for the key, drawn headless from the demo game
// root over a bright backdrop (the dawn sky of the shore): its translucent
// frame covers every pixel once, so no darker line runs down its right side,
// and the key mark sits on the frame's lower edge, clear of the text's last
// line, showing the key it means.
//
// The reference is tests/fixtures/scene/balloon.png; regenerate it with
// LAKESONG_UPDATE_REFERENCE=1 after an intended change and look at it before
// committing.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "game/world/balloons/Balloon.h"
#include "game/world/balloons/SystemBalloon.h"
#include "core/FrameClock.h"
#include "data/SolidDataLoader.h"
#include "game/GameMain.h"
#include "services/graphics/Drawer.h"
#include "services/graphics/Image.h"
#include "services/graphics/Text.h"
#include "platform/Fonts.h"
#include "platform/Graphics.h"
#include "platform/Log.h"
#include "platform/System.h"
#include "scene/DemoRootScene.h"
#include "scene/ScenePicture.h"
#include "support/GameMainProbe.h"

namespace fs = std::filesystem;

namespace {

class BalloonScene : public scene::DemoRootScene {
 protected:
  void SetUp() override {
    DemoRootScene::SetUp();
    if (HasFatalFailure()) return;
    loadDemoGame(true);
    // The mark shows only while an event has the field.
    GameMainProbe::countAsIn(GameMain::EVENT_MAIN);
  }
  void release() override { balloon.reset(); }

  std::shared_ptr<SystemBalloon> balloon;
};

TEST_F(BalloonScene, TheFrameCoversEachPixelOnceAndTheMarkStaysOffTheText) {
  platform::LogCapture log(false);
  platform::system().setBackgroundColor(244, 214, 190);
  balloon = std::make_shared<SystemBalloon>();
  balloon->setText(0, L"流木の箱をあけると、\n貝の首飾りが入っていた！", true);
  balloon->show();
  balloon->x = 640;
  balloon->y = 300;
  for (int frame = 0; frame < 20; ++frame) {
    advanceUpdateStep();
    balloon->updateState();
    platform::system().clearScreen();
    Drawer::getInstance()->draw(false);
  }
  ASSERT_EQ(balloon->getState(), Balloon::kShown);
  ASSERT_TRUE(balloon->markShown);
  for (const std::string& line : log.lines()) EXPECT_EQ(line.find("は存在しません"), std::string::npos) << line;

  const fs::path outDir = fs::path(LAKESONG_BINARY_DIR) / "tests" / "scene";
  fs::create_directories(outDir);
  const fs::path actual = outDir / "balloon_actual.png";
  ASSERT_TRUE(platform::graphics().saveScreenPng(actual.string()));
  scene::Picture drawn;
  ASSERT_TRUE(scene::readPng(actual, drawn));
  auto at = [&](int x, int y) { return drawn.argb[static_cast<std::size_t>(y) * drawn.width + x]; };

  // The mark's picture (centred on its point, moved by its record's bias)
  // lies below the text's last line.
  const Image& mark = *balloon->mark;
  const int markTop = static_cast<int>(mark.screenY) - mark.getCentre().y - mark.getImageBias().y;
  const int textBottom = balloon->text->getY() + balloon->text->getSize().second;
  EXPECT_GE(markTop, textBottom);
  EXPECT_LE(markTop + 2 * mark.getCentre().y, 720);

  // Right of the text, inside the frame's line and above the mark, the
  // frame is one colour from its top corner down: the centre's last columns
  // and the side piece's inner ones alike.
  const BalloonImage& f = *balloon->frame;
  const int k = f.cornerSize, R = f.topRight.x, T = f.topLeft.y, B = f.bottomLeft.y;
  ASSERT_GT(k, 0);
  ASSERT_GT(markTop, T + k + 10);
  const std::uint32_t inside = at(R - k - 3, T + k);
  for (int y = T + k; y < std::min(B - k, markTop); ++y)
    for (int x = R - k - 3; x <= R - 4; ++x)
      ASSERT_LE(scene::channelDistance(at(x, y), inside), 3) << "at (" << x << ", " << y << ")";

  scene::expectMatchesReference(actual, fs::path(LAKESONG_FIXTURES) / "scene" / "balloon.png", 24, 0.0005);
}

}  // namespace
