#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextFixture.h"
#include "services/graphics/Camera.h"
#include "services/graphics/Drawer.h"
#include "services/graphics/NumberDrawer.h"
#include "services/graphics/Text.h"

namespace {

class NumberTest : public TextFixture {
 protected:
  void SetUp() override {
    TextFixture::SetUp();
    setConstant("DAMAGE_SPSX", 10);
    setConstant("DAMAGE_SPSY", 0);
    setConstant("DAMAGE_BIG_SPSX", 20);
    setConstant("DAMAGE_BIG_SPSY", 0);
    setConstant("DAMAGE_Y_SHIFT", 20);
    setConstant("DAMAGE_Y_SHIFT_CRITICAL", 30);
    setConstant("NUMBER_VANISH_START_FRAME", 30);
    setConstant("NUMBER_VANISH_FRAME", 60);
    setConstant("NUMBER_SPEED", 1.5);
  }
  NumberDrawer& numbers() { return *NumberDrawer::getInstance(); }
  const NumberDrawer::Stack& stack(int k1, int k2) { return numbers().getStacked().at(k1).at(k2); }
  std::vector<std::pair<double, double>> points(const NumberDrawer::Stack& s, int key3) {
    std::vector<std::pair<double, double>> out;
    auto r = s.equal_range(key3);
    for (auto it = r.first; it != r.second; ++it) out.emplace_back(it->second->getX(), it->second->getY());
    return out;
  }
};

using Points = std::vector<std::pair<double, double>>;

TEST_F(NumberTest, HitsOfOneAttackOnOneTargetStackUpward) {
  numbers().addNumber(0, 10, 7, 1, 2, false, false, 100.7, 50.2);
  numbers().addNumber(0, 11, 7, 1, 2, false, false, 300, 300);
  numbers().addNumber(0, 12, 7, 1, 2, false, false, -5, -5);
  EXPECT_EQ(points(stack(7, 1), 2), (Points{{100, 50}, {100, 70}, {100, 90}}));
  // A big hit stacks by the critical shift: three below it, so 3 x 30.
  numbers().addNumber(0, 13, 7, 1, 2, true, false, 0, 0);
  EXPECT_EQ(points(stack(7, 1), 2).back(), std::make_pair(100.0, 140.0));
  // Another attack starts its own stack at its own point.
  numbers().addNumber(0, 14, 7, 1, 3, false, false, -20.9, 8.9);
  numbers().addNumber(0, 15, 7, 2, 2, false, false, 1, 2);
  EXPECT_EQ(points(stack(7, 1), 3), (Points{{-20, 8}}));
  EXPECT_EQ(points(stack(7, 2), 2), (Points{{1, 2}}));
  EXPECT_TRUE(numbers().getLoose().empty());
}

TEST_F(NumberTest, NumbersWithoutKeysNeverStack) {
  numbers().addNumber(4, 120, 7, -1, -1, false, false, 1.5, 2.5);
  numbers().addNumber(2, 5, -1, 3, 3, false, false, 1.5, 2.5);
  ASSERT_EQ(numbers().getLoose().size(), 2u);
  for (const auto& n : numbers().getLoose()) {
    EXPECT_EQ(n->getX(), 1.5);
    EXPECT_EQ(n->getY(), 2.5);
    EXPECT_TRUE(n->isRegistered());
  }
  EXPECT_TRUE(numbers().getStacked().empty());
}

TEST_F(NumberTest, FontAndTextFollowTheKind) {
  struct Case {
    int kind, value;
    bool big, heavy;
    std::string font;
    std::wstring text;
  } cases[] = {
      {0, -35, false, true, "damage_numbers_red.png", L"35"},
      {0, 35, true, true, "damage_numbers_red_big.png", L"35"},
      {0, 35, false, false, "damage_numbers_orange.png", L"35"},
      {0, 35, true, false, "damage_numbers_orange_big.png", L"35"},
      {1, 7, false, false, "damage_numbers_blue.png", L"7"},
      {2, 7, true, false, "damage_numbers_purple_big.png", L"7"},
      {3, 7, false, false, "damage_numbers_green.png", L"7"},
      {4, 120, true, false, "exp_font.png", L"+120Exp"},
      {0, -2147483647 - 1, false, false, "damage_numbers_orange.png", L"2147483648"},
  };
  for (const Case& c : cases) {
    NumberInField n(c.kind, c.value, c.big, c.heavy, 0, 0);
    ASSERT_TRUE(n.getText()) << c.font;
    EXPECT_EQ(n.getText()->getDirectory(), "image/Font/");
    EXPECT_EQ(n.getText()->getName(), c.font);
    EXPECT_EQ(n.getText()->getLines(), std::vector<std::wstring>{c.text}) << c.font;
  }
  // Big pitch for big numbers, never for experience; centred on the point.
  addTextSheet("image/Font/", "damage_numbers_red_big.png", {"0123456789"}, 10, 8, 8);
  NumberInField big(0, 12, true, true, 0, 0);
  big.getText()->showAll();
  EXPECT_EQ(big.getText()->getPlaced().at(0).at(1).dx, 0);
  EXPECT_EQ(big.getText()->getPlaced().at(0).at(0).dx, -20);
  NumberInField none(9, 1, false, false, 0, 0);
  EXPECT_FALSE(none.getText());
  none.update();
  none.draw();
}

TEST_F(NumberTest, NumbersRiseFadeFinishAndAreDroppedInTheSamePass) {
  Camera::getInstance()->setPosition(100, 0);
  numbers().addNumber(2, 5, 1, -1, -1, false, false, 150, 60);
  std::weak_ptr<NumberInField> n = numbers().getLoose().front();
  const auto text = n.lock()->getText();
  EXPECT_EQ(std::make_pair(text->getX(), text->getY()), std::make_pair(690, 300));
  std::vector<int> alphas;
  for (int pass = 1; pass <= 62; ++pass) {
    // The pass in which age is (pass - 1) ...
    Drawer::getInstance()->draw(false);
    alphas.push_back(text->getAlpha());
    if (pass == 11) {
      EXPECT_EQ(text->getY(), 300 - 15);  // rose 10 x 1.5
    }
    if (pass < 62) {
      EXPECT_FALSE(n.expired()) << pass;
    }
  }
  EXPECT_EQ(alphas[30], 255);  // age 30
  EXPECT_EQ(alphas[45], 127);  // age 45
  EXPECT_EQ(alphas[60], 0);    // age 60
  // Finished in the update of age 61 and dropped at the end of that pass.
  EXPECT_TRUE(n.expired());
  EXPECT_TRUE(numbers().getLoose().empty());
}

TEST_F(NumberTest, EqualOrReversedVanishFramesGiveAlphaZeroAndFinish) {
  for (auto [start, end] : {std::pair{30, 30}, std::pair{60, 30}}) {
    NumberDrawer::resetInstance();
    setConstant("NUMBER_VANISH_START_FRAME", start);
    setConstant("NUMBER_VANISH_FRAME", end);
    NumberInField n(0, 1, false, false, 0, 0);
    for (int age = 0; age <= 31; ++age) {
      n.update();
      if (age <= 30) {
        EXPECT_EQ(n.getText()->getAlpha(), 255) << start << "," << end;
        EXPECT_FALSE(n.isFinished());
      }
    }
    EXPECT_EQ(n.getText()->getAlpha(), 0);
    EXPECT_TRUE(n.isFinished());
  }
}

TEST_F(NumberTest, RemoveFinishedKeepsTheRestAndClearEmptiesAll) {
  numbers().addNumber(0, 1, 1, 1, 1, false, false, 0, 0);
  auto first = stack(1, 1).begin()->second;
  for (int i = 0; i < 62; ++i) first->update();
  numbers().addNumber(0, 2, 1, 1, 1, false, false, 0, 0);
  numbers().addNumber(0, 3, 2, -1, 1, false, false, 0, 0);
  numbers().removeFinished();
  ASSERT_EQ(stack(1, 1).size(), 1u);
  EXPECT_EQ(stack(1, 1).begin()->second->getValue(), 2);
  EXPECT_EQ(numbers().getLoose().size(), 1u);
  // The Drawer's clear forgets the numbers too.
  Drawer::getInstance()->clear();
  EXPECT_TRUE(numbers().getStacked().empty());
  EXPECT_TRUE(numbers().getLoose().empty());
}

TEST_F(NumberTest, ScreenshotDropsFinishedNumbersOnlyWhenAsked) {
  numbers().addNumber(0, 1, -1, -1, -1, false, false, 0, 0);
  for (int i = 0; i < 62; ++i) numbers().getLoose().front()->update();
  ASSERT_TRUE(numbers().getLoose().front()->isFinished());
  Drawer::getInstance()->takeScreenshot(false, true);
  EXPECT_EQ(numbers().getLoose().size(), 1u);
  Drawer::getInstance()->takeScreenshot(true, false);
  EXPECT_TRUE(numbers().getLoose().empty());
}

}  // namespace
