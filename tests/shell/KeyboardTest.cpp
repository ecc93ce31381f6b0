#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/Platform.h"
#include "shell/Keyboard.h"

namespace {

class KeysInput : public platform::Input {
 public:
  void keyState(std::uint8_t out[platform::kKeyCount]) override { std::memcpy(out, keys, sizeof keys); }
  std::uint32_t padState() override { return pad; }
  void mousePosition(int& x, int& y) override { x = y = 0; }
  void warpMouse(int, int) override {}
  int mouseButtons() override { return 0; }
  int takeWheel() override { return 0; }

  std::uint8_t keys[platform::kKeyCount] = {};
  std::uint32_t pad = 0;
};

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input = std::make_shared<KeysInput>();
    platform::Services s;
    s.input = input;
    platform::install(s);
    Keyboard::resetInstance();
  }
  void TearDown() override {
    Keyboard::resetInstance();
    platform::uninstall();
  }
  Keyboard& kb() { return *Keyboard::getInstance(); }

  std::shared_ptr<KeysInput> input;
};

TEST_F(KeyboardTest, CountsHeldAndReleasedFrames) {
  constexpr int Z = 44;
  EXPECT_EQ(kb().getHeldFrames(Z), 0);
  input->keys[Z] = 1;
  kb().update();
  EXPECT_EQ(kb().getHeldFrames(Z), 1);
  EXPECT_TRUE(kb().isJustPressed(Z));
  EXPECT_EQ(kb().released[Z], 0);
  kb().update();
  kb().update();
  EXPECT_EQ(kb().getHeldFrames(Z), 3);
  EXPECT_EQ(kb().getPrevHeldFrames(Z), 2);
  EXPECT_FALSE(kb().isJustPressed(Z));

  input->keys[Z] = 0;
  kb().update();
  EXPECT_EQ(kb().getHeldFrames(Z), 0);
  EXPECT_EQ(kb().getPrevHeldFrames(Z), 3);
  EXPECT_TRUE(kb().isJustReleased(Z));
  kb().update();
  EXPECT_FALSE(kb().isJustReleased(Z));
  EXPECT_EQ(kb().released[Z], 2);
}

TEST_F(KeyboardTest, ConsumedPressNoLongerReadsFresh) {
  input->keys[57] = 1;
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
  } folds[] = {{0x10, 44}, {0x20, 45}, {0x40, 46}, {0x80, 42},  {0x100, 29}, {0x1000, 1},
               {0x2000, 57}, {0x1, 208}, {0x8, 200}, {0x2, 203}, {0x4, 205}};
  for (const Fold& f : folds) {
    Keyboard::resetInstance();
    input->pad = f.bit;
    kb().update();
    for (int code = 0; code < Keyboard::kKeyCount; ++code)
      EXPECT_EQ(kb().getHeldFrames(code), code == f.code ? 1 : 0) << "bit " << f.bit << " code " << code;
  }
  // Bits without a key (button 6) press nothing.
  Keyboard::resetInstance();
  input->pad = 0x200;
  kb().update();
  for (int code = 0; code < Keyboard::kKeyCount; ++code) EXPECT_EQ(kb().getHeldFrames(code), 0);
}

TEST_F(KeyboardTest, PadAndKeyTogetherAreOneKeyAndPadNeverLiftsAKey) {
  input->keys[44] = 1;
  input->pad = 0x10;  // button 1 is Z as well
  kb().update();
  input->pad = 0;  // the pad lets go, the keyboard still holds Z
  kb().update();
  EXPECT_EQ(kb().getHeldFrames(44), 2);
  input->keys[44] = 0;
  input->pad = 0x10;  // and the other way round
  kb().update();
  EXPECT_EQ(kb().getHeldFrames(44), 3);
}

TEST_F(KeyboardTest, CountersSaturate) {
  input->keys[1] = 1;
  for (int i = 0; i < Keyboard::kMaxFrames + 5; ++i) kb().update();
  EXPECT_EQ(kb().getHeldFrames(1), Keyboard::kMaxFrames);
  EXPECT_EQ(kb().released[2], Keyboard::kMaxFrames);
}

}  // namespace
