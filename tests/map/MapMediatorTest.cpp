// The map hub: grids and filing, band cells, intersections, the enemy
// partition, the field step's order and its safety against removals, the
// put-back of a player outside the map, hits, triggers and pick-ups.
#include <algorithm>
#include <cstdint>
#include <functional>

#include "game/world/actors/Attack.h"
#include "game/world/actors/DroppedItem.h"
#include "game/world/actors/Enemy.h"
#include "game/world/actors/MoverVisitor.h"
#include "game/world/actors/Player.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "game/models/Inventory.h"
#include "data/records/CharaRecords.h"
#include "data/records/ImageRecords.h"
#include "game/GameMain.h"
#include "game/GameState.h"
#include "game/screens/hud/PGauge.h"
#include "game/world/map/EnemyPoint.h"
#include "game/world/map/MapObject.h"
#include "game/world/map/Portal.h"
#include "game/world/map/Water.h"
#include "game/models/Play.h"
#include "support/CharaInside.h"
#include "support/GameMainProbe.h"
#include "support/MapFixture.h"

namespace maptest {
namespace {

using Order = std::vector<std::string>;

// Characters and objects that note their step.
struct NotedPlayer : Player {
  Order* order = nullptr;
  std::function<void()> during;
  void updateStep() override {
    order->push_back("player");
    if (during) during();
  }
};
struct NotedChara : Chara {
  Order* order = nullptr;
  std::string tag;
  std::function<void()> during;
  bool mapChara = false;
  bool isMapChara() const override { return mapChara; }
  void updateStep() override {
    order->push_back(tag);
    if (during) during();
  }
};
struct NotedEnemy : Enemy {
  NotedEnemy() : Enemy(record()) {}
  static CharaData record() {
    CharaData r;
    r.maxHP = 10;
    return r;
  }
  Order* order = nullptr;
  std::string tag = "enemy";
  void updateStep() override { order->push_back(tag); }
  void stepFadeIn() override { order->push_back("fade " + tag); }
};
// An enemy with a body, whose own step does nothing (its pushes are stepped
// by hand).
struct StillBody : Enemy {
  StillBody() : Enemy(record()) {}
  static CharaData record() {
    CharaData r;
    r.maxHP = 10;
    r.body_w = 40;
    r.body_h = 60;
    r.mass = 10;
    return r;
  }
  void updateStep() override {}
};
struct NotedPoint : EnemyPoint {
  Order* order = nullptr;
  void update() override { order->push_back("point"); }
};
// Its owner step shows or hides its key mark once, whichever it is.
struct NotedObject : MapObject {
  Order* order = nullptr;
  void showEventKeyMark() override { note(); }
  void hideEventKeyMark() override { note(); }
  void note() {
    if (order) order->push_back("object");
  }
};
struct NotedMover : Mover {
  Order* order = nullptr;
  void onFreeStep() override { order->push_back("mover"); }
};

class MapMediatorTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    makeHub(2000, 1000);
  }
  std::shared_ptr<NotedPlayer> addPlayer(double x, double y) {
    auto p = std::make_shared<NotedPlayer>();
    p->order = &order;
    p->setName("duzi");
    p->motion().placeAt(Coordinates(x, y));
    giveFeet(p, 50);
    hub->setPlayer(p);
    return p;
  }
  std::shared_ptr<NotedEnemy> addEnemy(double x, double y, int cluster = 0) {
    auto e = std::make_shared<NotedEnemy>();
    e->order = &order;
    e->motion().placeAt(Coordinates(x, y));
    e->clusterIndex = cluster;
    hub->addEnemy(e);
    return e;
  }
  // A detached square attack, owned (with the power given) or not.
  std::shared_ptr<Attack> attackAt(double x, double y, int half, const std::shared_ptr<Chara>& owner = nullptr,
                                   int power = 0) {
    Attack::Params p;
    p.rear = p.front = p.lower = p.upper = half;
    p.power = power;
    auto a = std::make_shared<Attack>(owner, nullptr, p);
    a->setPos(x, y);
    return a;
  }
  Order order;
};

TEST_F(MapMediatorTest, GridsAreSizedFromTheMap) {
  MapMediator hd(1280, 720, "hd");
  EXPECT_EQ(hd.getMaxColumn(), 9);
  EXPECT_EQ(hd.getMaxRow(), 5);
  EXPECT_EQ(hd.getEnemyPartition().getColumns(), 26);
  EXPECT_EQ(hd.getEnemyPartition().getRows(), 15);
  EXPECT_EQ(MapMediator::cellIndex(-100), 0);
  EXPECT_EQ(MapMediator::cellIndex(150.9), 0);
  EXPECT_EQ(MapMediator::cellIndex(151), 1);
  EXPECT_EQ(MapMediator::cellIndex(-151), -1);
}

