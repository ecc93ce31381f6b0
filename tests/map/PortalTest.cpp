// Portals: the script's verdict, the pictures, the key mark and the entries.
#include "support/MapObjectsFixture.h"
#include "game/world/actors/MoverVisitor.h"
#include "game/world/actors/Player.h"
#include "data/SaveDataManager.h"
#include "data/Scrambler.h"
#include "game/events/Event.h"
#include "game/world/map/MapMediator.h"
#include "game/world/map/Portal.h"
#include "services/graphics/Drawer.h"
#include "game/GameMain.h"
#include "support/GameMainProbe.h"

namespace {

class PortalTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    addPicture("image/C/p/", "door.png");
    addPicture("image/C/p/", "door_closed.png");
    addPicture("image/UI/field/", "up_key.png");
    MapData& there = addFullMap("there");
    there.m_PortalData[3] = portalTo("here", 0, 700, 40);
  }

  void script(const std::string& name, const std::string& text) {
    writeFile("GameData/" + scrambleResourceName("event/portal/" + name + ".lua"), text);
  }

  std::shared_ptr<Portal> portal(const std::string& scriptName, bool isAuto = false) {
    PortalData d = portalTo("there", 3, 1000, 200);
    d.scriptName = scriptName;
    d.imageName = "door";
    d.isAuto = isAuto;
    auto p = std::make_shared<Portal>(d);
    // On the live map, as the hub hands it.
    p->setHub(gameMain.getMapMediator());
    return p;
  }

  std::string shownPicture(const Portal& p) { return p.image ? p.image->getName() : ""; }
};

}  // namespace

TEST_F(PortalTest, WithoutScriptAlwaysOpenAndNoEvent) {
  auto p = portal("");
  EXPECT_TRUE(p->isOpen);
  EXPECT_TRUE(p->canEnter());
  EXPECT_EQ(shownPicture(*p), "door.png");
  p->startPortalEvent();
  EXPECT_TRUE(p->childEvents.empty());
}

TEST_F(PortalTest, ScriptAnswersWithItsConstantsAndFlags) {
  script("gate", "function canEnter() if getFlag('key') == 1 then return OPEN end return CLOSED end\n"
                 "function whenEnter() setFlag('entered', 1) end\n");
  auto p = portal("gate");
  EXPECT_FALSE(p->isOpen);
  EXPECT_EQ(shownPicture(*p), "door_closed.png");
  EXPECT_EQ(p->scriptPath, "event/portal/gate.lua");
  SaveDataManager::setFlag("key", 1);
  // The verdict is asked again every 30 frames; the picture follows.
  for (int i = 0; i < 29; ++i) p->update();
  EXPECT_FALSE(p->isOpen);
  p->update();
  EXPECT_TRUE(p->isOpen);
  EXPECT_EQ(shownPicture(*p), "door.png");
  p->whenEnter();
  EXPECT_EQ(SaveDataManager::getFlag("entered"), 1);

  startHub("here", 0, 0);
  p->startPortalEvent();
  ASSERT_EQ(p->childEvents.count(Portal::kEventNumber), 1u);
  const std::shared_ptr<Event> event = std::dynamic_pointer_cast<Event>(p->childEvents[Portal::kEventNumber]);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->getScriptName(), "portal/gate");
  EXPECT_EQ(event->getClusterIndex(), gameMain.getMapMediator()->getNewSummonerKey());
  EXPECT_EQ(event->getClusterIndex(), 1);
  EXPECT_EQ(Event::find(event->getMainState(), false), event);
}

TEST_F(PortalTest, MissingOrBrokenCanEnterClosesThePortal) {
  script("none", "x = 1\n");
  EXPECT_FALSE(portal("none")->isOpen);
  script("bad", "function canEnter() error('boom') end\n");
  log.clear();
  EXPECT_FALSE(portal("bad")->isOpen);
  EXPECT_TRUE(log.contains("event/portal/bad.luaのcanEnter()の中身が不正です"));
  script("broken", "function canEnter( return 1 end\n");
  log.clear();
  auto p = portal("broken");
  EXPECT_TRUE(log.contains("の中身が間違っています"));
  EXPECT_FALSE(p->isOpen);
}

TEST_F(PortalTest, AutoEntryNeedsTheStrictInsideAndIgnoresActive) {
  std::shared_ptr<Player> player = startHub("here", 1000, 250);  // on the left edge
  auto p = portal("", true);
  p->isActive = false;
  p->showEventKeyMark();
  EXPECT_FALSE(gameMain.getPendingMapEntry());
  player->motion().placeAt(Coordinates(1001, 250));
  p->showEventKeyMark();
  ASSERT_TRUE(gameMain.getPendingMapEntry());
  EXPECT_EQ(gameMain.getPendingMapEntry()->mapName, "there");
  EXPECT_EQ(gameMain.getPendingMapEntry()->x, 750);
  EXPECT_EQ(gameMain.getPendingMapEntry()->y, 40 + 50 + 1);
}

TEST_F(PortalTest, PortalKeyNeedsActiveOpenAndNoJumpUnlessAllowed) {
  std::shared_ptr<Player> player = startHub("here", 1050, 250);
  auto p = portal("");
  player->changeVisitor(MoverVisitor::JUMP);
  p->onEnterRequest();
  EXPECT_FALSE(gameMain.getPendingMapEntry());
  p->canJumpIn = true;
  p->isActive = false;
  p->onEnterRequest();
  EXPECT_FALSE(gameMain.getPendingMapEntry());
  p->isActive = true;
  p->onEnterRequest();
  EXPECT_TRUE(gameMain.getPendingMapEntry());
}

TEST_F(PortalTest, KeyMarkOnlyForAnActiveOpenPortalInTheField) {
  startHub("here", 0, 0);
  auto p = portal("");
  ASSERT_TRUE(p->keyMark);
  EXPECT_EQ(p->keyMark->getLayer(), 920);
  std::shared_ptr<Drawer> drawer = Drawer::getInstance();
  const std::size_t before = drawer->entryCount();
  p->showEventKeyMark();
  EXPECT_EQ(drawer->entryCount(), before + 1);
  p->hideEventKeyMark();
  EXPECT_EQ(drawer->entryCount(), before);
  p->isActive = false;
  p->showEventKeyMark();
  EXPECT_EQ(drawer->entryCount(), before);
  p->isActive = true;
  GameMainProbe::countAsIn(GameMain::EVENT_SUB);
  p->showEventKeyMark();
  EXPECT_EQ(drawer->entryCount(), before);
  EXPECT_EQ(p->getLayer(), p->image->getLayer());
  p->isOnThisSide = true;
  EXPECT_EQ(p->getLayer(), 2300);
}

// A portal to a map the index lacks goes nowhere and says so once with its
// own map and number, however often the heroine stands in it (an auto
// portal asks every step); its whenEnter does not run.
TEST_F(PortalTest, APortalToAMissingMapStaysAndNamesItself) {
  script("count", "function canEnter() return OPEN end\nfunction whenEnter() setFlag(\"entered\", 1) end");
  std::shared_ptr<Player> player = startHub("here", 1001, 250);
  auto p = portal("count", true);
  p->nextMapName = "nowhere";
  log.clear();
  for (int i = 0; i < 5; ++i) p->showEventKeyMark();
  EXPECT_FALSE(gameMain.getPendingMapEntry());
  EXPECT_EQ(SaveDataManager::getFlag("entered"), -1);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"マップ「here」のポータル0の行き先「nowhere」は存在しないマップです"});
}
