#include <gtest/gtest.h>

#include "TitleFixture.h"
#include "game/screens/title/TitleItems.h"
#include "services/input/Keyboard.h"
#include "services/input/Mouse.h"
#include "support/MouseInside.h"

namespace {

TEST_F(TitleTest, WithoutClicksTheStagesChangeOnThe181stAndThe411thUpdate) {
  EXPECT_EQ(home->builtParts, 1);
  steps(21);
  EXPECT_EQ(home->builtParts, 1);
  step();  // frameCount 21 creates parts 1 and 2
  EXPECT_EQ(home->builtParts, 7);
  steps(180 - 22);
  EXPECT_EQ(home->state, 0);
  EXPECT_EQ(home->getFrameCount(), 180);
  step();  // 181st
  EXPECT_EQ(home->state, 1);
  EXPECT_EQ(home->getFrameCount(), 1);
  steps(229);
  EXPECT_EQ(home->state, 1);
  step();  // 411th
  EXPECT_EQ(home->state, 2);
  EXPECT_EQ(home->getFrameCount(), 1);
  steps(1000);
  EXPECT_EQ(home->state, 2);
}

TEST_F(TitleTest, AClickIsActedOnAtTheNextUpdateAndWinsOverTheTimeOut) {
  steps(179);
  step(true);  // counted at frameCount 179
  EXPECT_EQ(home->state, 0);
  EXPECT_EQ(home->clickCount, 1);
  step();
  EXPECT_EQ(home->state, 2);
  EXPECT_EQ(home->clickCount, 0);
  EXPECT_EQ(home->getFrameCount(), 1);
}

TEST_F(TitleTest, AnEarlyClickSkipsTheTitleLogoAndItsPart) {
  steps(5);
  step(true);
  step();
  EXPECT_EQ(home->state, 2);
  EXPECT_EQ(home->builtParts, 1);
  step();  // frameCount 1
  EXPECT_EQ(home->builtParts, 1);
  step();  // frameCount 2
  EXPECT_EQ(home->builtParts, 5);
  EXPECT_EQ(home->images.count("mlogosky"), 0u);
  ASSERT_TRUE(home->images["mlogo1"]);
}

TEST_F(TitleTest, AClickInTheTitleLogoStageEndsIt) {
  steps(181);
  ASSERT_EQ(home->state, 1);
  steps(10);
  // Any number of clicks before the next update act as one.
  step(true);
  EXPECT_EQ(home->clickCount, 1);
  step();
  EXPECT_EQ(home->state, 2);
  EXPECT_EQ(home->clickCount, 0);
}

TEST_F(TitleTest, ConfirmKeysClickAndCancelInputsDoNothing) {
  struct Case {
    const char* what;
    int key;
    bool rightClick;
    int clicks;
  };
  const Case cases[] = {
      {"Enter", 28, false, 1},     {"Z", 44, false, 1}, {"right click", -1, true, 0}, {"Esc", 1, false, 0},
      {"Backspace", 14, false, 0}, {"X", 45, false, 0}, {"Space", 57, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    home->clickCount = 0;
    Keyboard& keys = *Keyboard::getInstance();
    if (c.key >= 0) keys.held[c.key] = 1;
    mouseState().x = 100;
    mouseState().y = 100;
    mouseState().rightPressed = c.rightClick;
    home->update();
    if (c.key >= 0) keys.held[c.key] = 0;
    mouseState().rightPressed = false;
    EXPECT_EQ(home->clickCount, c.clicks);
    EXPECT_EQ(home->state, 0);
  }
}

TEST_F(TitleTest, TheScreenHasOneFullScreenButton) {
  ASSERT_EQ(home->buttonTable.size(), 1u);
  Button* button = home->buttonAt(640, 360);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(home->namedButtons["Title1Screen"], button);
  EXPECT_TRUE(button->contains({1, 1}));
  EXPECT_TRUE(button->contains({1279, 719}));
  EXPECT_FALSE(button->contains({1280, 360}));
}

TEST_F(TitleTest, OtherPartNumbersOnlySetTheirBit) {
  const auto before = home->images.size() + home->dxImages.size() + home->texts.size();
  home->buildTitlePart(3);
  home->buildTitlePart(31);
  home->buildTitlePart(-1);
  home->buildTitlePart(40);
  EXPECT_EQ(home->builtParts, static_cast<std::int32_t>(1u | 8u | 0x80000000u));
  EXPECT_EQ(home->images.size() + home->dxImages.size() + home->texts.size(), before);
}

TEST_F(TitleTest, ItemsSeeTheNewStageInTheUpdateThatChangesIt) {
  steps(180);
  ASSERT_TRUE(home->images["mlogosky"]);
  EXPECT_FALSE(shown(home->images["mlogosky"]));
  step();
  EXPECT_EQ(home->state, 1);
  EXPECT_TRUE(shown(home->images["mlogosky"]));
  EXPECT_TRUE(shown(home->images["mlogo0"]));
  EXPECT_FALSE(shown(home->images["qzlogo1"]));
}

}  // namespace