TEST_F(MapMediatorTest, LinesAreFiledInTheCellsTheyPass) {
  auto g = addGround(groundData({{10, 10}, {10, 400}, {500, 400}, {900, 700}}, false));
  auto wall = g->lines.front();
  auto flat = *std::next(g->lines.begin());
  auto slope = g->lines.back();
  auto holds = [&](int c, int r, const std::shared_ptr<GroundLine>& l) {
    auto in = hub->linesInCell(c, r);
    return std::count(in.begin(), in.end(), l);
  };
  for (int r = 0; r <= 2; ++r) EXPECT_EQ(holds(0, r, wall), 1) << r;
  EXPECT_EQ(holds(0, 3, wall), 0);
  for (int c = 0; c <= 3; ++c) EXPECT_EQ(holds(c, 2, flat), 1) << c;
  EXPECT_EQ(holds(4, 2, flat), 0);
  // The slope rises through rows 2 to 4 over columns 3 to 5: column 3
  // from y 400 to 478, column 5 from 591 to 703.
  EXPECT_EQ(holds(3, 2, slope), 1);
  EXPECT_EQ(holds(3, 3, slope), 1);
  EXPECT_EQ(holds(3, 4, slope), 0);
  EXPECT_EQ(holds(5, 4, slope), 1);
  EXPECT_EQ(holds(5, 2, slope), 0);
  EXPECT_TRUE(hub->linesInCell(-1, 0).empty());
  EXPECT_TRUE(hub->linesInCell(0, hub->getMaxRow() + 1).empty());
}

TEST_F(MapMediatorTest, ObjectsAndMoversLeaveNoStaleEntries) {
  // A map object is filed in every valid cell of its trigger square: one at
  // x = -100 reaches column 0, one at x = -300 nothing.
  auto near = std::make_shared<NotedObject>();
  near->x = -100;
  near->y = 10;
  auto far = std::make_shared<NotedObject>();
  far->x = -300;
  far->y = 10;
  hub->addMapObject(near);
  hub->addMapObject(far);
  auto probe = body(5, 60);
  MapMediator::CellList<EventOwner> objects;
  hub->collectObjectCells(*probe, objects);
  std::size_t filed = 0;
  for (const auto& cell : objects) filed += cell->size();
  EXPECT_EQ(filed, 1u);

  // A mover leaves the cells it was filed in, wherever it is now.
  auto m = body(100, 100);
  hub->addMoverToGrid(m);
  m->motion().placeAt(Coordinates(1000, 800));
  hub->removeMoverFromGrid(*m);
  MapMediator::CellList<Mover> cells;
  probe->motion().placeAt(Coordinates(100, 100));
  hub->collectMoverCells(*probe, cells);
  ASSERT_FALSE(cells.empty());
  for (const auto& cell : cells) EXPECT_TRUE(cell->empty());
}

TEST_F(MapMediatorTest, TheSweptBandCoversTheCellsOfTheMove) {
  addGround(groundData({{0, 10}, {2000, 10}}, false));
  auto m = body(400, 160, 50);
  m->motion().moveWith(Coordinates(0, -20));
  MapMediator::CellList<GroundLine> cells;
  hub->collectLineCells(*m, cells);
  EXPECT_EQ(cells.size(), 2u);  // rows 0 to 1 of column 2

  // Diagonal: across columns 0 to 2, each with the rows its stretch covers.
  cells.clear();
  m->motion().placeAt(Coordinates(100, 400));
  m->motion().moveWith(Coordinates(300, -300));
  hub->collectLineCells(*m, cells);
  // Column 0: foot 375 to 324 -> rows 2..2 (+50 head: 2..2); column 1: rows
  // 1..2; column 2: rows 0..1.
  EXPECT_EQ(cells.size(), 1u + 2u + 2u);
}

