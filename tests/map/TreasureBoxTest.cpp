// Treasure boxes: the flag, the pictures, the cell rule and the open event.
#include "support/MapObjectsFixture.h"
#include "game/world/actors/Player.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataTables.h"
#include "game/events/TreasureBoxEvent.h"
#include "game/world/balloons/SelectBalloon.h"
#include "game/world/balloons/SystemBalloon.h"
#include "services/graphics/Camera.h"
#include "services/graphics/Image.h"
#include "services/graphics/Text.h"
#include "game/world/map/MapMediator.h"
#include "game/world/map/TreasureBox.h"
#include "game/GameMain.h"
#include "game/GameState.h"
#include "core/ScriptReport.h"
#include "game/models/Inventory.h"
#include "game/models/Play.h"
#include "support/GameMainProbe.h"

namespace {

class TreasureBoxTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    for (const char* f : {"chest_closed.png", "chest_open.png", "chest_opening.png"})
      addPicture("image/C/box/", f);
    addPicture("image/UI/balloon/", "a_key.png");
    map = &addFullMap("cave");
    // What boxes give: an ordinary item "A", an important one "B".
    auto& t = SolidDataFacade::getInstance()->tables();
    t.etcData["A"].name = "A";
    t.etcData["A"].kind = ITEM_ETC;
    t.importantData["B"].name = "B";
    t.importantData["B"].kind = ITEM_IMP;
  }

  std::shared_ptr<TreasureBox> box(std::list<std::string> items = {"A"}) {
    TreasureBoxData d;
    d.position = Point<int>(1000, 200);
    d.boxName = "b1";
    d.imageName = "chest";
    d.itemNames = std::move(items);
    auto b = std::make_shared<TreasureBox>(d, *map);
    // On the live map, as the hub hands it.
    b->setHub(gameMain.getMapMediator());
    b->prepareOpenEvent();
    return b;
  }

  std::string shown(const TreasureBox& b) {
    std::shared_ptr<Image> i = b.currentImage.lock();
    return i ? i->getName() : "";
  }

  MapData* map = nullptr;
};

}  // namespace

TEST_F(TreasureBoxTest, StateComesFromTheFlag) {
  EXPECT_EQ(box()->flagName(), "_box:cave:b1");
  const std::pair<int, const char*> cases[] = {
      {-1, "chest_closed.png"}, {0, "chest_closed.png"}, {1, "chest_opening.png"}, {2, "chest_open.png"}, {3, ""}};
  for (auto [flag, picture] : cases) {
    if (flag >= 0) SaveDataManager::setFlag("_box:cave:b1", flag);
    auto b = box();
    EXPECT_EQ(b->getState(), std::max(flag, 0));
    EXPECT_EQ(shown(*b), picture) << flag;
  }
}

TEST_F(TreasureBoxTest, OpensOnlyFromItsTwoLowerCells) {
  struct Case {
    double x, y;
    bool opens;
  };
  const Case cases[] = {{1049, 250, true}, {1099, 250, true}, {1100, 250, false}, {999, 250, false},
                        {1049, 300, false}};
  for (const Case& c : cases) {
    gameMain.changeState(GameMain::FIELD);
    GameMainProbe::countAsIn(GameMain::FIELD);
    startHub("cave", c.x, c.y);
    auto b = box();
    b->onOpenRequest();
    EXPECT_EQ(b->getState() == TreasureBox::kOpen, c.opens) << c.x << "," << c.y;
  }
}

TEST_F(TreasureBoxTest, OpenEventGivesTheTextStoresTheFlagAndReturnsToTheField) {
  startHub("cave", 1049, 250);
  auto b = box({"A", "B"});
  b->showEventKeyMark();
  EXPECT_TRUE(b->eventKeyMark);
  b->onOpenRequest();
  EXPECT_EQ(gameMain.getStateKind(), GameMain::EVENT_SUB);
  EXPECT_EQ(gameMain.getMainEvent(), b->openEvent);
  EXPECT_FALSE(b->eventKeyMark);
  EXPECT_EQ(shown(*b), "chest_open.png");

  b->openEvent->update();
  ASSERT_TRUE(gameMain.getSystemBalloon(-1));
  EXPECT_EQ(gameMain.getSystemBalloon(-1)->text->getLines(),
            (std::vector<std::wstring>{L"A", L"B", L"が入っていた！"}));
  EXPECT_EQ(SaveDataManager::getFlag("_box:cave:b1"), 2);
  EXPECT_EQ(std::dynamic_pointer_cast<TreasureBoxEvent>(b->openEvent)->step, 1);

  // Opened, the box answers the key no more and shows no mark.
  b->onOpenRequest();
  GameMainProbe::countAsIn(GameMain::FIELD);
  b->showEventKeyMark();
  EXPECT_FALSE(b->eventKeyMark);
}

