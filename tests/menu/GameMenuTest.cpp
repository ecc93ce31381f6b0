#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/records/SaveRecords.h"
#include "services/graphics/Drawer.h"
#include "services/input/Keyboard.h"
#include "services/input/Mouse.h"
#include "game/screens/menu/CategoryScreens.h"
#include "game/screens/menu/GameMenu.h"
#include "game/screens/menu/MenuFrame.h"
#include "gui/GUIShapes.h"
#include "gui/MenuShapes.h"
#include "gui/SkillShapes.h"
#include "platform/Keys.h"
#include "platform/Services.h"
#include "platform/recording/RecordingPlatform.h"
#include "support/GameReset.h"
#include "support/Records.h"
#include "game/screens/menu/Tab.h"
#include "support/MouseInside.h"

namespace {

using Page = GameMenu::GameMenuCategoryExecuter;

using namespace platform::keys;

class GameMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rp = platform::recording::installRecording();
    resetGameState();
    // The menu opens over a play.
    beginEmptyPlay();
    SolidDataFacade::getInstance()->setConstant("MENU_TAB_ANGLE", 30.0);
    SolidDataFacade::getInstance()->setConstant("MENU_TAB_RADIUS", 38.0);
    for (const char* se : {"ui_enter", "ui_cancel", "container_select", "menu_on"})
      addSE(se, std::string(se) + ".ogg");
    menu = std::make_unique<GameMenu>();
  }
  void TearDown() override {
    menu.reset();
    resetGameState();
    platform::uninstall();
  }
  // A fresh step of input: no mouse activity, keys as given.
  void quietMouse() {
    auto& m = mouseState();
    m.leftPressed = m.leftReleased = m.rightPressed = m.rightReleased = m.moved = false;
  }
  void hold(int code, int frames) { Keyboard::getInstance()->held[code] = frames; }
  void releaseAll() { Keyboard::getInstance()->held.fill(0); }
  // Runs open steps until the screens run.
  void openFully() {
    menu->open();
    for (int i = 0; i < 41; ++i) menu->update();
  }

  std::shared_ptr<platform::recording::RecordingPlatform> rp;
  std::unique_ptr<GameMenu> menu;
};

TEST_F(GameMenuTest, RingPositionsFollowTheTabAngle) {
  // Tabs 0 to 3 sit left of the centre, 30 degrees apart and symmetric
  // about the centre line; tab 4 straight below at the shorter radius.
  const double pi = std::numbers::pi;
  const double degrees[4] = {225, 195, 165, 135};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(Tab::tabAngle(i), degrees[i] * pi / 180, 1e-12);
    const auto [x, y] = Tab::ringPosition(i);
    EXPECT_NEAR(x, 640 + 348 * std::cos(degrees[i] * pi / 180), 1e-9);
    EXPECT_NEAR(y, 360 + 348 * std::sin(degrees[i] * pi / 180), 1e-9);
  }
  EXPECT_EQ(Tab::ringPosition(4), std::make_pair(640.0 + std::cos(pi / 2) * 292, 652.0));
  // The buttons sit on the same points, truncated, with the hit radius of
  // the table (36 for the configuration button).
  for (int i = 0; i < 5; ++i) {
    const auto [x, y] = Tab::ringPosition(i);
    Button* b = menu->namedButtons["categbtn" + std::to_string(i)];
    ASSERT_TRUE(b);
    EXPECT_EQ(b->position, std::make_pair(static_cast<int>(x), static_cast<int>(y)));
    EXPECT_EQ(std::static_pointer_cast<CircleShape>(b->shape)->radius, i == 4 ? 36 : 38);
  }
  // Neighbours 30 degrees apart at 348 are 180 pixels apart: the discs of
  // radius 38 do not overlap.
  const auto a = Tab::ringPosition(0), b = Tab::ringPosition(1);
  EXPECT_GT(std::hypot(a.first - b.first, a.second - b.second), 2 * 38);
}

TEST_F(GameMenuTest, ScreensRunFromTheFortyFirstUpdateAndHideOnTheTwentySixthCloseStep) {
  quietMouse();
  menu->open();
  EXPECT_TRUE(menu->isVisible);
  for (int i = 0; i < 40; ++i) {
    menu->update();
    ASSERT_TRUE(menu->executers[0]);
    EXPECT_EQ(menu->executers[0]->frame, 0) << "update " << i + 1;
  }
  menu->update();  // the 41st
  EXPECT_EQ(menu->executers[0]->frame, 1);
  EXPECT_EQ(menu->executers[0]->state(), Page::State::kOpen);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(menu->executers[i]->state(), Page::State::kHidden);

  menu->startClosing();
  EXPECT_TRUE(menu->isClosing && menu->next);
  EXPECT_EQ(menu->executers[0]->state(), Page::State::kClosing);
  for (int i = 0; i < 25; ++i) {
    menu->closeStep();
    EXPECT_TRUE(menu->isVisible) << "close step " << i + 1;
  }
  menu->closeStep();
  EXPECT_FALSE(menu->isVisible);
  // Every frame picture is off the drawer; the screen still closing is cut
  // short.
  for (const auto& [name, image] : menu->images) EXPECT_FALSE(image->isRegistered()) << name;
  for (const auto& [name, image] : menu->dxImages) EXPECT_FALSE(image->isRegistered()) << name;
  EXPECT_EQ(Drawer::getInstance()->entryCount(), 0u);
}