TEST_F(MapMediatorTest, CollisionsMeetTheGroundsAsTheyStandNow) {
  // A body falling onto a floor lands on it; a floor filed after that
  // collision is met by the next one, and a line let go of meanwhile is no
  // longer met.
  auto first = addGround(groundData({{0, 100}, {1000, 100}}, false));
  auto falling = [&](double x, double y) {
    auto m = body(x, y);
    m->motion().moveWith(Coordinates(0, -10));  // the feet from y + 5 down past y - 5
    return m;
  };
  auto m = falling(500, 130);
  EXPECT_TRUE(hub->collideMover(*m));
  EXPECT_EQ(m->motion().getGroundLine().lock(), first->lines.front());

  auto second = addGround(groundData({{1000, 300}, {2000, 300}}, false));
  auto n = falling(1500, 330);
  EXPECT_TRUE(hub->collideMover(*n));
  EXPECT_EQ(n->motion().getGroundLine().lock(), second->lines.front());

  first->lines.clear();
  m = falling(500, 130);
  EXPECT_FALSE(hub->collideMover(*m));
  EXPECT_TRUE(m->motion().getGroundLine().expired());
}

TEST_F(MapMediatorTest, IntersectionsFindTheNearestEntry) {
  addGround(groundData({{0, 100}, {1000, 100}}, false));
  addGround(groundData({{0, 300}, {1000, 300}}, false));
  EXPECT_EQ(hub->getIntersection(500, 500, 500, 0), Coordinates(500, 300));
  EXPECT_EQ(hub->getIntersection(500, 200, 500, 0), Coordinates(500, 100));
  EXPECT_EQ(hub->getIntersection(500, 0, 500, 500), Coordinates(-11111, -11111));  // from below
  // Starting exactly on a line does not find that line.
  EXPECT_EQ(hub->getIntersection(500, 300, 500, 150), Coordinates(-11111, -11111));
  EXPECT_EQ(hub->getIntersection(100, 500, 700, 0).y, 300);
  // Script grounds count too.
  hub->scriptGrounds[7][1] = std::make_shared<Ground>(groundData({{400, 450}, {600, 450}}, false));
  EXPECT_EQ(hub->getIntersection(500, 500, 500, 0), Coordinates(500, 450));
}

