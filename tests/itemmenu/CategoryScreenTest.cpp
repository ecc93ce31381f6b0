// The item categories as screens: the tab hits and the money line, selling
// from a category in the shop, buying and switching sides in the shop, and
// the compose choice. Balloons are answered by stand-ins that decide at
// once, so each case shows what the screen does with the answer.
#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "game/GameMain.h"
#include "game/models/Play.h"
#include "support/MapObjectsFixture.h"
#include "game/world/balloons/NumInputBalloon.h"
#include "game/world/balloons/SelectBalloon.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "game/events/Event.h"
#include "services/graphics/Drawer.h"
#include "services/graphics/Text.h"
#include "services/input/Keyboard.h"
#include "services/input/Mouse.h"
#include "game/screens/itemmenu/CategoryQuestions.h"
#include "game/screens/itemmenu/ComposeMenu.h"
#include "gui/WindowImage.h"
#include "game/screens/itemmenu/ItemPresentation.h"
#include "game/screens/itemmenu/ShopMenu.h"
#include "game/models/Equipment.h"
#include "platform/Keys.h"
#include "support/Records.h"
#include "support/Sounds.h"
#include "game/screens/menu/ItemTab.h"
#include "game/models/Inventory.h"
#include "support/MouseInside.h"

namespace {

using namespace platform::keys;

// A choice the player has already made.
class Chosen : public SelectBalloon {
 public:
  explicit Chosen(int choice) : SelectBalloon(640, 360, {{0, L"a"}, {1, L"b"}}) {
    choiceList->selectIndex(static_cast<std::size_t>(choice));
    decided = true;
  }
  int updateState() override {
    state = kClosing;
    return 1;
  }
};

// A number the player has already entered.
class Entered : public NumInputBalloon {
 public:
  explicit Entered(int n) : NumInputBalloon(640, 360, L"?", 99) {
    decided = true;
    value = n;
  }
  int updateState() override {
    state = kClosing;
    return 1;
  }
};

class ItemPageTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    player = startHub("here", 0, 0);
    SolidDataFacade::Tables& t = SolidDataFacade::getInstance()->tables();
    record(t.swordData, "blade", ITEM_SWORD, 100).composePrefix = "sharp";
    record(t.swordData, "stick", ITEM_SWORD, 10).composePrefix = "-";
    record(t.acceData, "ring", ITEM_ACCE, 50);
    record(t.etcData, "herb", ITEM_ETC, 40);
    record(t.etcData, "gold", ITEM_ETC, INT_MAX);
    record(t.importantData, "key", ITEM_IMP, 0);
    addFont("ITEM_MONEY", 20, 20, 20);
    addFont("SELECT_BAL", 20, 24, 20).maxCols = 40;
    addFont("SYS_BAL", 20, 24, 20).maxCols = 40;
    addSE("error", "error.ogg");
    Equipment::hooks().refreshPlayer = [this] { ++refreshes; };
    gameMain.playData(0, true);
    settle();
  }
  void TearDown() override {
    player.reset();
    MapTest::TearDown();
  }

  template <class Table>
  static typename Table::mapped_type& record(Table& table, const std::string& name, int kind, int sellPrice) {
    auto& r = table[name];
    r.name = name;
    r.kind = kind;
    r.sellPrice = sellPrice;
    r.price = sellPrice > INT_MAX / 2 ? INT_MAX : sellPrice * 2;
    return r;
  }

  // A read of the keyboard and mouse with nothing new: no press, no move.
  void settle() {
    rec->releaseAllKeys();
    Keyboard::getInstance()->update();
    Mouse::getInstance()->update();
    Mouse::getInstance()->update();
  }
  // The key is down for this read only; the mouse stays still.
  void tap(int code) {
    rec->setKey(code, true);
    Keyboard::getInstance()->update();
  }

  // The letters drawn while the drawer runs a few passes (a note opens in
  // seven steps and then shows its text whole).
  std::string lettersDrawnOverTheNextSteps(int steps) {
    rec->clearCalls();
    for (int i = 0; i < steps; ++i) {
      nextUpdateStep();
      Drawer::getInstance()->draw(false);
    }
    std::string letters;
    for (const platform::recording::Call& c : rec->callsNamed("drawString")) letters += c.args[2];
    return letters;
  }

  static int money() { return SaveDataManager::getPlayingData()->money; }
  static void setMoney(int m) { SaveDataManager::getPlayingData()->money = m; }
  static ItemTab& tab() { return *ItemTab::getInstance(); }
  static Inventory& bag() { return gameMain.play().inventory(); }

  std::shared_ptr<Player> player;
  int refreshes = 0;
  Point<int> buyCursor{900, 200};
  // The question a selling side or the composing screen holds.
  EntryQuestion question;
};

}  // namespace