TEST_F(GameMenuTest, ReopeningFromTheConfigurationShowsTheItemPage) {
  openFully();
  menu->changeCategory(GameMenu::Category::kConfig);
  EXPECT_EQ(menu->previousCategory, GameMenu::Category::kItems);
  EXPECT_EQ(menu->executers[0]->state(), Page::State::kClosing);
  EXPECT_EQ(menu->executers[4]->state(), Page::State::kOpen);
  EXPECT_EQ(menu->changeFrames, 0);
  menu->startClosing();
  for (int i = 0; i < 26; ++i) menu->closeStep();
  menu->open();
  EXPECT_EQ(menu->currentCategory, GameMenu::Category::kItems);
  menu->update();
  EXPECT_EQ(menu->executers[0]->state(), Page::State::kOpen);
  // Changing to the current category changes nothing.
  EXPECT_EQ(menu->changeFrames, 1);
  menu->changeCategory(GameMenu::Category::kItems);
  EXPECT_EQ(menu->changeFrames, 1);
  EXPECT_EQ(menu->executers[0]->state(), Page::State::kOpen);
}

TEST_F(GameMenuTest, OpeningByKeyWarpsOntoTheCurrentButtonAndAClickLeavesTheRingAlone) {
  quietMouse();
  menu->open();
  EXPECT_EQ(Tab::selectedTab, 0);
  const auto [x, y] = Tab::ringPosition(0);
  EXPECT_EQ(Mouse::getInstance()->pendingWarp().first, static_cast<int>(x));
  EXPECT_EQ(Mouse::getInstance()->pendingWarp().second, static_cast<int>(y));

  Tab::selectedTab = -1;
  mouseState().warpX = -1;
  mouseState().rightPressed = true;
  menu->open();
  EXPECT_EQ(Tab::selectedTab, -1);
  EXPECT_EQ(Mouse::getInstance()->pendingWarp().first, -1);
}

// The ring's keys, for a given shown page (kind), selection and key.
TEST_F(GameMenuTest, RingNavigationTable) {
  const int eventKey = SaveDataManager::getKeyConfigData().eventKey;
  struct Case {
    int kind, selected, key;
    int selectedAfter;  // -1: entered the page
    bool entered;
  };
  const Case cases[] = {
      {0, 0, kDown, 1, false},  {0, 0, kLeft, 1, false},     {0, 0, kUp, 0, false},
      {2, 0, kRight, -1, true}, {0, 0, eventKey, -1, true},  {2, 0, eventKey, 0, false},
      {0, 1, kUp, 0, false},    {0, 1, kDown, 2, false},     {0, 1, kLeft, 1, false},
      {1, 1, kEnter, -1, true}, {0, 2, kRight, -1, true},    {0, 3, kRight, 4, false},
      {3, 3, eventKey, -1, true}, {0, 4, kUp, 3, false},     {0, 4, kLeft, 3, false},
      {0, 4, kDown, 4, false},  {4, 4, kUp, -1, true},       {4, 4, kDown, -1, true},
      {4, 4, eventKey, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " on " << c.selected << " key " << c.key);
    releaseAll();
    quietMouse();
    rp->clearCalls();
    PlainPageTab tab(c.kind, true);
    Tab::selectedTab = c.selected;
    hold(c.key, 1);
    tab.ringNavigate();
    EXPECT_EQ(Tab::selectedTab, c.selectedAfter);
    // A confirm that enters is used up for the menu's buttons later in the
    // step; one that does not is left to them.
    if (c.key == eventKey || c.key == kEnter) {
      EXPECT_EQ(Keyboard::getInstance()->getHeldFrames(c.key), c.entered ? 2 : 1);
    }
  }
}

