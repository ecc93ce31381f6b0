// The hub's services for event commands: named characters, companions,
// script grounds, the message board and the summoner keys.
#include <algorithm>

#include "game/world/actors/Chara.h"
#include "game/world/actors/CharaObject.h"
#include "game/world/actors/Enemy.h"
#include "game/world/actors/MoverVisitor.h"
#include "game/world/actors/Player.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "data/records/CharaRecords.h"
#include "game/GameMain.h"
#include "services/graphics/EffectImage.h"
#include "game/world/map/EventOwner.h"
#include "game/world/map/GroundLine.h"
#include "game/world/map/MapMediator.h"
#include "support/CharaInside.h"
#include "support/MapObjectsFixture.h"

namespace {

std::shared_ptr<Chara> named(const std::string& name) {
  auto c = std::make_shared<Chara>();
  c->setName(name);
  return c;
}

struct ClusterEnemy : Enemy {
  explicit ClusterEnemy(int key) : Enemy(CharaData()), key(key) {}
  int getClusterIndex() const override { return key; }
  int key;
};

}  // namespace

TEST_F(MapTest, MoveToSnapsOnceAndReportsMissingNames) {
  startHub("m", 0, 0);
  std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
  auto villager = named("村人");
  hub->addChara(villager);
  // Over a pit with no floor within reach: one collision move, 4000 down.
  hub->moveTo(true, false, "村人", 300, 500);
  EXPECT_EQ(villager->physics().pos, Coordinates(300, -3500));
  EXPECT_EQ(villager->physics().vel, Coordinates());
  hub->moveTo(false, false, "村人", 10, 20);
  EXPECT_EQ(villager->physics().pos, Coordinates(10, 20));

  log.clear();
  hub->moveTo(false, true, "誰か", 0, 0);
  hub->moveTo(false, false, "誰か", 0, 0);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"誰かというキャラは存在しません。",
                                                   "this->moveTo() : 誰かというキャラは存在しません"}));
}

TEST_F(MapTest, GenerateCharaOnlyForARecordAndNoLiveNamesake) {
  startHub("m", 0, 0);
  std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
  hub->generateChara("村長");
  EXPECT_FALSE(hub->getChara(false, "村長"));
  EXPECT_TRUE(log.contains("「村長」というキャラは存在しません。"));
  SolidDataFacade::getInstance()->tables().charaData["村長"] = CharaData();
  hub->generateChara("村長");
  std::shared_ptr<Chara> made = hub->getChara(false, "村長");
  ASSERT_TRUE(made);
  hub->generateChara("村長");
  EXPECT_EQ(hub->getChara(false, "村長"), made);
}

// A character a script makes and erases, or makes and takes as a companion,
// leaves the object grid's cell as it was: an entry left behind each time
// kept the character's memory (about 1.5 KB a time, for ever).
TEST_F(MapTest, CharactersMadeAndTakenAwayAgainAndAgainLeaveNoEntriesBehind) {
  startHub("m", 0, 0);
  std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
  SolidDataFacade::getInstance()->tables().charaData["村長"] = CharaData();
  hub->generateChara("村長");
  std::shared_ptr<Chara> first = hub->getChara(false, "村長");
  ASSERT_TRUE(first);
  // Everything filed in the cells about where the made characters stand.
  auto filed = [&] {
    MapMediator::CellList<EventOwner> cells;
    hub->collectObjectCells(*first, cells);
    std::size_t entries = 0;
    for (const auto& cell : cells) entries += cell->size();
    return entries;
  };
  const std::size_t withOne = filed();
  ASSERT_GE(withOne, 1u);
  hub->eraseChara(false, "村長");
  const std::size_t before = filed();
  EXPECT_EQ(before, withOne - 1);
  std::weak_ptr<Chara> last;
  for (int i = 0; i < 1000; ++i) {
    hub->generateChara("村長");
    last = hub->getChara(false, "村長");
    if (i % 2 == 0) {
      hub->eraseChara(false, "村長");
    } else {
      hub->friendize("村長");
      hub->deleteFriend("村長");
    }
  }
  EXPECT_EQ(filed(), before);
  EXPECT_TRUE(last.expired());
  EXPECT_FALSE(hub->getChara(false, "村長"));
}

TEST_F(MapTest, ErasingACompanionClearsItsFlagAndThenItIsMissing) {
  startHub("m", 0, 0);
  std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
  hub->setFriends({{"トト", named("トト")}});
  SaveDataManager::setFlag("トト_friend", 1);
  hub->eraseChara(true, "トト");
  EXPECT_EQ(SaveDataManager::getFlag("トト_friend"), 0);
  EXPECT_TRUE(hub->getFriends().empty());
  EXPECT_TRUE(hub->getFriend("トト").expired());
  log.clear();
  hub->eraseChara(true, "トト");
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"トトというキャラは存在しません。"}));

  auto statue = named("像");
  madeForMapObject(statue);
  hub->addChara(statue);
  hub->eraseChara(false, "像");
  EXPECT_TRUE(log.contains("像マップオブジェクトから生成されたキャラは消去できません"));
  EXPECT_TRUE(hub->getChara(false, "像"));
}

TEST_F(MapTest, DeleteFriendAndTheEventSpeeds) {
  startHub("m", 0, 0);
  std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
  auto lilica = named("リリカ");
  hub->setFriends({{"リリカ", lilica}});
  hub->changeEventRunSpeed(7, "リリカ");
  hub->changeEventJumpPower(11, "リリカ");
  EXPECT_EQ(lilica->inEvents().runSpeed(), 7);
  EXPECT_EQ(lilica->inEvents().jumpPower(), 11);
  EXPECT_EQ(hub->releaseClosedTalkBalloon("リリカ"), 1);
  hub->deleteFriend("リリカ");
  EXPECT_EQ(SaveDataManager::getFlag("リリカ_friend"), 0);
  EXPECT_TRUE(hub->getFriend("リリカ").expired());
  EXPECT_EQ(hub->releaseClosedTalkBalloon("リリカ"), 1);
}