TEST_F(ItemPageTest, TabsAreHitInsideTheirDiscLeftOfTheCutAndSwitchTheCategory) {
  ItemTab::ItemTabCategory& c = *tab().currentCategory;
  const auto [x, y] = c.tabCentre(0);
  EXPECT_EQ(x, 640 - 182);
  EXPECT_EQ(y, 360 - 69);
  EXPECT_EQ(c.tabCentre(2).second, 360 - 69 + 140);
  struct Case {
    int dx, dy;
    bool hit;
  };
  for (const Case& k : {Case{-25, 0, true}, Case{19, 0, true}, Case{21, 0, false}, Case{0, 29, true},
                        Case{0, 30, false}, Case{-30, 0, false}}) {
    SCOPED_TRACE(std::to_string(k.dx) + "," + std::to_string(k.dy));
    EXPECT_EQ(c.hitsTab(0, x + k.dx, y + k.dy), k.hit);
  }

  auto& m = mouseState();
  m.x = x;
  m.y = c.tabCentre(2).second;
  m.leftPressed = true;
  EXPECT_TRUE(tab().updateTabs());
  EXPECT_EQ(tab().currentCategoryIndex, 2);
  EXPECT_EQ(tab().currentCategory, ItemTab::categoryAt(2));
  EXPECT_EQ(tab().getFocusedTab(), 2);
  EXPECT_FALSE(Mouse::getInstance()->leftPressed());

  // The current category's own tab still counts as a hit and changes nothing.
  m.leftPressed = true;
  EXPECT_TRUE(tab().updateTabs());
  EXPECT_EQ(tab().currentCategoryIndex, 2);

  // With a question open on the shop's selling side the tabs take no click.
  ShopMenu shop(gameMain.plays(), L"inn", {});
  shop.sell->question.askCount(std::make_shared<Entered>(1));
  m.y = y;
  m.leftPressed = true;
  Point<int> p{900, 200};
  shop.sell->update(p, *Mouse::getInstance());
  EXPECT_EQ(tab().currentCategoryIndex, 2);

  // A new play brings the page back to the equipment.
  gameMain.playData(-1, true);
  EXPECT_EQ(tab().currentCategoryIndex, 0);
}

TEST_F(ItemPageTest, TheMoneyLineShowsOnlyOnceThePageHasFadedIn) {
  setMoney(1234);
  ItemTab::ItemTabCategory& c = *tab().currentCategory;
  tab().frame = 20;
  c.draw();
  EXPECT_TRUE(!c.moneyText || c.moneyText->getLines().empty());
  tab().frame = 21;
  c.draw();
  ASSERT_TRUE(c.moneyText);
  std::wstring shown;
  for (const std::wstring& line : c.moneyText->getLines()) shown += line;
  EXPECT_EQ(shown, L"おかね：１２３４円");
}

