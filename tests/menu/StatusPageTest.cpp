// The status page: the statistics texts of a heroine, the tab's keys and
// pointer warps, the focus that follows the pointer, what the page leaves to
// the menu, and the equipped icons it draws.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/world/actors/Player.h"
#include "core/Strings.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/records/SaveRecords.h"
#include "game/GameMain.h"
#include "services/graphics/HandleImage.h"
#include "services/input/Keyboard.h"
#include "services/input/Mouse.h"
#include "game/screens/menu/GameMenu.h"
#include "game/screens/menu/StatusPage.h"
#include "game/screens/menu/StatusTab.h"
#include "platform/Keys.h"
#include "support/CharaInside.h"
#include "support/GameMainProbe.h"
#include "support/MapObjectsFixture.h"
#include "support/MouseInside.h"

namespace {

using namespace platform::keys;

std::vector<std::wstring> linesOf(const std::wstring& s) {
  std::vector<std::wstring> out;
  std::wstring line;
  for (wchar_t c : s) {
    if (c == L'\n') {
      out.push_back(line);
      line.clear();
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

class StatusPageTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    SolidDataFacade::getInstance()->setConstant("MENU_TAB_ANGLE", 30.0);
    SolidDataFacade::getInstance()->setConstant("MENU_TAB_RADIUS", 38.0);
    for (const char* se : {"ui_enter", "ui_cancel", "container_select", "menu_on"})
      addSE(se, std::string(se) + ".ogg");
    status = StatusTab::getInstance();
    quietInput();
  }
  void TearDown() override {
    menu.reset();
    MapTest::TearDown();
  }
  void quietInput() {
    auto& m = mouseState();
    m.leftPressed = m.leftReleased = m.rightPressed = m.rightReleased = m.moved = false;
    m.warpX = m.warpY = -1;
    Keyboard::getInstance()->held.fill(0);
  }
  std::shared_ptr<EquipItem> equip(int kind, int cri) {
    auto e = std::make_shared<EquipItem>();
    e->kind = kind;
    e->CRI = cri;
    return e;
  }
  // The menu opened on the status page, its screens running.
  void openOnStatusPage() {
    menu = std::make_unique<GameMenu>();
    menu->currentCategory = GameMenu::Category::kStatus;
    menu->open();
    for (int i = 0; i < 41; ++i) menu->update();
  }
  GameMenu::GameMenuCategoryExecuter& page() { return *menu->executers[2]; }
  void pointAt(int x, int y) {
    mouseState().x = x;
    mouseState().y = y;
  }

  std::shared_ptr<StatusTab> status;
  std::unique_ptr<GameMenu> menu;
};

TEST_F(StatusPageTest, CriticalPercentRoundsOnlyWhatPrecisionLost) {
  struct Case {
    double rate;
    int shown;
  };
  const Case cases[] = {{0.29, 29}, {0.57, 57}, {0.187, 18}, {0.0, 0}, {-0.187, -18}, {-0.19, -19}, {0.999999, 99}};
  for (const Case& c : cases) EXPECT_EQ(criticalPercent(c.rate), c.shown) << c.rate;
}

TEST_F(StatusPageTest, TextsOfTheHeroineInFullWidth) {
  std::shared_ptr<Player> heroine = startHub("here", 0, 0);
  figuresOf(heroine).level = 7;
  figuresOf(heroine).hp = 35;
  auto blade = equip(ITEM_SWORD, 5);
  status->equipSword(false, blade);
  auto ring = equip(ITEM_ACCE, -24);
  status->equipAccessory(false, ring);

  const StatusTexts t = statusTexts();
  const std::vector<std::wstring> labels = linesOf(t.labels);
  ASSERT_EQ(labels.size(), 12u);
  EXPECT_EQ(labels[0], L"レベル");
  EXPECT_EQ(labels[11], L"ながさ");
  const std::vector<std::wstring> values = linesOf(t.values);
  ASSERT_EQ(values.size(), 12u);
  auto fw = [](int v) { return intToFullWidthWString(v); };
  EXPECT_EQ(values[0], L"７");
  EXPECT_EQ(values[1], L"３５／" + fw(heroine->getMaxHP()));
  EXPECT_EQ(values[2], fw(heroine->getPower()));
  EXPECT_EQ(values[3], fw(heroine->getDEF()));
  EXPECT_EQ(values[4], fw(heroine->getRunSpeed()));
  EXPECT_EQ(values[5], fw(heroine->getJumpPower()));
  // 5 - 24 points: the sign stays, in full width.
  EXPECT_EQ(values[6], L"－１９％");
  EXPECT_EQ(values[7], L"　");
  EXPECT_EQ(values[8], L"　");
  EXPECT_EQ(values[9], fw(heroine->getSwordATK()));
  EXPECT_EQ(values[10], fw(heroine->getSwordSpeed()));
  EXPECT_EQ(values[11], fw(heroine->getSwordLength()));
  ring.reset();
  EXPECT_EQ(linesOf(statusTexts().values)[6], L"５％");

  // No heroine (a save restored from the title): labels only.
  GameMainProbe::useHub(nullptr);
  EXPECT_TRUE(statusTexts().values.empty());
  EXPECT_FALSE(statusTexts().labels.empty());
}

TEST_F(StatusPageTest, EquippingWithRefreshHoldsTheHeroineAndSkipsWithoutOne) {
  GameMain::installHooks();
  status->equipSword(true, equip(ITEM_SWORD, 0));  // no map yet: nothing to hold
  status->unequipSword();
  std::shared_ptr<Player> heroine = startHub("here", 0, 0);
  figuresOf(heroine).hp = heroine->getMaxHP() + 50;
  status->equipSword(false, equip(ITEM_SWORD, 0));
  EXPECT_EQ(heroine->getHP(), heroine->getMaxHP() + 50);
  status->unequipSword();
  EXPECT_EQ(heroine->getHP(), heroine->getMaxHP());
}

// The tab's keys by focus: leave to the ring (-2) or warp the pointer onto
// a button (its x), or nothing (-1).
TEST_F(StatusPageTest, TabKeysLeaveOrWarpByFocus) {
  const int cancelKey = SaveDataManager::getKeyConfigData().cancelKey;
  const int sword = static_cast<int>(StatusTab::buttonX(0));
  const int acce = static_cast<int>(StatusTab::buttonX(1));
  constexpr int kLeave = -2;
  struct Case {
    int focus, key, held, outcome;
  };
  const Case cases[] = {
      {-1, kEscape, 1, kLeave}, {1, kBackspace, 1, kLeave}, {1, cancelKey, 1, kLeave}, {0, kLeft, 1, kLeave},
      {1, kLeft, 1, sword},     {1, kRight, 1, acce},       {0, kRight, 1, acce},      {-1, kLeft, 1, sword},
      {-1, kRight, 1, sword},   {1, kLeft, 2, -1},          {1, kLeft, 25, sword},     {1, kEscape, 2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "focus " << c.focus << " key " << c.key << " held " << c.held);
    quietInput();
    Tab::selectedTab = -1;
    status->followPointer(c.focus < 0 ? std::nullopt : std::optional<double>(StatusTab::buttonX(c.focus)));
    Keyboard::getInstance()->held[c.key] = c.held;
    status->update(5);
    EXPECT_EQ(status->frame, 5);
    if (c.outcome == kLeave) {
      EXPECT_EQ(Tab::selectedTab, 2);
      // Used up: the menu's own cancel later in the step must not close it.
      if (c.key != kLeft) {
        EXPECT_EQ(Keyboard::getInstance()->getHeldFrames(c.key), 2);
      }
    } else {
      EXPECT_EQ(Tab::selectedTab, -1);
      EXPECT_EQ(Mouse::getInstance()->pendingWarp().first, c.outcome);
      if (c.outcome != -1) {
        EXPECT_EQ(Mouse::getInstance()->pendingWarp().second, static_cast<int>(StatusTab::buttonY()));
      }
    }
  }
}

TEST_F(StatusPageTest, PageFollowsThePointerAndLeavesTheMenuItsOwnCancel) {
  std::shared_ptr<Player> heroine = startHub("here", 0, 0);
  figuresOf(heroine).level = 3;
  openOnStatusPage();
  // The statistics were taken on the page's first step: what the page
  // shows, as the menu hands it out.
  ASSERT_EQ(menu->statusPage(), &page());
  const std::vector<std::wstring>& values = menu->statusPage()->valueLines();
  ASSERT_EQ(values.size(), 12u);
  EXPECT_EQ(values[0], L"３");

  Tab::selectedTab = -1;
  const std::pair<int, int> swordAt = page().namedButtons["equip_button0"]->position;
  const std::pair<int, int> acceAt = page().namedButtons["equip_button1"]->position;
  EXPECT_EQ(swordAt, std::make_pair(562, 232));
  EXPECT_EQ(acceAt, std::make_pair(718, 232));
  pointAt(acceAt.first + 20, acceAt.second);
  menu->update();
  menu->update();
  EXPECT_EQ(status->focus(), 1);
  pointAt(640, 600);
  menu->update();
  menu->update();
  EXPECT_EQ(status->focus(), -1);
  pointAt(swordAt.first, swordAt.second - 30);
  menu->update();
  menu->update();
  EXPECT_EQ(status->focus(), 0);

  // Escape goes back to the ring on the status button, the menu stays.
  Keyboard::getInstance()->held[kEscape] = 1;
  menu->update();
  EXPECT_EQ(Tab::selectedTab, 2);
  EXPECT_FALSE(menu->isClosing);
  // A right click is not the page's: it closes the menu.
  quietInput();
  Tab::selectedTab = -1;
  mouseState().rightPressed = true;
  menu->update();
  EXPECT_TRUE(menu->isClosing);
}

TEST_F(StatusPageTest, EquippedIconsAppearOnTheButtonsAfterTwentySteps) {
  auto blade = equip(ITEM_SWORD, 0);
  blade->icon = std::make_shared<HandleImage>(-1, 10000);
  blade->icon->setDrawArea(10, 10, 20, 20);  // left by an item grid
  status->equipSword(false, blade);
  status->frame = 20;
  status->draw();
  EXPECT_EQ(blade->icon->x, 0);
  status->frame = 21;
  status->draw();
  EXPECT_EQ(blade->icon->x, static_cast<int>(StatusTab::buttonX(0)));
  EXPECT_EQ(blade->icon->y, static_cast<int>(StatusTab::buttonY()));
  EXPECT_EQ(blade->icon->clipX2, 1280);
  // An accessory without an icon picture is reported, not drawn.
  auto ring = equip(ITEM_ACCE, 0);
  status->equipAccessory(false, ring);
  log.clear();
  status->draw();
  EXPECT_TRUE(log.contains("pIconImgがありません"));
}

}  // namespace
