#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "shell/FrameClock.h"
#include "shell/Mouse.h"

namespace {

class PointerInput : public platform::Input {
 public:
  void keyState(std::uint8_t out[platform::kKeyCount]) override { std::fill(out, out + platform::kKeyCount, 0); }
  std::uint32_t padState() override { return 0; }
  void mousePosition(int& px, int& py) override {
    px = x;
    py = y;
  }
  // Clamped to the screen, as the platform does.
  void warpMouse(int wx, int wy) override {
    warps.emplace_back(wx, wy);
    x = std::clamp(wx, 0, platform::kScreenWidth - 1);
    y = std::clamp(wy, 0, platform::kScreenHeight - 1);
  }
  int mouseButtons() override { return buttons; }
  int takeWheel() override { return std::exchange(wheel, 0); }

  int x = 0, y = 0, buttons = 0, wheel = 0;
  std::vector<std::pair<int, int>> warps;
};

class MouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input = std::make_shared<PointerInput>();
    platform::Services s;
    s.input = input;
    platform::install(s);
    Mouse::resetInstance();
  }
  void TearDown() override {
    Mouse::resetInstance();
    platform::uninstall();
    currentTime = 0.0;
  }
  Mouse& m() { return *Mouse::getInstance(); }

  std::shared_ptr<PointerInput> input;
};

TEST_F(MouseTest, ButtonEdgesAndHeldFrames) {
  // Released counters start at 0, so the first frame reports a release.
  m().update();
  EXPECT_TRUE(m().leftReleased);
  EXPECT_TRUE(m().rightReleased);
  m().update();
  EXPECT_FALSE(m().leftReleased);
  EXPECT_EQ(m().leftReleasedFrames, 2);

  input->buttons = platform::kMouseLeft | platform::kMouseMiddle;
  m().update();
  EXPECT_TRUE(m().leftPressed);
  EXPECT_TRUE(m().middlePressed);
  EXPECT_FALSE(m().rightPressed);
  EXPECT_EQ(m().leftHeldFrames, 1);
  EXPECT_EQ(m().leftReleasedFrames, 0);
  m().update();
  EXPECT_FALSE(m().leftPressed);
  EXPECT_FALSE(m().middlePressed);
  EXPECT_EQ(m().leftHeldFrames, 2);
  EXPECT_EQ(m().middleHeldFrames, 2);

  input->buttons = platform::kMouseRight;
  m().update();
  EXPECT_TRUE(m().leftReleased);
  EXPECT_EQ(m().leftHeldFrames, 0);
  EXPECT_EQ(m().middleHeldFrames, 0);
  EXPECT_TRUE(m().rightPressed);
  EXPECT_EQ(m().rightHeldFrames, 1);
  EXPECT_FALSE(m().rightReleased);
}

TEST_F(MouseTest, MovedFlagCarriesTheFrameTime) {
  currentTime = 1.5;
  m().update();
  EXPECT_FALSE(m().moved);
  input->x = 100;
  input->y = 50;
  currentTime = 2.25;
  m().update();
  EXPECT_TRUE(m().moved);
  EXPECT_DOUBLE_EQ(m().movedTime, 2.25);
  EXPECT_EQ(m().x, 100);
  EXPECT_EQ(m().y, 50);
  currentTime = 3.0;
  m().update();
  EXPECT_FALSE(m().moved);
  EXPECT_DOUBLE_EQ(m().movedTime, 2.25);
}

TEST_F(MouseTest, WarpMovesTheCursorWithoutCountingAsMovement) {
  m().setPosition(300, 200);
  EXPECT_TRUE(input->warps.empty());  // only at the next update
  m().update();
  ASSERT_EQ(input->warps.size(), 1u);
  EXPECT_EQ(input->warps[0], std::make_pair(300, 200));
  EXPECT_EQ(m().x, 300);
  EXPECT_EQ(m().y, 200);
  EXPECT_FALSE(m().moved);
  EXPECT_EQ(m().warpX, -1);
  EXPECT_EQ(m().warpY, -1);
  m().update();
  EXPECT_FALSE(m().moved);
  EXPECT_EQ(input->warps.size(), 1u);

  // A warp off the screen lands where the platform clamps it, and the next
  // frame does not see that as a move.
  m().setPosition(5000, -20);
  m().update();
  EXPECT_EQ(m().x, platform::kScreenWidth - 1);
  EXPECT_EQ(m().y, 0);
  m().update();
  EXPECT_FALSE(m().moved);
}

TEST_F(MouseTest, WheelIsTheNotchesSinceThePreviousFrame) {
  input->wheel = -1;
  m().update();
  EXPECT_EQ(m().wheel, -1);
  m().update();
  EXPECT_EQ(m().wheel, 0);
  input->wheel = 3;
  m().update();
  EXPECT_EQ(m().wheel, 3);
}

}  // namespace