TEST_F(ItemPageTest, SellingPaysPerPieceRefusesImportantItemsAndUnequipsFirst) {
  setMoney(0);
  bag().gainItem("blade", ITEM_SWORD, 1);
  bag().equipByIndex(0, false);
  auto& equip = *ItemTab::EquipCategory::getInstance();

  // Confirm by keyboard: "売る" / "やめる" with the cursor on "やめる".
  equip.grid().selectIndex(0);
  settle();
  tap(kEnter);
  actInShop(equip, question, buyCursor, *Mouse::getInstance());
  ASSERT_EQ(question.state(), EntryQuestion::State::kSellOne);
  EXPECT_EQ(question.choice()->getCursorIndex(), 1);
  settle();
  // "売る": the equipped sword leaves its slot, then the list.
  question.askChoice(EntryQuestion::State::kSellOne, std::make_shared<Chosen>(0));
  actInShop(equip, question, buyCursor, *Mouse::getInstance());
  EXPECT_EQ(money(), 100);
  EXPECT_EQ(equip.entryCount(), 0);
  EXPECT_FALSE(gameMain.play().equipment().sword());
  EXPECT_EQ(refreshes, 1);
  EXPECT_FALSE(question.isOpen());
  // The player is told that the sword came off.
  const std::string drawn = lettersDrawnOverTheNextSteps(10);
  EXPECT_NE(drawn.find("ｂｌａｄｅの装備をはずして売った。"), std::string::npos) << drawn;

  // Stacks: part of one, more than one holds, and a price that would
  // overflow int.
  bag().gainItem("herb", ITEM_ETC, 5);
  bag().gainItem("gold", ITEM_ETC, 2);
  auto& etc = *ItemTab::EtcCategory::getInstance();
  struct Case {
    const char* what;
    std::size_t entry;
    int sold;
    int paid;
    int left;  // of that name
  };
  const Case cases[] = {
      {"3 of 5", 0, 3, 3 * 40, 2},
      {"9 of 2 pays for 2", 0, 9, 2 * 40, 0},
      {"0 sells nothing", 0, 0, 0, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    setMoney(0);
    etc.grid().selectIndex(k.entry);
    settle();
    question.askCount(std::make_shared<Entered>(k.sold));
    const std::string name = etc.grid()[k.entry]->name;
    actInShop(etc, question, buyCursor, *Mouse::getInstance());
    EXPECT_EQ(money(), k.paid);
    EXPECT_EQ(bag().getItemCount(name, ITEM_ETC), k.left);
    EXPECT_FALSE(question.isOpen());
  }
  setMoney(10);
  etc.grid().selectIndex(0);
  settle();
  question.askCount(std::make_shared<Entered>(2));
  actInShop(etc, question, buyCursor, *Mouse::getInstance());
  EXPECT_EQ(money(), INT_MAX);

  // An important item is refused before any question.
  bag().gainItem("key", ITEM_IMP, 1);
  auto& important = *ItemTab::ImportantCategory::getInstance();
  important.grid().selectIndex(0);
  settle();
  tap(kEnter);
  actInShop(important, question, buyCursor, *Mouse::getInstance());
  EXPECT_FALSE(question.isOpen());
  EXPECT_EQ(important.entryCount(), 1);
}

TEST_F(ItemPageTest, TheCancelKeyOnASelectedEntryGoesToItsTabAndIsSpent) {
  bag().gainItem("herb", ITEM_ETC, 1);
  tab().selectCategory(1);
  auto& etc = *ItemTab::EtcCategory::getInstance();
  etc.grid().selectIndex(0);
  tab().dropTabFocus();
  settle();
  tap(kEscape);
  actInShop(etc, question, buyCursor, *Mouse::getInstance());
  EXPECT_FALSE(etc.grid().getSelected().lock());
  EXPECT_EQ(tab().getFocusedTab(), 1);
  EXPECT_FALSE(iteminput::cancelPressed());
}

TEST_F(ItemPageTest, TheShopLeavesOutGoodsItCannotSellAndBuysOnlyWithEnoughMoney) {
  ShopMenu shop(gameMain.plays(), L"inn",
                {{ITEM_ETC, "herb", 40},
                 {ITEM_SWORD, "blade", -5},
                 {ITEM_CLOTH, "herb", 1},
                 {ITEM_CONSUME, "herb", 1},
                 {ITEM_SWORD, "nothing", 10},
                 {ITEM_ACCE, "ring", 100}});
  ShopMenu::ShopStateBuy& buy = *shop.buy;
  ASSERT_EQ(buy.goods.size(), 2u);
  EXPECT_EQ(buy.goods[0]->item->name, "herb");
  EXPECT_EQ(buy.goods[1]->item->name, "ring");

  struct Case {
    int money, count, moneyAfter, held;
  };
  for (const Case& k : {Case{100, 3, 100, 0}, Case{120, 3, 0, 3}, Case{50, 0, 50, 3}}) {
    SCOPED_TRACE(k.money);
    setMoney(k.money);
    buy.goods.selectIndex(0);
    settle();
    buy.countBalloon = std::make_shared<Entered>(k.count);
    Point<int> p{100, 100};
    EXPECT_EQ(buy.update(p, *Mouse::getInstance()), ShopMenu::ShopState::Step::kStay);
    EXPECT_EQ(money(), k.moneyAfter);
    EXPECT_EQ(bag().getItemCount("herb", ITEM_ETC), k.held);
    EXPECT_FALSE(buy.countBalloon);
  }

  // Equipment is asked about with "買う" / "やめる", the keyboard's cursor on
  // "やめる"; a price exactly the money buys.
  setMoney(100);
  buy.goods.selectIndex(1);
  settle();
  tap(kEnter);
  mouseState().x = 900;
  Point<int> p{100, 100};
  EXPECT_EQ(buy.update(p, *Mouse::getInstance()), ShopMenu::ShopState::Step::kStay);
  ASSERT_TRUE(buy.choiceBalloon);
  EXPECT_EQ(buy.choiceBalloon->getCursorIndex(), 1);
  settle();
  buy.choiceBalloon = std::make_shared<Chosen>(0);
  EXPECT_EQ(buy.update(p, *Mouse::getInstance()), ShopMenu::ShopState::Step::kStay);
  EXPECT_EQ(money(), 0);
  EXPECT_EQ(bag().getItemCount("ring", ITEM_ACCE), 1);
}

// Asked how many to buy or to sell, the box stands below the shop's grids:
// the goods' names and the bag stay in sight.
TEST_F(ItemPageTest, TheShopsCountQuestionsOpenBelowItsGrids) {
  ShopMenu shop(gameMain.plays(), L"inn", {{ITEM_ETC, "herb", 40}, {ITEM_ACCE, "ring", 100}});
  ShopMenu::ShopStateBuy& buy = *shop.buy;
  auto below = [](const NumInputBalloon& b, int gridBottom) {
    const int top = b.window->anchorY - b.window->margin;
    const int bottom = b.window->anchorY + b.window->contentHeight + b.window->margin;
    EXPECT_GE(top, gridBottom);
    EXPECT_LE(bottom, 720 - 50);  // inside the shop's window
  };
  buy.goods.selectIndex(0);
  settle();
  tap(kEnter);
  Point<int> p{100, 100};
  buy.update(p, *Mouse::getInstance());
  ASSERT_TRUE(buy.countBalloon);
  {
    SCOPED_TRACE("buying");
    below(*buy.countBalloon, buy.goods.getBottom());
  }

  bag().gainItem("herb", ITEM_ETC, 5);
  tab().selectCategory(1);
  auto& etc = *ItemTab::EtcCategory::getInstance();
  etc.grid().sync();
  etc.grid().selectIndex(0);
  tab().dropTabFocus();
  settle();
  tap(kEnter);
  actInShop(etc, question, buyCursor, *Mouse::getInstance());
  ASSERT_EQ(question.state(), EntryQuestion::State::kSellCount);
  SCOPED_TRACE("selling");
  below(*question.count(), std::max(buy.goods.getBottom(), etc.grid().getBottom()));
}

TEST_F(ItemPageTest, TheShopShowsOnItsFirstStepAndFollowsThePointerAcrossTheMiddle) {
  auto shop =
      std::make_shared<ShopMenu>(gameMain.plays(), L"inn", std::vector<ShopGood>{{ITEM_ETC, "herb", 40}});
  auto& m = mouseState();
  tap(kEscape);
  EXPECT_EQ(shop->step(), 0);
  EXPECT_TRUE(shop->isRegistered());
  EXPECT_EQ(shop->current.lock(), std::static_pointer_cast<ShopMenu::ShopState>(shop->buy));
  settle();
  m.x = 640;
  EXPECT_EQ(shop->step(), 0);
  EXPECT_EQ(shop->current.lock(), std::static_pointer_cast<ShopMenu::ShopState>(shop->buy));
  m.x = 639;
  EXPECT_EQ(shop->step(), 0);
  EXPECT_EQ(shop->current.lock(), std::static_pointer_cast<ShopMenu::ShopState>(shop->sell));
  // A right click on the selling side closes the shop.
  m.x = 300;
  m.rightPressed = true;
  EXPECT_EQ(shop->step(), 1);
}

TEST_F(ItemPageTest, TheComposeQuestionIsDrawnOverTheSwordsInformation) {
  installItemPresenter(gameMain.plays());
  addFont("ITEM", 16, 20, 16);
  addFont("ITEM_NAME", 20, 24, 20);
  bag().gainItem("blade", ITEM_SWORD, 1);
  auto& equip = *ItemTab::EquipCategory::getInstance();
  ComposeMenu screen(L"pick");
  std::weak_ptr<Event> gone;
  settle();
  screen.step(gone);
  equip.grid().selectIndex(0);
  screen.state->question.askChoice(
      EntryQuestion::State::kCompose,
      std::make_shared<SelectBalloon>(640, 360, std::map<int, std::wstring>{{0, L"合成する"}, {1, L"やめる"}}));
  settle();
  for (int i = 0; i < 12; ++i) screen.step(gone);
  ASSERT_TRUE(screen.state->question.isOpen());
  // The question opens at the screen's centre, across the information's left
  // edge: the information ("売値：...") first, the question's choices over it.
  rec->clearCalls();
  screen.draw();
  std::vector<std::string> letters;
  for (const platform::recording::Call& c : rec->callsNamed("drawString")) letters.push_back(c.args[2]);
  const auto price = std::find(letters.begin(), letters.end(), "売");
  const auto choice = std::find(letters.begin(), letters.end(), "合");
  ASSERT_NE(price, letters.end());
  ASSERT_NE(choice, letters.end());
  EXPECT_LT(price - letters.begin(), choice - letters.begin());
}

TEST_F(ItemPageTest, ComposingTakesOnlyAnUnequippedSwordWithAPrefix) {
  bag().gainItem("blade", ITEM_SWORD, 1);
  bag().gainItem("stick", ITEM_SWORD, 1);
  bag().gainItem("ring", ITEM_ACCE, 1);
  bag().gainItem("blade", ITEM_SWORD, 1);
  bag().equipByIndex(0, false);
  auto& equip = *ItemTab::EquipCategory::getInstance();
  std::weak_ptr<Event> gone;
  std::size_t seen = 0;

  // The equipped sword, one without a prefix and an accessory: "error",
  // and a note says why.
  struct Refused {
    std::size_t index;
    const char* why;
  };
  for (const Refused& r : {Refused{0, "装備している剣は合成の材料にできません！"},
                           Refused{1, "ｓｔｉｃｋは合成の材料にできません！"},
                           Refused{2, "剣でないものは合成の材料にできません！"}}) {
    SCOPED_TRACE(r.index);
    nextUpdateStep();
    takePlayedSounds(*rec, seen);
    equip.grid().selectIndex(r.index);
    settle();
    tap(kEnter);
    EXPECT_FALSE(composeStep(question, gone));
    EXPECT_FALSE(question.isOpen());
    const std::vector<std::string> played = takePlayedSounds(*rec, seen);
    EXPECT_TRUE(std::any_of(played.begin(), played.end(),
                            [](const std::string& f) { return f.find("error.ogg") != std::string::npos; }));
    const std::string drawn = lettersDrawnOverTheNextSteps(10);
    EXPECT_NE(drawn.find(r.why), std::string::npos) << drawn;
  }
  equip.grid().selectIndex(3);
  settle();
  tap(kEnter);
  EXPECT_FALSE(composeStep(question, gone));
  ASSERT_EQ(question.state(), EntryQuestion::State::kCompose);
  EXPECT_EQ(question.choice()->getCursorIndex(), 1);
  // "合成する" with the event gone: nothing is handed over, the screen stays.
  settle();
  question.askChoice(EntryQuestion::State::kCompose, std::make_shared<Chosen>(0));
  EXPECT_FALSE(composeStep(question, gone));
  EXPECT_EQ(equip.entryCount(), 4);
  // Escape with nothing selected ends the screen.
  equip.grid().clearSelection();
  settle();
  tap(kEscape);
  EXPECT_TRUE(composeStep(question, gone));
}

// The screen opens on the first sword it will take, past the equipped one,
// one that is no material and an accessory; with none, on nothing.
TEST_F(ItemPageTest, TheComposeScreenOpensOnTheFirstSwordItTakes) {
  bag().gainItem("blade", ITEM_SWORD, 1);
  bag().gainItem("stick", ITEM_SWORD, 1);
  bag().gainItem("ring", ITEM_ACCE, 1);
  bag().equipByIndex(0, false);
  auto& equip = *ItemTab::EquipCategory::getInstance();
  std::weak_ptr<Event> gone;
  {
    ComposeMenu screen(L"pick");
    settle();
    screen.step(gone);
    EXPECT_FALSE(equip.grid().getSelected().lock());
  }
  bag().gainItem("blade", ITEM_SWORD, 1);
  ComposeMenu screen(L"pick");
  settle();
  screen.step(gone);
  EXPECT_EQ(equip.grid().getSelected().lock(), bag().equipment().back());
  // Z on it asks at once.
  settle();
  tap(kEnter);
  EXPECT_EQ(screen.step(gone), 0);
  EXPECT_EQ(screen.state->question.state(), EntryQuestion::State::kCompose);
}
