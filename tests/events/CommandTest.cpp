// The timed commands and the screen texts: what each step sets, when the
// script goes on, and the no-wait form.
#include <algorithm>
#include <lua.hpp>

#include <functional>

#include "support/EventsFixture.h"
#include "services/audio/SoundControler.h"
#include "data/SaveDataManager.h"
#include "game/events/EventContent.h"
#include "game/events/TextContent.h"
#include "services/graphics/Camera.h"
#include "services/graphics/Text.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "services/input/Mouse.h"
#include "game/screens/itemmenu/ComposeMenu.h"
#include "game/screens/itemmenu/ShopMenu.h"
#include "data/records/Items.h"
#include "game/GameState.h"
#include "support/GameMainProbe.h"
#include "support/MouseInside.h"

namespace {


}  // namespace

// Runs `body` as the event's result, started at once.
class CommandTest : public EventTest {
 protected:
  std::shared_ptr<Event> run(const std::string& body) {
    script("cmd", "function cause() return 1 end\nfunction load() end\nfunction result()\n" + body + "\nend\n");
    return makeEvent("cmd");
  }
};

TEST_F(CommandTest, BlackAndUnblackStepTheirAlphas) {
  auto event = run("C_black(30, 500) coroutine.yield() C_unblack(30)");
  std::vector<int> black;
  for (int i = 0; i < 30; ++i) {
    event->update();
    black.push_back(gameMain.getBlackScreen()->alpha);
  }
  EXPECT_EQ(black[0], 8);
  EXPECT_EQ(black[1], 17);
  EXPECT_EQ(black[29], 255);
  EXPECT_EQ(gameMain.getBlackScreen()->layer, 500);
  std::vector<int> unblack;
  for (int i = 0; i < 30; ++i) {
    event->update();
    unblack.push_back(gameMain.getBlackScreen()->alpha);
  }
  EXPECT_EQ(unblack[0], 246);
  EXPECT_EQ(unblack[29], 0);
  EXPECT_TRUE(std::is_sorted(unblack.rbegin(), unblack.rend()));
}

TEST_F(CommandTest, CameraMoveAndZoomReachTheirTargetsOnTheLastStep) {
  Camera& camera = *Camera::getInstance();
  camera.setPosition(100, 50);
  camera.follow = true;
  auto event = run("C_cameraMove(4, 300, 250, 0) C_zoom(60, 2.0) coroutine.yield() setFlag('zoomed', 1)");
  event->update();
  EXPECT_FALSE(camera.follow);
  EXPECT_DOUBLE_EQ(camera.x, 150);
  EXPECT_DOUBLE_EQ(camera.y, 100);
  for (int i = 1; i < 59; ++i) event->update();
  EXPECT_LT(camera.zoom, 2.0);
  EXPECT_DOUBLE_EQ(camera.x, 300);
  event->update();
  EXPECT_EQ(camera.zoom, 2.0);
  EXPECT_FALSE(camera.follow);
  event->update();
  EXPECT_EQ(flag("zoomed"), 1);
}

TEST_F(CommandTest, CountsOfZeroOrLessApplyTheFinalValueAtOnce) {
  Camera::getInstance()->zoom = 1.0;
  auto event = run("C_black(0) C_zoom(-5, 3.0) coroutine.yield() setFlag('next', 1)");
  event->update();
  EXPECT_EQ(gameMain.getBlackScreen()->alpha, 255);
  EXPECT_EQ(Camera::getInstance()->zoom, 3.0);
  EXPECT_TRUE(event->contents.empty());
  event->update();
  EXPECT_EQ(flag("next"), 1);
}

TEST_F(CommandTest, MusicVolumeStepsDownToTheTargetAndNeverBelow) {
  addBGM("song", "song.ogg");
  SoundControler::getInstance()->playBGM("song", false);
  auto event = run("C_changeBGMVolume(0, 10)");
  std::vector<int> volumes;
  for (int i = 0; i < 10; ++i) {
    event->update();
    volumes.push_back(SoundControler::getInstance()->getBGMVolume());
  }
  EXPECT_EQ(volumes, (std::vector<int>{229, 204, 178, 153, 127, 102, 76, 51, 25, 0}));
  EXPECT_TRUE(event->contents.empty());
}

TEST_F(CommandTest, ASoundThatDoesNotPlayDoesNotBlockAndTheNoWaitFormGoesOn) {
  auto event = run("C_playSE('nothing') coroutine.yield() setFlag('a', 1) C_unblack(3, 'extra') coroutine.yield()"
                   " setFlag('b', 1)");
  event->update();
  EXPECT_TRUE(event->contents.empty());
  event->update();
  EXPECT_EQ(flag("a"), 1);
  event->update();
  EXPECT_EQ(flag("b"), 1);
  // The wait runs on after the body has finished.
  EXPECT_EQ(event->contents.size(), 1u);
  event->update();
  EXPECT_TRUE(event->contents.empty());
}