TEST_F(MapTest, ScriptGroundsBoardAndSummonerKeys) {
  startHub("m", 0, 0);
  std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
  auto owner = named("owner");
  owner->setHub(hub);
  GroundData data;
  hub->addGroundOfOwner(*owner, 1, std::make_shared<Ground>(data));
  hub->addGroundOfOwner(*owner, 2, std::make_shared<Ground>(data));
  hub->deleteGroundOfOwner(*owner, 1);
  EXPECT_EQ(hub->scriptGrounds[owner->getSerial()].size(), 1u);
  hub->deleteAllGroundOfOwner(*owner);
  EXPECT_FALSE(hub->scriptGrounds.count(owner->getSerial()));
  // A character knocked back or dying takes the grounds it made with it.
  hub->addGroundOfOwner(*owner, 3, std::make_shared<Ground>(data));
  owner->changeVisitor(MoverVisitor::DEAD);
  EXPECT_FALSE(hub->scriptGrounds.count(owner->getSerial()));

  EXPECT_EQ(hub->getMapMessage("door"), -1);
  hub->setMapMessage("door", 2);
  EXPECT_EQ(hub->getMapMessage("door"), 2);

  EXPECT_EQ(hub->getNewSummonerKey(), 1);
  hub->addEnemy(std::make_shared<ClusterEnemy>(1));
  hub->addEnemy(std::make_shared<ClusterEnemy>(7));
  hub->addEnemy(std::make_shared<ClusterEnemy>(7));
  EXPECT_EQ(hub->getNewSummonerKey(), 8);
  EXPECT_EQ(hub->getAliveEnemyCount(7), 2);
  EXPECT_EQ(hub->getAliveEnemyCount(3), 0);

  hub->deleteAllEnemies();
  EXPECT_TRUE(hub->getEnemies().empty());
  EXPECT_EQ(hub->getAliveEnemyCount(7), 0);
  EXPECT_EQ(hub->getNewSummonerKey(), 1);
}

// The effects alive on a map stop at kMostEffects (one line); those that
// finish leave at the step and make room. A replaced script ground makes
// room for its own lines.
TEST_F(MapTest, EffectsAndScriptGroundLinesStopAtTheirBounds) {
  startHub("m", 0, 0);
  std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
  auto owner = named("owner");
  EffectSettings settings;
  settings.lifetime = 1;
  platform::LogCapture console;
  for (std::size_t i = 0; i < MapMediator::kMostEffects + 10; ++i) hub->startEffect(owner, "glow.png", settings);
  EXPECT_EQ(hub->getEffects().size(), MapMediator::kMostEffects);
  EXPECT_TRUE(hub->startEffect(owner, "glow.png", settings).expired());
  auto said = [&console](const std::string& line) {
    return std::count(console.lines().begin(), console.lines().end(), line);
  };
  EXPECT_EQ(said("effects: 1024 are alive on the map; new ones are not started"), 1);
  for (const auto& [id, effect] : hub->getEffects()) effect->finished = true;
  hub->update();
  EXPECT_FALSE(hub->startEffect(owner, "glow.png", settings).expired());

  auto chain = [](int lines) {
    GroundData data;
    for (int i = 0; i < lines; ++i) {
      GroundLineData l;
      l.begin = Coordinates(10 * i, 0);
      l.end = Coordinates(10 * i + 10, 0);
      data.lines.push_back(l);
    }
    return data;
  };
  const GroundData line = chain(990), few = chain(30);
  hub->addGroundOfOwner(*owner, 1, std::make_shared<Ground>(line));
  hub->addGroundOfOwner(*owner, 2, std::make_shared<Ground>(few));
  hub->addGroundOfOwner(*owner, 3, std::make_shared<Ground>(few));  // 1050 lines: not laid
  EXPECT_EQ(hub->scriptGrounds[owner->getSerial()].size(), 2u);
  hub->addGroundOfOwner(*owner, 1, std::make_shared<Ground>(few));  // replaces 990 lines by 30
  hub->addGroundOfOwner(*owner, 3, std::make_shared<Ground>(few));
  EXPECT_EQ(hub->scriptGrounds[owner->getSerial()].size(), 3u);
  EXPECT_EQ(said("grounds: scripts' grounds hold 1024 lines; new ones are not laid"), 1);
}

// A villager of the map file is talked to like any map object: the player
// standing in its body box is in its trigger, and the event key reaches it.
TEST_F(MapTest, AMapCharacterAnswersTheTriggerAndTheEventKey) {
  std::shared_ptr<Player> player = startHub("m", 300, 100);
  std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
  CharaData record;
  record.name = "石";
  record.body_w = 60;
  record.body_h = 100;
  CharaObjectData placed;
  placed.charaName = "石";
  placed.hasEventKey = 1;
  auto stone = std::make_shared<CharaObject>(placed, record, hub);
  stone->motion().placeAt(Coordinates(320, 100));
  hub->addChara(stone);

  EXPECT_TRUE(hub->checkPlayerInTriggers(player));
  EXPECT_TRUE(stone->playerInTrigger);
  EXPECT_TRUE(hub->pressEventKey(player));
  EXPECT_TRUE(stone->eventKeyRequest);

  // Past the box's right edge (320 + 30) she is out of it.
  stone->playerInTrigger = false;
  player->motion().placeAt(Coordinates(351, 100));
  EXPECT_FALSE(hub->checkPlayerInTriggers(player));
  EXPECT_FALSE(stone->playerInTrigger);
}
