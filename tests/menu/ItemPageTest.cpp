// The item page's screen: the side panel takes the selected entry on the
// first step after opening and again whenever the selection changes, the
// composed sword's name in red, the stat columns ending above the centre,
// and the kind buttons' press and cooldown.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/SolidDataFacade.h"
#include "gui/MenuShapes.h"
#include "services/input/Keyboard.h"
#include "services/input/Mouse.h"
#include "game/screens/menu/GameMenu.h"
#include "game/screens/menu/ItemPage.h"
#include "platform/Services.h"
#include "platform/recording/RecordingPlatform.h"
#include "support/GameReset.h"
#include "support/Records.h"
#include "game/screens/menu/Tab.h"
#include "support/MouseInside.h"

namespace {

class ItemPageTest : public ::testing::Test {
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
    // The kind buttons' three frames: normal, under the pointer, selected.
    for (int i = 0; i < 3; ++i) addPicture("image/UI/menu/", "item_tab" + std::to_string(i) + ".png", 3, 72, 72);
    auto& m = mouseState();
    m.leftPressed = m.leftReleased = m.rightPressed = m.rightReleased = m.moved = false;
    menu = std::make_unique<GameMenu>();
  }
  void TearDown() override {
    menu.reset();
    resetGameState();
    platform::uninstall();
  }
  GameMenu::GMCE_Item& page() { return static_cast<GameMenu::GMCE_Item&>(*menu->executers[0]); }
  std::shared_ptr<PageText> text(const std::string& name) {
    return std::dynamic_pointer_cast<PageText>(page().texts[name]);
  }
  void openMenu() {
    menu->open();
    menu->update();  // builds the screens
  }

  std::shared_ptr<platform::recording::RecordingPlatform> rp;
  std::unique_ptr<GameMenu> menu;
};

TEST_F(ItemPageTest, PanelFollowsTheSelection) {
  openMenu();
  ItemPanelInfo shown;
  shown.name = L"ひのきのつりざお";
  shown.kindLabel = L"剣";
  shown.explanation = L"みずうみの ほとりで ひろった ふるい つりざお。よく しなる。";
  shown.statNames = L"こうげき\nはやさ\nながさ";
  shown.statValues = L"１２\n５\n３";
  shown.iconName = "rod.png";
  bool changed = false;
  int asked = 0;
  page().selectedInfo = [&] {
    ++asked;
    return shown;
  };
  page().selectionChanged = [&] { return changed; };
  for (int i = 0; i < 45; ++i) menu->update();
  // Taken once, on the page's first step.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(text("side_itemtitle_0")->getLines()[0], shown.name);
  EXPECT_EQ(text("side_itemtitle_0")->getColour(), static_cast<int>(platform::color(255, 255, 255)));
  // Name and label side by side, 3 pixels apart, centred on the panel.
  auto name = std::dynamic_pointer_cast<GUII_Item_Side_Title>(page().texts["side_itemtitle_0"]);
  auto label = std::dynamic_pointer_cast<GUII_Item_Side_Title>(page().texts["side_itemtitle_1"]);
  const int nameWidth = 28 * 8 + 3, labelWidth = 20;
  EXPECT_EQ(name->nameWidth, nameWidth);
  EXPECT_EQ(name->labelWidth, labelWidth);
  for (int i = 0; i < 40; ++i) menu->update();
  EXPECT_EQ(name->getX(), itemPanelX() - (nameWidth + labelWidth) / 2);
  EXPECT_EQ(label->getX(), name->getX() + nameWidth);
  // The explanation wraps after 17 characters; the stat columns end at
  // H/2 - 164.
  EXPECT_LE(text("side_itemdesc_0")->getMaxLineLength(), 18);
  EXPECT_EQ(text("side_itemdesc_1")->getY(), 360 - 164 - 29 * 3);

  // A new selection: the texts again, the reveal restarts, the icon fades in anew.
  auto field = std::dynamic_pointer_cast<GUII_Item_screenShotField>(page().dxImages["side_ssfield"]);
  EXPECT_GT(field->iconSteps, 13);
  shown.name = L"みずきりいし";
  shown.hasComposedItem = true;
  changed = true;
  menu->update();
  changed = false;
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(text("side_itemtitle_0")->getLines()[0], shown.name);
  EXPECT_EQ(text("side_itemtitle_0")->getColour(), static_cast<int>(platform::color(255, 100, 100)));
  EXPECT_LE(field->iconSteps, 1);
  EXPECT_TRUE(text("side_itemtitle_0")->getPlaced().size() <= 1u);
}

TEST_F(ItemPageTest, AnUnknownIconLeavesTheBoxEmpty) {
  openMenu();
  page().selectedInfo = [] {
    ItemPanelInfo info;
    info.iconName = "nothing.png";
    return info;
  };
  page().refresh();
  auto field = std::dynamic_pointer_cast<GUII_Item_screenShotField>(page().dxImages["side_ssfield"]);
  EXPECT_EQ(field->box->overlayGraph, -1);
  EXPECT_EQ(field->box->backColour, static_cast<int>(platform::color(64, 84, 103)));
}

TEST_F(ItemPageTest, KindButtonsMarkThePressAndKeepTheirNormalFrameAfterLosingIt) {
  openMenu();
  for (int i = 0; i < 45; ++i) menu->update();
  Tab::selectedTab = -1;
  auto kind = [this](int i) { return std::dynamic_pointer_cast<GUII_Item_KindButton>(page().images["item_tab" + std::to_string(i) + ".png"]); };
  EXPECT_EQ(kind(0)->getFrameIndex(), 2);
  const Button* b = page().namedButtons["item_tab1.png"];
  ASSERT_TRUE(b);
  EXPECT_EQ(b->position, std::make_pair(458, 361));
  auto& mouse = mouseState();
  auto press = [&](int x, int y) {
    mouse.x = x;
    mouse.y = y;
    mouse.leftPressed = false;
    menu->update();
    mouse.leftPressed = true;
    menu->update();
    mouse.leftPressed = false;
  };
  // 20 pixels right of the centre the circle is cut off: nothing.
  press(b->position.first + 20, b->position.second);
  EXPECT_EQ(page().selectedKind, 0);
  // Inside the ring of 36, left of the cut.
  press(b->position.first - 33, b->position.second);
  EXPECT_EQ(page().selectedKind, 1);
  EXPECT_EQ(kind(1)->getFrameIndex(), 2);
  // The button that lost the selection stays normal under the pointer for
  // a while, then shows it.
  const Button* first = page().namedButtons["item_tab0.png"];
  mouse.x = first->position.first;
  mouse.y = first->position.second;
  std::vector<int> frames;
  for (int i = 0; i < 12; ++i) {
    menu->update();
    frames.push_back(kind(0)->getFrameIndex());
  }
  EXPECT_EQ(frames.front(), 0);
  EXPECT_EQ(frames.back(), 1);
  EXPECT_GE(std::count(frames.begin(), frames.end(), 0), 6);
}

}  // namespace