TEST_F(CommandTest, ScreenTextsWaitUntilTypedStayAndAreReplacedByNumber) {
  SaveDataManager::setMessageSpeed(1);
  auto event = run("C_text(1, 'F', 10, 20, 5, 1, 'AB') coroutine.yield() setFlag('instant', 1)"
                   " C_text(2, 'F', 10, 60, 5, 0, 'CD') coroutine.yield() setFlag('typed', 1)"
                   " C_text(1, 'F', 10, 20, 5, 1, 'EF', 0) coroutine.yield() deleteText(2) deleteText(9)");
  event->update();
  auto first = std::static_pointer_cast<TextContent>(event->contents.front());
  EXPECT_EQ(first->drawable->getX(), 10);
  first->drawable->update();  // the drawer's pass reveals it whole
  event->update();
  EXPECT_EQ(flag("instant"), -1);
  event->update();
  EXPECT_EQ(flag("instant"), 1);
  auto second = std::static_pointer_cast<TextContent>(event->contents.back());
  event->update();
  EXPECT_EQ(flag("typed"), -1);
  second->drawable->update();
  second->drawable->update();
  second->drawable->update();
  event->update();
  event->update();
  EXPECT_EQ(flag("typed"), 1);
  // The first text went when its number was used again; the second stays
  // until it is deleted.
  EXPECT_EQ(event->texts.size(), 2u);
  EXPECT_EQ(std::count(event->contents.begin(), event->contents.end(), first), 0);
  EXPECT_EQ(std::count(event->contents.begin(), event->contents.end(), second), 1);
  event->update();
  event->update();
  EXPECT_EQ(std::count(event->contents.begin(), event->contents.end(), second), 0);
  EXPECT_EQ(event->texts.count(2), 0u);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(CommandTest, AMissingTextReadsAsEmptyWithOneLine) {
  auto event = run("C_text(1, 'F', 0, 0, 5, 1)");
  event->update();
  EXPECT_EQ(log.lines(), std::vector<std::string>{"event/cmd.lua:4: C_text()の7番目の引数が文字列ではありません。"});
  ASSERT_EQ(event->contents.size(), 1u);
  EXPECT_TRUE(std::static_pointer_cast<TextContent>(event->contents.front())->drawable->getLines().empty());
}

TEST_F(CommandTest, ShopAndComposeScreensHoldTheScriptUntilThePlayerLeaves) {
  constexpr int kBackspace = 14;
  auto& mouse = mouseState();
  struct Case {
    const char* what;
    std::string body;
    // Pressed (true) or let go for one step.
    std::function<void(bool)> leave;
  };
  const Case cases[] = {
      // The buying side closes on a right click at once.
      {"a shop, left with a right click", "C_shop('s', 1, {'herb', DEFAULT, ETC})",
       [&](bool down) { mouse.rightPressed = down; }},
      {"composing, left with Backspace", "C_compose('which?', 1)", [&](bool down) { holdKey(kBackspace, down); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    releaseKeys();
    auto event = run(c.body + " coroutine.yield() setFlag('left', getComposedIndex())");
    SaveDataManager::setFlag("left", 7);
    // Pressed as it opens: the first step only shows it.
    c.leave(true);
    event->update();
    EXPECT_EQ(flag("left"), 7);
    c.leave(false);
    releaseKeys();
    event->update();
    EXPECT_EQ(flag("left"), 7);
    c.leave(true);
    event->update();
    c.leave(false);
    releaseKeys();
    event->update();
    EXPECT_EQ(flag("left"), -1);
  }
}

// Two shops and a composing screen queued in one step: one screen is open at
// a time, the others wait unshown (and take no clicks) until it has closed.
TEST_F(CommandTest, OneCommandScreenIsOpenAtATime) {
  constexpr int kBackspace = 14;
  auto& mouse = mouseState();
  releaseKeys();
  auto event = run("C_shop('a', 1, {'herb', DEFAULT, ETC}) C_shop('b', 1, {'herb', DEFAULT, ETC})"
                   " C_compose('which?') coroutine.yield() setFlag('left', 1)");
  event->update();
  ASSERT_EQ(event->contents.size(), 3u);
  auto screen = [&](int i) { return std::next(event->contents.begin(), i)->get(); };
  auto first = std::dynamic_pointer_cast<ShopMenu>(dynamic_cast<ShopContent*>(screen(0))->menu);
  auto second = std::dynamic_pointer_cast<ShopMenu>(dynamic_cast<ShopContent*>(screen(1))->menu);
  auto compose = std::dynamic_pointer_cast<ComposeMenu>(dynamic_cast<ComposeContent*>(screen(2))->menu);
  ASSERT_TRUE(first && second && compose);
  event->update();
  EXPECT_EQ(first->frameCount, 2u);
  EXPECT_EQ(second->frameCount, 0u);
  EXPECT_EQ(compose->frameCount, 0u);
  // The first closes on a right click; the second opens in the same step.
  mouse.rightPressed = true;
  event->update();
  mouse.rightPressed = false;
  EXPECT_EQ(second->frameCount, 1u);
  EXPECT_EQ(compose->frameCount, 0u);
  event->update();
  mouse.rightPressed = true;
  event->update();
  mouse.rightPressed = false;
  EXPECT_EQ(compose->frameCount, 1u);
  holdKey(kBackspace, true);
  event->update();
  holdKey(kBackspace, false);
  EXPECT_EQ(flag("left"), -1);
  event->update();
  EXPECT_EQ(flag("left"), 1);
  EXPECT_TRUE(event->contents.empty());
}

// The shop the event's first step opened as its only content; null when it
// opened none.
template <class EventPtr>
std::shared_ptr<ShopMenu> shopOpenedBy(const EventPtr& event) {
  event->update();
  if (event->contents.size() != 1u) return nullptr;
  auto content = std::dynamic_pointer_cast<ShopContent>(event->contents.front());
  return content ? std::dynamic_pointer_cast<ShopMenu>(content->menu) : nullptr;
}

TEST_F(CommandTest, TheShopTakesItsGoodsInTableOrderAndSkipsUnknownNames) {
  SolidDataFacade::Tables& t = SolidDataFacade::getInstance()->tables();
  ItemData& herb = t.itemData["herb"];
  herb.name = "herb";
  herb.price = 30;
  t.itemData["ring"].name = "ring";
  t.etcData["herb"].name = "herb";
  t.etcData["herb"].kind = ITEM_ETC;
  t.acceData["ring"].name = "ring";
  t.acceData["ring"].kind = ITEM_ACCE;
  auto shop = shopOpenedBy(run("C_shop('inn', 3, {'ring', 500, ACCE, 'nothing', 5, SWORD, 'herb', DEFAULT, ETC})"));
  ASSERT_TRUE(shop);
  EXPECT_EQ(shop->title->getLines(), std::vector<std::wstring>{L"inn"});
  const auto& goods = shop->buy->goods;
  ASSERT_EQ(goods.size(), 2u);
  EXPECT_EQ(goods[0]->item->name, "ring");
  EXPECT_EQ(goods[0]->price, 500);
  EXPECT_EQ(goods[0]->item->kind, ITEM_ACCE);
  EXPECT_EQ(goods[1]->item->name, "herb");
  EXPECT_EQ(goods[1]->price, 30);
  // (The shop's pictures are missing here and warn besides.)
  const std::vector<std::string> lines = log.lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "event/cmd.lua:4: nothingというアイテムは存在しないので無視します");
}

TEST_F(CommandTest, TheDreamTextEndsWhenTypedAndStaysUntilClosed) {
  SaveDataManager::setMessageSpeed(1);
  auto event = run("C_dreamSpeech('who', 'ABC', 0) coroutine.yield() setFlag('typed', 1)"
                   " C_dreamSpeech('who', 'D', 1) coroutine.yield() setFlag('confirmed', 1) C_closeDream()");
  event->update();
  std::shared_ptr<FontText> dream = DreamContent::dreamText();
  ASSERT_TRUE(dream);
  EXPECT_EQ(dream->getX(), 640);
  EXPECT_TRUE(dream->isRegistered());
  for (int i = 0; i < 4; ++i) dream->update();
  event->update();
  event->update();
  EXPECT_EQ(flag("typed"), 1);
  // The first text made way for the second, which waits for the confirm
  // input of an event state.
  EXPECT_FALSE(dream->isRegistered());
  dream = DreamContent::dreamText();
  for (int i = 0; i < 3; ++i) dream->update();
  event->update();
  event->update();
  EXPECT_EQ(flag("confirmed"), -1);
  GameMainProbe::countAsIn(GameMain::EVENT_SUB);
  GameMainProbe::runState(gameMain.getEventSubState());
  tapKey(44);
  event->update();
  releaseKeys();
  event->update();
  EXPECT_EQ(flag("confirmed"), 1);
  EXPECT_FALSE(DreamContent::dreamText());
  EXPECT_FALSE(dream->isRegistered());
}

TEST_F(CommandTest, AShopsCountPastItsListReadsNoFurtherThanTheList) {
  SolidDataFacade::Tables& t = SolidDataFacade::getInstance()->tables();
  t.itemData["ring"].name = "ring";
  t.acceData["ring"].name = "ring";
  t.acceData["ring"].kind = ITEM_ACCE;
  // The whole int range as the count: read entry by entry it never ends.
  auto shop = shopOpenedBy(run("C_shop('inn', 2147483647, {'ring', 500, ACCE, 'nothing', 5, SWORD})"));
  ASSERT_TRUE(shop);
  ASSERT_EQ(shop->buy->goods.size(), 1u);
  EXPECT_EQ(shop->buy->goods[0]->item->name, "ring");
  const std::vector<std::string> lines = log.lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "event/cmd.lua:4: というアイテムは存在しないので無視します"), 0);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "event/cmd.lua:4: nothingというアイテムは存在しないので無視します"), 1);
}
