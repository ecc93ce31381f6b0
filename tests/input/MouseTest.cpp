#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/Input.h"
#include "platform/Services.h"
#include "platform/recording/RecordingPlatform.h"
#include "core/FrameClock.h"
#include "services/input/Mouse.h"

namespace {

// The real platform clamps a warp to the screen; the recording one keeps it.
class ClampingPlatform : public platform::recording::RecordingPlatform {
 public:
  void warpMouse(int x, int y) override {
    RecordingPlatform::warpMouse(std::clamp(x, 0, platform::kScreenWidth - 1),
                                 std::clamp(y, 0, platform::kScreenHeight - 1));
  }
};

class MouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rec = std::make_shared<ClampingPlatform>();
    platform::install(platform::Services{rec, rec, rec, rec, rec});
    Mouse::resetInstance();
  }
  void TearDown() override {
    Mouse::resetInstance();
    platform::uninstall();
    currentTime = 0.0;
  }
  Mouse& m() { return *Mouse::getInstance(); }

  std::shared_ptr<ClampingPlatform> rec;
};

TEST_F(MouseTest, ButtonEdgesAndHeldFrames) {
  // Released counters start at 0, so the first frame reports a release.
  m().update();
  EXPECT_TRUE(m().leftReleased());
  EXPECT_TRUE(m().rightReleased());
  m().update();
  EXPECT_FALSE(m().leftReleased());
  EXPECT_EQ(m().leftReleasedFrames(), 2);

  rec->setMouseButtons(platform::kMouseLeft | platform::kMouseMiddle);
  m().update();
  EXPECT_TRUE(m().leftPressed());
  EXPECT_TRUE(m().middlePressed());
  EXPECT_FALSE(m().rightPressed());
  EXPECT_EQ(m().leftHeldFrames(), 1);
  EXPECT_EQ(m().leftReleasedFrames(), 0);
  m().update();
  EXPECT_FALSE(m().leftPressed());
  EXPECT_FALSE(m().middlePressed());
  EXPECT_EQ(m().leftHeldFrames(), 2);
  EXPECT_EQ(m().middleHeldFrames(), 2);

  rec->setMouseButtons(platform::kMouseRight);
  m().update();
  EXPECT_TRUE(m().leftReleased());
  EXPECT_EQ(m().leftHeldFrames(), 0);
  EXPECT_EQ(m().middleHeldFrames(), 0);
  EXPECT_TRUE(m().rightPressed());
  EXPECT_EQ(m().rightHeldFrames(), 1);
  EXPECT_FALSE(m().rightReleased());

  // A screen that acted on a press consumes it: the rest of the frame sees no
  // press, of that button only, and the button still counts as held; the
  // next frame's edges come from the platform again.
  rec->setMouseButtons(0);
  m().update();
  rec->setMouseButtons(platform::kMouseLeft | platform::kMouseRight);
  m().update();
  m().consumeRightPress();
  EXPECT_FALSE(m().rightPressed());
  EXPECT_EQ(m().rightHeldFrames(), 1);
  EXPECT_TRUE(m().leftPressed());
  m().consumeLeftPress();
  EXPECT_FALSE(m().leftPressed());
  EXPECT_FALSE(m().acted());
  rec->setMouseButtons(0);
  m().update();
  EXPECT_TRUE(m().leftReleased());
  EXPECT_TRUE(m().rightReleased());
}

TEST_F(MouseTest, MovedFlagCarriesTheFrameTime) {
  currentTime = 1.5;
  m().update();
  EXPECT_FALSE(m().moved());
  rec->setMousePosition(100, 50);
  currentTime = 2.25;
  m().update();
  EXPECT_TRUE(m().moved());
  EXPECT_DOUBLE_EQ(m().movedTime(), 2.25);
  EXPECT_EQ(m().x(), 100);
  EXPECT_EQ(m().y(), 50);
  currentTime = 3.0;
  m().update();
  EXPECT_FALSE(m().moved());
  EXPECT_DOUBLE_EQ(m().movedTime(), 2.25);
}

TEST_F(MouseTest, WarpMovesTheCursorWithoutCountingAsMovement) {
  m().setPosition(300, 200);
  EXPECT_EQ(rec->count("warpMouse"), 0);  // only at the next update
  EXPECT_EQ(m().pendingWarp(), std::make_pair(300, 200));
  m().update();
  ASSERT_EQ(rec->count("warpMouse"), 1);
  EXPECT_EQ(rec->last("warpMouse")->text(), "warpMouse(300,200)");
  EXPECT_EQ(m().x(), 300);
  EXPECT_EQ(m().y(), 200);
  EXPECT_FALSE(m().moved());
  EXPECT_EQ(m().pendingWarp(), std::make_pair(-1, -1));
  m().update();
  EXPECT_FALSE(m().moved());
  EXPECT_EQ(rec->count("warpMouse"), 1);

  // A warp off the screen lands where the platform clamps it, and the next
  // frame does not see that as a move.
  m().setPosition(5000, -20);
  m().update();
  EXPECT_EQ(m().x(), platform::kScreenWidth - 1);
  EXPECT_EQ(m().y(), 0);
  m().update();
  EXPECT_FALSE(m().moved());
}

TEST_F(MouseTest, WheelIsTheNotchesSinceThePreviousFrame) {
  rec->addWheel(-1);
  m().update();
  EXPECT_EQ(m().wheel(), -1);
  m().update();
  EXPECT_EQ(m().wheel(), 0);
  rec->addWheel(3);
  m().update();
  EXPECT_EQ(m().wheel(), 3);
}

}  // namespace