TEST_F(GameMenuTest, MouseActivityReleasesTheRingAndHeldArrowsRepeat) {
  PlainPageTab tab(0, true);
  Tab::selectedTab = 1;
  quietMouse();
  mouseState().moved = true;
  hold(kDown, 1);
  tab.ringNavigate();
  EXPECT_EQ(Tab::selectedTab, -1);

  // Down held from category 0: moves at once, then not until the 25th step.
  quietMouse();
  std::vector<int> moves;
  Tab::selectedTab = 0;
  for (int h = 1; h <= 30; ++h) {
    const int before = Tab::selectedTab;
    hold(kDown, h);
    tab.ringNavigate();
    if (Tab::selectedTab != before) moves.push_back(h);
  }
  EXPECT_EQ(moves, (std::vector<int>{1, 25, 30}));
}

TEST_F(GameMenuTest, CancelInAPageGoesBackToTheRingAndOnTheRingClosesTheMenu) {
  openFully();
  // Entered the status page (on the item page a cancel with nothing
  // selected is left to the menu).
  menu->changeCategory(GameMenu::Category::kStatus);
  for (int i = 0; i < 41; ++i) menu->update();
  Tab::selectedTab = -1;
  quietMouse();
  releaseAll();
  hold(kEscape, 1);
  menu->update();
  EXPECT_EQ(Tab::selectedTab, 2);
  EXPECT_FALSE(menu->isClosing);
  // On the ring the same key closes the menu.
  Keyboard::getInstance()->held[kEscape] = 1;
  menu->update();
  EXPECT_TRUE(menu->isClosing);
}

TEST_F(GameMenuTest, ClickingAnotherCategoryChangesIt) {
  openFully();
  quietMouse();
  releaseAll();
  const Button* b = menu->namedButtons["categbtn2"];
  mouseState().x = b->position.first;
  mouseState().y = b->position.second;
  mouseState().leftPressed = true;
  menu->update();
  EXPECT_EQ(menu->currentCategory, GameMenu::Category::kStatus);
  EXPECT_EQ(menu->previousCategory, GameMenu::Category::kItems);
  EXPECT_EQ(menu->executers[2]->state(), Page::State::kOpen);
  EXPECT_EQ(menu->executers[0]->state(), Page::State::kClosing);
}

// A change during the opening ends every opening curve at the 40th step.
TEST_F(GameMenuTest, ACategoryChangeWhileOpeningSkipsTheRestOfTheOpening) {
  quietMouse();
  menu->open();
  for (int i = 0; i < 10; ++i) menu->update();
  menu->changeCategory(GameMenu::Category::kSkills);
  for (int i = 10; i < 40; ++i) menu->update();
  EXPECT_LT(menu->images["base1"]->counter, 200);
  menu->update();
  for (const auto& [name, image] : menu->images) EXPECT_GE(image->counter, 200) << name;
  EXPECT_EQ(menu->executers[1]->state(), Page::State::kOpen);
}

TEST_F(GameMenuTest, FramePicturesFollowTheirCurves) {
  quietMouse();
  menu->open();
  auto circle = std::static_pointer_cast<GUII_mainCircle>(menu->dxImages["maincircle0"]);
  auto disc = std::static_pointer_cast<GUII_stripedCircle>(menu->dxImages["striped_circle"]);
  auto field = std::static_pointer_cast<GUII_mainField>(menu->dxImages["mainfield"]);
  std::vector<int> radii;
  for (int i = 0; i < 24; ++i) {
    menu->update();
    radii.push_back(circle->shape->radius);
  }
  // The filled centre circle grows from step 14 and is full at step 23.
  EXPECT_EQ(radii[13], 0);  // counter 13
  EXPECT_GT(radii[15], 0);
  EXPECT_EQ(radii[23], 242);
  EXPECT_EQ(disc->shape->radius, 252);
  for (int i = 0; i < 200; ++i) menu->update();
  // The item page's box: 308 x 336 at full opacity.
  EXPECT_EQ(field->shape->width, 308);
  EXPECT_EQ(field->shape->height, 336);
  EXPECT_EQ(field->alpha, 255);
  // Only the map page's box is wider than the column: wings appear there.
  auto wing = std::static_pointer_cast<GUII_mainFieldWing>(menu->dxImages["mainfieldwing0.png"]);
  EXPECT_FALSE(wing->drawn);
  menu->changeCategory(GameMenu::Category::kWorldMap);
  for (int i = 0; i < 100; ++i) menu->update();
  EXPECT_EQ(field->shape->width, 454);
  EXPECT_TRUE(wing->drawn);
  EXPECT_GT(wing->shape->radius, 0);

  menu->startClosing();
  // The striped disc is gone from closing progress 22 (the 23rd step).
  for (int i = 0; i < 22; ++i) menu->closeStep();
  EXPECT_GT(disc->shape->radius, 0.0);
  menu->closeStep();
  EXPECT_EQ(disc->shape->radius, 0.0);
}

}  // namespace
