#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "platform/Input.h"
#include "platform/Services.h"
#include "platform/recording/RecordingPlatform.h"
#include "services/input/Keyboard.h"

namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rec = platform::recording::installRecording();
    Keyboard::resetInstance();
  }
  void TearDown() override {
    Keyboard::resetInstance();
    platform::uninstall();
  }
  Keyboard& kb() { return *Keyboard::getInstance(); }

  std::shared_ptr<platform::recording::RecordingPlatform> rec;
};

TEST_F(KeyboardTest, CountsHeldAndReleasedFrames) {
  constexpr int Z = 44;
  EXPECT_EQ(kb().getHeldFrames(Z), 0);
  rec->setKey(Z, true);
  kb().update();
  EXPECT_EQ(kb().getHeldFrames(Z), 1);
  EXPECT_TRUE(kb().isJustPressed(Z));
  EXPECT_EQ(kb().released[Z], 0);
  kb().update();
  kb().update();
  EXPECT_EQ(kb().getHeldFrames(Z), 3);
  EXPECT_EQ(kb().getPrevHeldFrames(Z), 2);
  EXPECT_FALSE(kb().isJustPressed(Z));

  rec->setKey(Z, false);
  kb().update();
  EXPECT_EQ(kb().getHeldFrames(Z), 0);
  EXPECT_EQ(kb().getPrevHeldFrames(Z), 3);
  EXPECT_TRUE(kb().isJustReleased(Z));
  kb().update();
  EXPECT_FALSE(kb().isJustReleased(Z));
  EXPECT_EQ(kb().released[Z], 2);
}

TEST_F(KeyboardTest, ConsumedPressNoLongerReadsFresh) {
  rec->setKey(57, true);
  kb().update();
  kb().consumePress(57);
  EXPECT_FALSE(kb().isJustPressed(57));
  EXPECT_EQ(kb().getHeldFrames(57), 2);
  kb().consumePress(57);  // only a fresh press is consumed
  EXPECT_EQ(kb().getHeldFrames(57), 2);
}

TEST_F(KeyboardTest, CodesOutsideTheKeysReadAsNoKey) {
  for (int code : {256, 300, -1, -1000}) {
    EXPECT_EQ(kb().getHeldFrames(code), -1) << code;
    EXPECT_EQ(kb().getPrevHeldFrames(code), -1) << code;
    EXPECT_FALSE(kb().isJustPressed(code)) << code;
    EXPECT_FALSE(kb().isJustReleased(code)) << code;
    kb().consumePress(code);
  }
}

TEST_F(KeyboardTest, PadFoldsOntoKeys) {
  struct Fold {
    std::uint32_t bit;
    int code;
  } folds[] = {{0x10, 44},   {0x20, 45}, {0x40, 46}, {0x80, 42}, {0x100, 29}, {0x1000, 1},
               {0x2000, 57}, {0x1, 208}, {0x8, 200}, {0x2, 203}, {0x4, 205}};
  for (const Fold& f : folds) {
    Keyboard::resetInstance();
    rec->setPad(f.bit);
    kb().update();
    for (int code = 0; code < Keyboard::kKeyCount; ++code)
      EXPECT_EQ(kb().getHeldFrames(code), code == f.code ? 1 : 0) << "bit " << f.bit << " code " << code;
  }
  // Bits without a key (button 6) press nothing.
  Keyboard::resetInstance();
  rec->setPad(0x200);
  kb().update();
  for (int code = 0; code < Keyboard::kKeyCount; ++code) EXPECT_EQ(kb().getHeldFrames(code), 0);
}

TEST_F(KeyboardTest, PadAndKeyTogetherAreOneKeyAndPadNeverLiftsAKey) {
  rec->setKey(44, true);
  rec->setPad(0x10);  // button 1 is Z as well
  kb().update();
  rec->setPad(0);  // the pad lets go, the keyboard still holds Z
  kb().update();
  EXPECT_EQ(kb().getHeldFrames(44), 2);
  rec->setKey(44, false);
  rec->setPad(0x10);  // and the other way round
  kb().update();
  EXPECT_EQ(kb().getHeldFrames(44), 3);
}

TEST_F(KeyboardTest, CountersSaturate) {
  rec->setKey(1, true);
  for (int i = 0; i < Keyboard::kMaxFrames + 5; ++i) kb().update();
  EXPECT_EQ(kb().getHeldFrames(1), Keyboard::kMaxFrames);
  EXPECT_EQ(kb().released[2], Keyboard::kMaxFrames);
}

}  // namespace