// A box that holds nothing, or an item no table knows, would tell the
// player she found what she did not get and stay open for good: it stays
// shut, shows no mark, and the author is told once, with the map and the
// box, then counted.
TEST_F(TreasureBoxTest, ABoxWithNoItemOrAnUnknownOneStaysShutAndSaysWhy) {
  const struct {
    std::list<std::string> items;
    std::string line;
  } cases[] = {
      {{}, "マップ「cave」の宝箱「b1」には何も入っていないので開きません"},
      {{"A", "光るいし"}, "マップ「cave」の宝箱「b1」の中身「光るいし」というアイテムは存在しないので開きません"},
  };
  for (const auto& c : cases) {
    forgetScriptReports();
    log.clear();
    gameMain.changeState(GameMain::FIELD);
    GameMainProbe::countAsIn(GameMain::FIELD);
    startHub("cave", 1049, 250);
    auto b = box(c.items);
    const auto said = [&] {
      std::vector<std::string> lines;
      for (const std::string& line : log.lines())
        if (line.find("宝箱") != std::string::npos) lines.push_back(line);
      return lines;
    };
    EXPECT_EQ(said(), std::vector<std::string>{c.line});
    b->showEventKeyMark();
    EXPECT_FALSE(b->eventKeyMark);
    for (int i = 0; i < 3; ++i) b->onOpenRequest();
    EXPECT_EQ(b->getState(), TreasureBox::kClosed);
    EXPECT_EQ(shown(*b), "chest_closed.png");
    EXPECT_EQ(gameMain.getStateKind(), GameMain::FIELD);
    EXPECT_EQ(SaveDataManager::getFlag("_box:cave:b1"), -1);
    EXPECT_TRUE(gameMain.play().inventory().ordinary().empty());
    // Said once; the presses are counted, not written.
    EXPECT_EQ(said().size(), 1u);
  }
  // A box opened before its data went wrong stays open, and says nothing.
  forgetScriptReports();
  log.clear();
  SaveDataManager::setFlag("_box:cave:b1", 2);
  auto opened = box({"光るいし"});
  EXPECT_EQ(opened->getState(), TreasureBox::kOpen);
  EXPECT_FALSE(log.contains("宝箱"));
}

TEST_F(TreasureBoxTest, NoPlayerLeavesTheBoxClosed) {
  auto b = box();
  b->onOpenRequest();
  EXPECT_EQ(b->getState(), TreasureBox::kClosed);
  EXPECT_TRUE(log.contains("プレイヤーのアドレスが未登録です"));
}

// In play the hub runs the box's owner step (not its picture's): the player
// standing at the box sees the key mark, and the event key opens it.
TEST_F(TreasureBoxTest, TheHubsOwnerStepShowsTheMarkAndOpensOnTheEventKey) {
  gameMain.changeState(GameMain::FIELD);
  GameMainProbe::countAsIn(GameMain::FIELD);
  std::shared_ptr<Player> player = startHub("cave", 1049, 250);
  std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
  auto b = box();
  hub->addMapObject(b);

  ASSERT_TRUE(hub->checkPlayerInTriggers(player));
  hub->updateEventOwners();
  ASSERT_TRUE(b->eventKeyMark);
  // The mark stands 100 pixels above the owner's own position, not above
  // the higher anchor of its talk balloon.
  const Coordinates at = b->getOwnerPos();
  const Point<float> screen = Camera::getInstance()->worldToScreen(at.x, at.y, 1.0);
  EXPECT_FLOAT_EQ(b->eventKeyMark->screenX, screen.x);
  EXPECT_FLOAT_EQ(b->eventKeyMark->screenY, screen.y - 100.0f);
  EXPECT_EQ(b->getState(), TreasureBox::kClosed);

  hub->checkPlayerInTriggers(player);
  ASSERT_TRUE(hub->pressEventKey(player));
  hub->updateEventOwners();
  EXPECT_EQ(b->getState(), TreasureBox::kOpen);
  EXPECT_EQ(gameMain.getStateKind(), GameMain::EVENT_SUB);
}

// An author's names: a map of 50 Japanese characters and a box of 100 make
// a flag of 306 bytes, in a play whose flags a script filled. The box's
// flag is the game's own: set whatever the bounds of scripts' flags, so
// the box built again when the map is entered again stands open and gives
// nothing more.
TEST_F(TreasureBoxTest, ABoxOfLongNamesOpensOnceForGoodInAFullPlay) {
  for (std::size_t i = 0; SaveDataManager::setFlag("s" + std::to_string(i), 1) == SaveDataManager::FlagSet::Set; ++i) {
  }
  std::string lakeName, boxName;
  for (int i = 0; i < 50; ++i) lakeName += "湖";
  for (int i = 0; i < 100; ++i) boxName += "箱";
  MapData& lake = addFullMap(lakeName);
  startHub(lakeName, 1049, 250);
  TreasureBoxData d;
  d.position = Point<int>(1000, 200);
  d.boxName = boxName;
  d.imageName = "chest";
  d.itemNames = {"A"};
  const auto build = [&] {
    auto b = std::make_shared<TreasureBox>(d, lake);
    b->setHub(gameMain.getMapMediator());
    b->prepareOpenEvent();
    return b;
  };
  auto b = build();
  ASSERT_GT(b->flagName().size(), SaveDataManager::kLongestFlagName);
  b->onOpenRequest();
  b->openEvent->update();
  EXPECT_EQ(SaveDataManager::getFlag(b->flagName()), TreasureBox::kOpen);

  gameMain.changeState(GameMain::FIELD);
  GameMainProbe::countAsIn(GameMain::FIELD);
  auto again = build();
  EXPECT_EQ(again->getState(), TreasureBox::kOpen);
  EXPECT_EQ(shown(*again), "chest_open.png");
  again->onOpenRequest();
  EXPECT_NE(gameMain.getMainEvent(), again->openEvent);
}