TEST_F(MapMediatorTest, ThePartitionClampsOrdersAndRelates) {
  using Partition = SpatialPartition<int, Enemy>;
  Partition& part = hub->getEnemyPartition();
  EXPECT_TRUE(part.query(0, 0, 2000, 1000).empty());
  auto left = addEnemy(-300, -300);
  auto edge = addEnemy(1995, 500);
  part.insert(left);
  part.insert(edge);
  EXPECT_EQ(left->cellRange, (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(edge->cellRange[2], part.getColumns() - 1);
  EXPECT_EQ(part.query(-10, -10, 10, 10).size(), 1u);
  // An attack facing left gives its corners in the other order.
  EXPECT_EQ(part.query(2100, 600, 1900, 400).size(), part.query(1900, 400, 2100, 600).size());
  // A reset empties every cell, and the grid takes entries again after it.
  part.reset();
  EXPECT_TRUE(part.query(-10000, -10000, 10000, 10000).empty());
  part.insert(edge);
  EXPECT_EQ(part.query(1900, 400, 2100, 600).size(), 1u);
  EXPECT_TRUE(part.query(-10, -10, 10, 10).empty());
  part.reset();
  EXPECT_TRUE(part.query(1900, 400, 2100, 600).empty());

  const Partition::Range a{0, 0, 10, 10};
  EXPECT_EQ(Partition::rangeRelation(a, {10, 0, 20, 10}), 0x100 | 0x20);
  EXPECT_EQ(Partition::rangeRelation(a, {-10, 0, 0, 10}), 0x200 | 0x20);
  EXPECT_EQ(Partition::rangeRelation(a, {0, 10, 10, 20}), 0x40 | 0x10);
  EXPECT_EQ(Partition::rangeRelation(a, {0, -10, 10, 0}), 0x80 | 0x10);
  EXPECT_EQ(Partition::rangeRelation(a, {5, 5, 15, 15}), 0x10 | 0x20);
  EXPECT_EQ(Partition::rangeRelation(a, {20, 20, 30, 30}), 0x1 | 0x4);
  EXPECT_EQ(Partition::rangeRelation(a, {-30, -30, -20, -20}), 0x2 | 0x8);
}

TEST_F(MapMediatorTest, TheFieldStepRunsInItsFixedOrder) {
  auto p = addPlayer(500, 500);
  auto companion = std::make_shared<NotedChara>();
  companion->order = &order;
  companion->tag = "companion";
  hub->setFriends({{"kiki", companion}});
  addEnemy(300, 300);
  auto point = std::make_shared<NotedPoint>();
  point->order = &order;
  hub->addEnemyPoint(point);
  auto object = std::make_shared<NotedObject>();
  object->order = &order;
  hub->addMapObject(object);
  auto villager = std::make_shared<NotedChara>();
  villager->order = &order;
  villager->tag = "villager";
  villager->setName("mura");
  villager->mapChara = true;
  hub->addChara(villager);
  auto mover = std::make_shared<NotedMover>();
  mover->order = &order;
  mover->motion().placeAt(Coordinates(700, 700));
  hub->addMover(mover);

  hub->update();
  EXPECT_EQ(order, (Order{"player", "companion", "enemy", "point", "object", "villager", "mover"}));

  // In the event states only the named characters and the fades run.
  order.clear();
  p->motion().placeAt(Coordinates(123, 456));
  hub->updateEventMode();
  EXPECT_EQ(order, (Order{"player", "companion", "villager", "fade enemy"}));  // by name
  EXPECT_EQ(p->getSavedPos(), Coordinates(123, 456));
}

TEST_F(MapMediatorTest, ThingsRemovedDuringTheStepAreSkipped) {
  auto p = addPlayer(500, 500);
  auto a = std::make_shared<NotedChara>();
  a->order = &order;
  a->tag = "a";
  auto b = std::make_shared<NotedChara>();
  b->order = &order;
  b->tag = "b";
  hub->setFriends({{"a", a}, {"b", b}});
  // The first companion's step sends the second away.
  a->during = [&] { hub->setFriends({{"a", a}}); };
  std::weak_ptr<NotedChara> gone = b;
  b.reset();
  auto item = std::make_shared<NotedMover>();
  item->order = &order;
  hub->addMover(item);
  p->during = [&] { hub->dropItem(4, 90, "木の実", 600, 600); };
  hub->update();
  EXPECT_EQ(order, (Order{"player", "a", "mover"}));
  EXPECT_TRUE(gone.expired());
  EXPECT_EQ(hub->getMovers().size(), 2u);
}

TEST_F(MapMediatorTest, APlayerOutsideTheMapReturnsToHerSavedPlace) {
  addGround(groundData({{0, 100}, {2000, 100}}, false));
  auto p = addPlayer(2000, 500);
  rememberSafePlace(p, Coordinates(300, 400));
  hub->update();
  EXPECT_EQ(p->physics().pos, Coordinates(2000, 500));  // the border is inside
  p->motion().placeAt(Coordinates(2000.5, 500));
  hub->update();
  EXPECT_DOUBLE_EQ(p->physics().pos.x, 300);
  EXPECT_DOUBLE_EQ(p->physics().pos.y, 126);  // dropped onto the floor
  EXPECT_FALSE(p->motion().getGroundLine().expired());
}

// Arriving with the heroine, a companion stands a step behind her on the
// ground there (a slope's too), ahead of her when a wall is behind, and on
// the heroine only when neither side has ground near her feet.
TEST_F(MapMediatorTest, CompanionsArriveBesideTheHeroineNotOnHer) {
  // A floor at 100 from 0 to 1000, rising to 140 from 1000 to 1100, a wall
  // at 300 and a pit past 1100.
  addGround(groundData({{0, 100}, {1000, 100}, {1100, 140}}, false));
  addGround(groundData({{300, 100}, {300, 400}}, false));
  auto p = addPlayer(0, 0);
  auto companion = std::make_shared<NotedChara>();
  companion->order = &order;
  companion->tag = "kiki";
  giveFeet(companion, 50);
  hub->setFriends({{"kiki", companion}});
  const struct {
    double x;
    bool facingLeft;
    double companionX, companionY;
  } cases[] = {
      {500, false, 444, 126},   // behind her, to the left
      {500, true, 556, 126},    // facing left, behind her is to the right
      {320, false, 376, 126},   // the wall behind: ahead
      {1010, true, 1066, 152},  // behind her, up the slope (ground 126.4)
      {1150, false, 1150, -1},  // no ground at either side: on the heroine
  };
  for (const auto& c : cases) {
    p->motion().face(c.facingLeft);
    hub->placePlayerAndFriends(true, c.x, 300);
    if (c.companionY < 0) {
      EXPECT_EQ(companion->physics().pos, p->physics().pos) << c.x;
      continue;
    }
    EXPECT_DOUBLE_EQ(companion->physics().pos.x, c.companionX) << c.x;
    EXPECT_NEAR(companion->physics().pos.y, c.companionY, 1.0) << c.x;
    EXPECT_FALSE(companion->motion().getGroundLine().expired()) << c.x;
    EXPECT_EQ(companion->physics().facingLeft, c.facingLeft) << c.x;
  }
}

// A map change into solid ground: the drop falls through the ground from
// within and out of the map, and her saved place (here as stale, inside the
// same ground) leads out again. She comes back on top of the ground, once,
// with one line, and stays.
TEST_F(MapMediatorTest, APlayerWhoseSavedPlaceLeadsOutOfTheMapIsDroppedFromItsTop) {
  addGround(groundData({{200, 300}, {1800, 300}, {1800, 50}, {200, 50}}, true));
  auto p = addPlayer(1000, 150);
  rememberSafePlace(p, Coordinates(1100, 120));
  hub->placeChara(true, p, 1000, 150);
  ASSERT_LT(p->physics().pos.y, 0);  // fell through from within
  takeLog();
  hub->update();
  EXPECT_DOUBLE_EQ(p->physics().pos.x, 1100);
  EXPECT_DOUBLE_EQ(p->physics().pos.y, 326);
  EXPECT_FALSE(p->motion().getGroundLine().expired());
  EXPECT_EQ(takeLog().size(), 1u);
  for (int i = 0; i < 5; ++i) hub->update();
  EXPECT_DOUBLE_EQ(p->physics().pos.y, 326);
  EXPECT_TRUE(takeLog().empty());

  // No ground under her at all: held inside the map at her saved place.
  auto q = addPlayer(1900, 500);
  rememberSafePlace(q, Coordinates(5000, 700));
  q->motion().placeAt(Coordinates(1900, -10));
  hub->update();
  EXPECT_DOUBLE_EQ(q->physics().pos.x, hub->getMapSize().x);
  EXPECT_DOUBLE_EQ(q->physics().pos.y, 700);
  EXPECT_EQ(takeLog().size(), 1u);
}

TEST_F(MapMediatorTest, TheHudTakesTheStatusWhenTheLevelChangedDuringTheStep) {
  auto p = addPlayer(500, 500);
  auto hud = gameMain.getFieldState()->hud;
  // A mark the status would overwrite: it stays while the level does.
  hud->comboDamage = -5;
  hub->update();
  EXPECT_EQ(hud->comboDamage, -5);
  p->during = [&] {
    figuresOf(p).level = 7;
    EXPECT_EQ(hud->level, 1);  // not at once
  };
  hub->update();
  EXPECT_EQ(hud->comboDamage, p->combo().comboDamage);
  EXPECT_EQ(hud->level, 7);
}

TEST_F(MapMediatorTest, DownEnemiesLeaveAndTheirClusterCountFalls) {
  auto a = addEnemy(100, 100, 3);
  auto b = addEnemy(200, 100, 3);
  auto stray = addEnemy(300, 100, 9);
  EXPECT_EQ(hub->getAliveEnemyCounts().at(3), 2);
  a->markDown();
  hub->update();
  EXPECT_EQ(hub->getAliveEnemyCounts().at(3), 1);
  b->markDown();
  hub->update();
  EXPECT_EQ(hub->getAliveEnemyCounts().count(3), 0u);
  // A key the counts no longer know is left alone.
  const_cast<std::map<int, int>&>(hub->getAliveEnemyCounts()).clear();
  stray->markDown();
  hub->update();
  EXPECT_TRUE(hub->getEnemies().empty());
  EXPECT_EQ(order, (Order{"enemy", "enemy", "enemy"}));
}

TEST_F(MapMediatorTest, AttacksHitLiveEnemiesOnceAndRaiseTheComboOnce) {
  auto owner = addPlayer(1000, 500);
  auto a = addEnemy(300, 300);
  auto b = addEnemy(320, 300);
  auto dead = addEnemy(310, 300);
  figuresOf(dead).hp = 0;
  hub->update();  // files the enemies in the partition
  auto attack = attackAt(310, 300, 40, owner, 1);
  EXPECT_TRUE(hub->hitEnemies(attack));
  EXPECT_EQ(a->hits().queued().size(), 1u);
  EXPECT_EQ(b->hits().queued().size(), 1u);
  EXPECT_TRUE(dead->hits().queued().empty());
  EXPECT_EQ(owner->combo().comboCount, 1);
  EXPECT_TRUE(owner->combo().skillHit);
  EXPECT_FALSE(hub->hitEnemies(attack));  // already hit
  // Outside the field nothing is hit.
  GameMainProbe::countAsIn(GameMain::EVENT_MAIN);
  EXPECT_FALSE(hub->hitEnemies(attackAt(310, 300, 40)));

  GameMainProbe::countAsIn(GameMain::FIELD);
  // Idle: the second step of a one-frame cycle.
  Attack::Params idle;
  idle.rear = idle.front = idle.lower = idle.upper = 10;
  idle.interval = 5;
  auto bite = std::make_shared<Attack>(nullptr, nullptr, idle);
  bite->setPos(1000, 500);
  bite->step();
  bite->step();
  ASSERT_FALSE(bite->isActive());
  takeLog();
  EXPECT_TRUE(hub->hitPlayer(bite));
  EXPECT_EQ(takeLog().size(), 1u);
  modifiersOf(owner).invincible = true;
  EXPECT_FALSE(hub->hitPlayer(attackAt(1000, 500, 10)));
}

// The grid keeps its entries from step to step and moves only the enemies
// whose cells changed: a search must find each where it stood at the step's
// start, in the order of creation within a cell, and never one that left.
// Bodies that overlap push each other every step. In a crowd at one spot
// (a spawn point's, a script summoning at one place) an enemy pushes, and
// is pushed by, only so many of the others: each meets the ones after it in
// the cell, so that every member takes the same number of pushes and the
// step grows with the crowd, not its square. A crowd within the bound
// pushes as it always did, and the heroine's push meets the whole crowd.
TEST_F(MapMediatorTest, PushesInACrowdAtOneSpotMeetAFewNeighboursEach) {
  const std::size_t most = MapMediator::kMostPushedInACell;
  struct Case {
    std::size_t crowd;
    std::size_t pushesEach;
  };
  for (const Case c : {Case{5, 8}, Case{most, 2 * (most - 1)}, Case{most + 1, 2 * most}, Case{300, 2 * most}}) {
    SCOPED_TRACE(c.crowd);
    makeHub(2000, 1000);
    std::vector<std::shared_ptr<StillBody>> crowd;
    for (std::size_t i = 0; i < c.crowd; ++i) {
      auto e = std::make_shared<StillBody>();
      e->motion().placeAt(Coordinates(525, 300));
      hub->addEnemy(e);
      crowd.push_back(e);
    }
    hub->update();  // files them in the enemy grid
    for (const auto& e : crowd) {
      e->getFrontBodyAttack()->step();
      e->getBackBodyAttack()->step();
    }
    std::size_t fewest = SIZE_MAX, mostTaken = 0;
    for (const auto& e : crowd) {
      fewest = std::min(fewest, e->hits().queued().size());
      mostTaken = std::max(mostTaken, e->hits().queued().size());
    }
    EXPECT_EQ(fewest, c.pushesEach);
    EXPECT_EQ(mostTaken, c.pushesEach);

    // Not an enemy: the heroine's side pushes every one of them.
    auto heroine = std::make_shared<Chara>(StillBody::record());
    heroine->setHub(hub);
    heroine->motion().placeAt(Coordinates(525, 300));
    heroine->resetBodyAttacks(heroine);
    heroine->getFrontBodyAttack()->step();
    EXPECT_EQ(std::count_if(crowd.begin(), crowd.end(),
                            [&](const auto& e) { return e->hits().queued().size() == c.pushesEach + 1; }),
              static_cast<std::ptrdiff_t>(c.crowd));
  }
}

TEST_F(MapMediatorTest, TheEnemyGridFollowsMovesAndDepartures) {
  auto first = addEnemy(300, 300);
  auto second = addEnemy(800, 300);
  auto third = addEnemy(800, 300);
  hub->update();
  auto& part = hub->getEnemyPartition();
  using Found = std::vector<Enemy*>;
  EXPECT_EQ(part.query(290, 290, 310, 310), (Found{first.get()}));
  EXPECT_EQ(part.query(790, 290, 810, 310), (Found{second.get(), third.get()}));
  // The last made moves in beside the others, the first joins them later:
  // each cell keeps them in the order they were made.
  third->motion().placeAt(Coordinates(300, 300));
  hub->update();
  EXPECT_EQ(part.query(290, 290, 310, 310), (Found{first.get(), third.get()}));
  EXPECT_EQ(part.query(790, 290, 810, 310), (Found{second.get()}));
  first->motion().placeAt(Coordinates(800, 300));
  hub->update();
  EXPECT_EQ(part.query(290, 290, 310, 310), (Found{third.get()}));
  EXPECT_EQ(part.query(790, 290, 810, 310), (Found{first.get(), second.get()}));
  // A move within its cells leaves it where it is filed.
  first->motion().placeAt(Coordinates(801, 301));
  hub->update();
  EXPECT_EQ(part.query(790, 290, 810, 310), (Found{first.get(), second.get()}));
  // A search finds the moved enemy at its new place only.
  auto attack = attackAt(300, 300, 20);
  EXPECT_TRUE(hub->hitEnemies(attack));
  EXPECT_TRUE(first->hits().queued().empty());
  EXPECT_EQ(third->hits().queued().size(), 1u);
  // The defeated leave the grid with the list; a clear empties it.
  second->markDown();
  hub->update();
  EXPECT_EQ(part.query(790, 290, 810, 310), (Found{first.get()}));
  std::weak_ptr<Enemy> gone = second;
  second.reset();
  EXPECT_TRUE(gone.expired());
  hub->deleteAllEnemies();
  EXPECT_TRUE(part.query(0, 0, 2000, 1000).empty());
  EXPECT_EQ(first->cellRange, (std::array<int, 4>{-1, -1, -1, -1}));
  // Filed again after the clear, it comes once.
  hub->addEnemy(first);
  hub->update();
  EXPECT_EQ(part.query(790, 290, 810, 310), (Found{first.get()}));
}

TEST_F(MapMediatorTest, KeysReachTheObjectsAroundThePlayerOnlyInTheField) {
  auto p = addPlayer(150, 150);
  auto object = std::make_shared<NotedObject>();
  object->x = 100;
  object->y = 100;
  hub->addMapObject(object);
  EXPECT_TRUE(hub->checkPlayerInTriggers(p));
  EXPECT_TRUE(object->playerInTrigger);
  GameMainProbe::countAsIn(GameMain::EVENT_SUB);
  EXPECT_TRUE(hub->pressPortalKey(p));
  EXPECT_FALSE(object->portalKeyRequest);
  GameMainProbe::countAsIn(GameMain::FIELD);
  EXPECT_TRUE(hub->pressPortalKey(p));
  EXPECT_TRUE(hub->pressEventKey(p));
  EXPECT_TRUE(object->portalKeyRequest && object->eventKeyRequest);
  p->motion().placeAt(Coordinates(1500, 800));
  EXPECT_FALSE(hub->pressEventKey(p));
}

TEST_F(MapMediatorTest, PortalsRequestTheMapChange) {
  auto p = addPlayer(150, 150);
  MapData there;
  there.name = "cave";
  PortalData far;
  far.position = Point<int>(700, 80);
  far.downFlag = true;
  there.m_PortalData[2] = far;
  SolidDataFacade::getInstance()->addMapData("cave", there);
  PortalData record;
  record.nextMapName = "cave";
  record.nextPortalIndex = 2;
  Portal portal(record);
  hub->enterPortal(p, portal);
  ASSERT_TRUE(gameMain.getPendingMapEntry());
  EXPECT_EQ(gameMain.getPendingMapEntry()->mapName, "cave");
  EXPECT_EQ(gameMain.getPendingMapEntry()->x, 750);
  EXPECT_EQ(gameMain.getPendingMapEntry()->y, 80 + 25 + 1);
  EXPECT_TRUE(gameMain.getPendingMapEntry()->downFlag);
}

TEST_F(MapMediatorTest, ItemsUnderThePlayerArePickedUpOnePerStep) {
  addGround(groundData({{0, 100}, {2000, 100}}, false));
  auto p = addPlayer(500, 126);
  p->motion().setGroundLine(hub->linesInCell(3, 0).front());
  EtcData& nut = SolidDataFacade::getInstance()->tables().etcData["木の実"];
  nut.name = "木の実";
  nut.kind = ITEM_ETC;
  hub->dropItem(4, 90, "木の実", 500, 200);
  hub->dropItem(4, 90, "木の実", 510, 200);
  hub->dropItem(4, 90, "木の実", 1500, 200);
  for (int i = 0; i < 60; ++i) hub->update();
  for (const auto& [id, m] : hub->getMovers()) EXPECT_FALSE(m->motion().isInAir());
  const auto& etc = gameMain.play().inventory().ordinary();
  hub->pickUpItems(p);
  EXPECT_EQ(hub->getMovers().size(), 2u);
  ASSERT_EQ(etc.size(), 1u);
  EXPECT_EQ(etc.front()->count, 1);
  hub->pickUpItems(p);
  EXPECT_EQ(hub->getMovers().size(), 1u);
  EXPECT_EQ(etc.front()->count, 2);
  hub->pickUpItems(p);  // the far one stays
  EXPECT_EQ(hub->getMovers().size(), 1u);
}

// Food is eaten as it is picked up: a heroine at full strength walks over
// it, and it waits for her to be hurt.
TEST_F(MapMediatorTest, FoodLiesUnderAHeroineAtFullStrength) {
  addGround(groundData({{0, 100}, {2000, 100}}, false));
  auto p = addPlayer(500, 126);
  p->motion().setGroundLine(hub->linesInCell(3, 0).front());
  figuresOf(p).maxHP = 120;
  figuresOf(p).hp = 120;
  EtcData& nut = SolidDataFacade::getInstance()->tables().etcData["木の実"];
  nut.name = "木の実";
  nut.kind = ITEM_ETC;
  nut.recoverValue = 20;
  hub->dropItem(4, 90, "木の実", 500, 200);
  for (int i = 0; i < 60; ++i) hub->update();
  hub->pickUpItems(p);
  EXPECT_EQ(hub->getMovers().size(), 1u);
  figuresOf(p).hp = 119;
  hub->pickUpItems(p);
  EXPECT_TRUE(hub->getMovers().empty());
  // Eaten, not kept.
  EXPECT_TRUE(gameMain.play().inventory().ordinary().empty());
}

TEST_F(MapMediatorTest, WaterLinksTheBodyAndSlowsIt) {
  WaterData record;
  record.position = Point<int>(0, 0);
  record.width = 1000;
  record.height = 300;
  record.viscosity = 0.35;
  auto water = std::make_shared<Water>(record);
  hub->addWater(water);
  auto m = body(500, 200);
  EXPECT_TRUE(hub->checkWater(*m));
  EXPECT_EQ(m->motion().getWater().lock(), water);
  EXPECT_EQ(m->motion().getSubmergedRate(), 1.0);
  EXPECT_DOUBLE_EQ(m->getAirCof(), 1 - kAirCof + 0.35);
  m->motion().placeAt(Coordinates(1500, 200));
  EXPECT_FALSE(hub->checkWater(*m));
  EXPECT_TRUE(m->motion().getWater().expired());
  EXPECT_EQ(m->motion().getSubmergedRate(), 0.0);
}

TEST_F(MapMediatorTest, NamesAnswerTheFirstCharaOfThatName) {
  auto p = addPlayer(0, 0);
  auto first = std::make_shared<NotedChara>();
  first->setName("mura");
  auto second = std::make_shared<NotedChara>();
  second->setName("mura");
  hub->addChara(first);
  hub->addChara(second);
  EXPECT_EQ(hub->getChara(true, "mura"), first);
  EXPECT_EQ(hub->getChara(false, "duzi"), p);
  // A play taken up on the same map: the new heroine answers to her name.
  auto again = addPlayer(0, 0);
  p.reset();
  EXPECT_EQ(hub->getChara(false, "duzi"), again);
  takeLog();
  EXPECT_FALSE(hub->getChara(true, "nobody"));
  EXPECT_EQ(takeLog(), std::vector<std::string>{"nobodyというキャラは今マップに存在しません"});
  auto c = body(-100, 300 + 25);
  EXPECT_EQ(hub->getCellOf(*c), Point<int>(0, 1));

  // Map characters of the map file, placed at the centre of their squares
  // (and dropped: here no floor stops the fall) and facing as their records say.
  CharaData villager;
  villager.name = "村人";
  villager.mass = 30;
  SolidDataFacade::getInstance()->tables().charaData["村人"] = villager;
  CharaObjectData record;
  record.charaName = "村人";
  record.position = Point<int>(400, 120);
  record.isLeft = 1;
  hub->addCharaObject(record);
  hub->addCharaObject(record);
  auto placed = hub->getChara(false, "村人");
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->physics().pos, Coordinates(450, 170 - 4000));
  EXPECT_TRUE(placed->isCreatedByMapObject());
  EXPECT_TRUE(placed->physics().facingLeft);
  EXPECT_TRUE(placed->isMapChara());
  record.charaName = "幽霊";  // no such character: nothing is made
  takeLog();
  hub->addCharaObject(record);
  EXPECT_FALSE(hub->getChara(false, "幽霊"));
  EXPECT_EQ(takeLog().size(), 1u);
}

}  // namespace
}  // namespace maptest
