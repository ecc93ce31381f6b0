// Spawn points: distance, room, interval and the weighted kinds.
#include "game/world/actors/Enemy.h"
#include "game/world/actors/Player.h"
#include "core/Random.h"
#include "data/records/CharaRecords.h"
#include "game/GameMain.h"
#include "game/world/map/EnemyPoint.h"
#include "game/world/map/MapMediator.h"
#include "support/MapObjectsFixture.h"
#include "support/MoverInside.h"

namespace {

EnemyPointData point(std::map<std::string, int> kinds, int maxCount, int minFrames = 60, int maxFrames = 120) {
  EnemyPointData d;
  d.position = Point<int>(0, 0);
  d.enemies = std::move(kinds);
  d.maxCount = maxCount;
  d.appearFrameMin = minFrames;
  d.appearFrameMax = maxFrames;
  return d;
}

class EnemyPointTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    setConstant("ENEMY_POP_R", 500);
    EnemyPoint::enemyMaker() = [this](const std::string& name, EnemyPoint&) -> std::shared_ptr<Enemy> {
      made.push_back(name);
      if (refuse) return nullptr;
      auto e = std::make_shared<Enemy>(CharaData());
      enemies.push_back(e);
      return e;
    };
    setRandomSource([this] {
      int v = draws.empty() ? 0 : draws.front();
      if (!draws.empty()) draws.erase(draws.begin());
      return v;
    });
  }
  void TearDown() override {
    resetRandomSource();
    setRandomSource(nullptr);
    MapTest::TearDown();
  }

  std::vector<int> draws;
  std::vector<std::string> made;
  std::vector<std::shared_ptr<Enemy>> enemies;
  bool refuse = false;
};

}  // namespace

TEST(EnemyPointKinds, WeightsInNameOrder) {
  EnemyPoint p(point({{"A", 1}, {"B", 3}}, 5));
  EXPECT_EQ(p.totalWeight, 4);
  const std::pair<int, const char*> cases[] = {{0, "A"}, {1, "A"}, {2, "B"}, {3, "B"}, {4, "B"}};
  for (auto [g, kind] : cases) EXPECT_EQ(p.chooseKind(g), kind) << g;
  EnemyPoint zeroFirst(point({{"A", 0}, {"B", 2}}, 5));
  EXPECT_EQ(zeroFirst.chooseKind(0), "A");
  EnemyPoint none(point({}, 5));
  EXPECT_EQ(none.chooseKind(0), "");
}

TEST_F(EnemyPointTest, FirstSpawnAtOnceThenAfterTheDrawnInterval) {
  startHub("m", 2000, 0);
  EnemyPoint p(point({{"A", 1}}, 5));
  draws = {32767, 0};
  p.update();
  EXPECT_EQ(made, (std::vector<std::string>{"A"}));
  EXPECT_EQ(p.getInterval(), 120);
  for (int i = 0; i < 120; ++i) p.update();
  EXPECT_EQ(made.size(), 1u);
  draws = {0, 0};
  p.update();
  EXPECT_EQ(made.size(), 2u);
  EXPECT_EQ(p.getInterval(), 60);  // 60.0018 truncated
}

TEST_F(EnemyPointTest, NearPlayerFullPointOrNoKindsMakeNothing) {
  std::shared_ptr<Player> player = startHub("m", 100, 100);
  EnemyPoint p(point({{"A", 1}}, 5));
  // On the heroine's map, as the hub hands it.
  p.setHub(gameMain.getMapMediator());
  p.update();
  EXPECT_TRUE(made.empty());
  EXPECT_EQ(p.counter, 0);
  player->motion().placeAt(Coordinates(50 + 500, 50));  // exactly the radius away
  p.update();
  EXPECT_EQ(made.size(), 1u);

  EnemyPoint full(point({{"A", 1}}, 0));
  full.update();
  EXPECT_EQ(made.size(), 1u);

  EnemyPoint empty(point({}, 3));
  empty.update();
  EXPECT_EQ(made.size(), 1u);
  EXPECT_TRUE(empty.firstSpawnDone);
}

TEST_F(EnemyPointTest, NegativeMaximumSetsNoLimitAndDeadEntriesGoOnePerStep) {
  startHub("m", 5000, 0);
  EnemyPoint p(point({{"A", 1}}, -1, 0, 0));
  for (int i = 0; i < 6; ++i) p.update();
  EXPECT_EQ(p.liveCount(), 6u);  // interval 0: a spawn every step

  EnemyPoint two(point({{"A", 1}}, 2, 0, 0));
  two.update();
  two.update();
  two.update();
  ASSERT_EQ(two.liveCount(), 2u);
  enemies.clear();  // both die in the same step
  auto expired = [&] {
    return std::count_if(two.liveEnemies.begin(), two.liveEnemies.end(), [](auto& w) { return w.expired(); });
  };
  ASSERT_EQ(expired(), 2);
  made.clear();
  two.update();
  // One dead entry went, which made room for one new enemy.
  EXPECT_EQ(expired(), 1);
  EXPECT_EQ(made.size(), 1u);
  two.update();
  EXPECT_EQ(expired(), 0);
  EXPECT_EQ(made.size(), 2u);
}

TEST_F(EnemyPointTest, RefusedSpawnStillDrawsTheNextInterval) {
  startHub("m", 5000, 0);
  refuse = true;
  EnemyPoint p(point({{"A", 1}}, 5));
  draws = {32767, 0};
  p.update();
  EXPECT_EQ(made.size(), 1u);
  EXPECT_EQ(p.liveCount(), 0u);
  EXPECT_EQ(p.counter, 0);
  EXPECT_EQ(p.getInterval(), 120);
}
