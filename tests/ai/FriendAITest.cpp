// The companion's path search on small maps of floor lines: cell kinds, the
// search and its trace, reopening, the walk back, and the keys of each step.
#include <gtest/gtest.h>

#include "game/world/actors/Chara.h"
#include "game/world/actors/Player.h"
#include "game/world/ai/FriendAI.h"
#include "support/MapFixture.h"
#include "support/MoverInside.h"

// A hand-made plan for the companion to steer by.
struct FriendAITestAccess {
  static auto& plan(FriendAI& ai) { return ai.plan_; }
};

namespace {

using maptest::groundData;
using Cell = FriendAI::Cell;

class FriendAITest : public maptest::MapTest {
 protected:
  // The path search's trace is what these tests read: written only in a
  // verbose run.
  platform::VerboseLog traces;

  void SetUp() override {
    MapTest::SetUp();
    makeHub(755, 600);  // columns 0-4 of the map, rows 0-3
    heroine = std::make_shared<Player>();
    hub->setPlayer(heroine);
    companion = std::make_shared<Chara>();
    companion->setHub(hub);
    ai = std::make_shared<FriendAI>(companion);
    takeLog();  // what building the characters wrote
  }
  // Puts a body's foot point (y - 25 with foot height 50) in the cell.
  static void putInCell(Chara& c, int col, int row, double dx = 75) {
    giveFeet(c, 50);
    c.motion().placeAt(Coordinates(col * 151 + dx, row * 151 + 75 + 25));
  }
  // A floor across row 1 of all five columns.
  void flatFloor() { addGround(groundData({{0, 200}, {754, 200}}, false)); }
  int key(int k) const { return ai->getKeyInputFrame(k); }
  auto& plan() { return FriendAITestAccess::plan(*ai); }

  std::shared_ptr<Player> heroine;
  std::shared_ptr<Chara> companion;
  std::shared_ptr<FriendAI> ai;
};

TEST_F(FriendAITest, CellKindsFollowTheLinesThatCrossTheCell) {
  auto lineOf = [](std::initializer_list<Coordinates> points) {
    return std::make_shared<Ground>(groundData(points, false));
  };
  auto floor = lineOf({{10, 200}, {140, 210}});
  auto ceiling = lineOf({{300, 360}, {160, 350}});  // runs leftward
  auto wall = lineOf({{460, 320}, {460, 400}});
  auto gone = lineOf({{610, 320}, {700, 330}});
  auto cell = [](std::initializer_list<std::shared_ptr<Ground>> grounds) {
    auto c = std::make_shared<std::vector<std::weak_ptr<GroundLine>>>();
    for (const auto& g : grounds) c->push_back(g->lines.front());
    return c;
  };
  // One column of six rows; row 5 has no list at all.
  FriendAI::LineGrid grid(1);
  grid[0] = {cell({floor, wall}), cell({ceiling, wall}), cell({wall}), cell({}), cell({gone}), nullptr};
  gone.reset();
  const struct { int row, kind; } cases[] = {{0, 3}, {1, 1}, {2, 0}, {3, 2}, {4, 2}, {5, 0}, {6, 0}, {-1, 0}};
  for (auto c : cases) EXPECT_EQ(FriendAI::cellKind(grid, 0, c.row), c.kind) << c.row;
  EXPECT_EQ(FriendAI::cellKind(grid, 1, 0), 0);
}

TEST_F(FriendAITest, FiveColumnFloorPlansAlongTheFloorAndSteersRight) {
  flatFloor();
  putInCell(*companion, 0, 1);
  putInCell(*heroine, 4, 1);
  ai->update();
  EXPECT_EQ(ai->path(), (std::vector<Cell>{{4, 1}, {3, 1}, {2, 1}, {1, 1}}));
  auto lines = takeLog();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "発見");
  EXPECT_EQ(lines[1], "開始ノード>(1,1)>(2,1)>(3,1)>ゴール");
  // The start cell is not on the path, so the companion plans again at once
  // and steers by the goal's end of the path: P (4,1), Q (3,1).
  EXPECT_EQ(ai->planCount(), 2);
  EXPECT_EQ(key(FriendAI::kRightKey), 1);
  EXPECT_EQ(key(FriendAI::kLeftKey), 0);
  EXPECT_EQ(key(FriendAI::kJumpKey), 0);
  ai->update();
  EXPECT_EQ(key(FriendAI::kRightKey), 2);
  EXPECT_TRUE(ai->search().isClosed(4, 1));
  // Released keys are never counted.
  EXPECT_EQ(ai->getPrevKeyInputFrame(FriendAI::kRightKey), 0);
  EXPECT_FALSE(ai->getIsKeyInputEnd(FriendAI::kLeftKey));
}

TEST_F(FriendAITest, EachStepKindSetsItsKeys) {
  flatFloor();
  putInCell(*heroine, 4, 1);
  const struct {
    Cell p, q;
    double landingX;  // within column 2 (302-452)
    int left, right, jump;
  } cases[] = {
      {{2, 1}, {3, 1}, 312, 2, 0, 1},  // Q right of P: onward left, near the left edge
      {{2, 1}, {3, 1}, 313, 2, 0, 0},
      {{2, 1}, {2, 0}, 300, 2, 0, 1},  // Q below P: the path leads up, as kind 1
      {{2, 1}, {2, 2}, 400, 0, 0, 1},  // Q above P: the path leads down
      {{2, 1}, {1, 1}, 442, 0, 2, 0},  // Q left of P: onward right, near the right edge (453)
      {{2, 1}, {1, 1}, 443, 0, 2, 1},
  };
  for (const auto& c : cases) {
    ai = std::make_shared<FriendAI>(companion);
    putInCell(*companion, 2, 1);
    rememberLanding(companion, Coordinates(c.landingX, 200));
    plan().path = {c.p, c.q};
    for (int step = 0; step < 2; ++step) {
      plan().timer = 1;  // keep the hand-made path
      ai->update();
    }
    EXPECT_EQ(key(FriendAI::kLeftKey), c.left) << c.q.first << "," << c.q.second << " " << c.landingX;
    EXPECT_EQ(key(FriendAI::kRightKey), c.right) << c.q.first << "," << c.q.second;
    EXPECT_EQ(key(FriendAI::kJumpKey), c.jump) << c.q.first << "," << c.q.second << " " << c.landingX;
    EXPECT_EQ(ai->planTimer(), 2);
  }
}

TEST_F(FriendAITest, TheIndexFollowsTheCompanionTwoEntriesAheadAndAShortPathSetsNoKeys) {
  flatFloor();
  putInCell(*heroine, 4, 1);
  putInCell(*companion, 2, 1);
  plan().path = {{4, 1}, {3, 1}, {2, 1}, {1, 1}};
  plan().timer = 5;
  ai->update();
  EXPECT_EQ(ai->pathIndex(), 2);
  EXPECT_EQ(ai->planCount(), 0);
  // P (2,1), Q (1,1): onward to the right.
  EXPECT_EQ(key(FriendAI::kRightKey), 1);
  EXPECT_EQ(key(FriendAI::kLeftKey), 0);

  // In the goal cell there is nothing to steer by: she has arrived and lets
  // go of every key (held on, they ran her into the wall beside the heroine
  // for good); the timer runs on toward the next plan.
  plan().path = {{2, 1}};
  plan().goal = {2, 1};
  plan().index = 0;
  plan().timer = 5;
  ai->update();
  EXPECT_EQ(key(FriendAI::kRightKey), 0);
  EXPECT_EQ(key(FriendAI::kLeftKey), 0);
  EXPECT_EQ(key(FriendAI::kJumpKey), 0);
  EXPECT_EQ(ai->planTimer(), 6);
}

// On the last entry of the path, beside the heroine's cell, she walks on
// into it by the rule of the step between them, and hops only by that rule's
// landing test: on the flat, far from a column's edge, she does not hop.
TEST_F(FriendAITest, OnThePathsLastEntrySheWalksIntoTheHeroinesCell) {
  flatFloor();
  const struct {
    Cell goal, own;
    double landingX;
    int left, right, jump;
  } cases[] = {
      {{3, 1}, {2, 1}, 380, 0, 1, 0},  // the heroine to the right
      {{3, 1}, {2, 1}, 450, 0, 1, 1},  // landed by the right edge (453)
      {{1, 1}, {2, 1}, 380, 1, 0, 0},  // the heroine to the left
      {{1, 1}, {2, 1}, 310, 1, 0, 1},  // landed by the left edge (302)
  };
  for (const auto& c : cases) {
    ai = std::make_shared<FriendAI>(companion);
    putInCell(*heroine, c.goal.first, c.goal.second);
    putInCell(*companion, c.own.first, c.own.second);
    rememberLanding(companion, Coordinates(c.landingX, 200));
    plan().path = {c.goal, c.own};
    plan().goal = {c.goal.first, c.goal.second};
    plan().index = 1;
    plan().timer = 1;  // keep the hand-made path
    ai->update();
    EXPECT_EQ(key(FriendAI::kLeftKey), c.left) << c.goal.first << " " << c.landingX;
    EXPECT_EQ(key(FriendAI::kRightKey), c.right) << c.goal.first << " " << c.landingX;
    EXPECT_EQ(key(FriendAI::kJumpKey), c.jump) << c.goal.first << " " << c.landingX;
  }
}

// Standing on the heroine's floor, near her, the companion keeps a
// companion's distance: she lets go of the keys, and when the heroine stands
// still on her she steps aside, away from her (behind her back when they
// stand on one point), until they are apart or a wall stops her.
TEST_F(FriendAITest, BesideTheHeroineSheKeepsACompanionsDistance) {
  auto floor = addGround(groundData({{0, 200}, {754, 200}}, false));
  const struct {
    const char* what;
    double heroineX, companionX;
    bool heroineFacesLeft;
    int left, right;
  } cases[] = {
      {"within reach: she stops", 400, 340, false, 0, 0},
      {"on her, the heroine to the right: she steps left", 400, 380, false, 2, 0},
      {"on her, the heroine to the left: she steps right", 380, 400, false, 0, 2},
      {"on one point: behind the heroine facing right", 400, 400, false, 2, 0},
      {"on one point: behind the heroine facing left", 400, 400, true, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ai = std::make_shared<FriendAI>(companion);
    putInCell(*heroine, 2, 1);
    putInCell(*companion, 2, 1);
    heroine->motion().placeAt(Coordinates(c.heroineX, heroine->physics().pos.y));
    companion->motion().placeAt(Coordinates(c.companionX, companion->physics().pos.y));
    heroine->motion().face(c.heroineFacesLeft);
    heroine->motion().setGroundLine(floor->lines.front());
    companion->motion().setGroundLine(floor->lines.front());
    // A path that would run her on to the right. The first step sees where
    // the heroine stands; the next two find her still.
    plan().path = {{3, 1}, {2, 1}};
    for (int step = 0; step < 3; ++step) {
      plan().timer = 1;
      ai->update();
      companion->motion().placeAt(
          companion->physics().pos.plus(Coordinates(c.left ? -1 : (c.right ? 1 : 0), 0)));
    }
    EXPECT_EQ(key(FriendAI::kLeftKey), c.left);
    EXPECT_EQ(key(FriendAI::kRightKey), c.right);
    EXPECT_EQ(key(FriendAI::kJumpKey), 0);
  }

  // Against a wall she cannot step aside: she gives up and stands.
  ai = std::make_shared<FriendAI>(companion);
  heroine->motion().placeAt(Coordinates(400, heroine->physics().pos.y));
  companion->motion().placeAt(Coordinates(390, companion->physics().pos.y));
  for (int step = 0; step <= FriendAI::kBlockedSteps + 1; ++step) {
    plan().timer = 1;
    ai->update();
  }
  EXPECT_EQ(key(FriendAI::kLeftKey), 0);
  EXPECT_EQ(key(FriendAI::kRightKey), 0);
  // Off her floor (in the air) the path steers her again.
  companion->motion().placeAt(Coordinates(200, companion->physics().pos.y));
  companion->toAir();
  plan().path = {{3, 1}, {2, 1}};
  plan().index = 0;
  plan().timer = 1;
  ai->update();
  EXPECT_GT(key(FriendAI::kRightKey), 0);
}

// Without --verbose the same plans write nothing, a failed one included.
TEST_F(FriendAITest, ThePathSearchWritesItsTraceOnlyInAVerboseRun) {
  platform::setVerbose(false);
  flatFloor();
  putInCell(*companion, 0, 1);
  putInCell(*heroine, 4, 1);
  ai->update();
  EXPECT_EQ(ai->path(), (std::vector<Cell>{{4, 1}, {3, 1}, {2, 1}, {1, 1}}));
  companion->motion().placeAt(Coordinates(-500, 100));
  EXPECT_EQ(ai->planPath(), 1);
  EXPECT_TRUE(takeLog().empty());
}

TEST_F(FriendAITest, AStartCellOfWallsOnlyFailsEveryStep) {
  addGround(groundData({{75, 150}, {75, 280}}, false));
  putInCell(*companion, 0, 1);
  putInCell(*heroine, 4, 1);
  for (int step = 0; step < 3; ++step) ai->update();
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"無限ループ", "無限ループ", "無限ループ"}));
  EXPECT_EQ(ai->planCount(), 0);
  EXPECT_EQ(ai->planTimer(), 0);
}

TEST_F(FriendAITest, ACompanionOutsideTheMapFailsItsPlan) {
  flatFloor();
  putInCell(*heroine, 4, 1);
  companion->motion().placeAt(Coordinates(-500, 100));
  EXPECT_EQ(ai->planPath(), 1);
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"無限ループ"}));
}

TEST_F(FriendAITest, NoHeroineOrHubPlansNothingAndLeavesTheKeys) {
  flatFloor();
  putInCell(*companion, 0, 1);
  hub->setPlayer(nullptr);
  ai->update();
  // Planned twice: at the step's start, and again as the companion's cell
  // is not on the (empty) path.
  EXPECT_EQ(ai->planCount(), 2);
  EXPECT_TRUE(ai->path().empty());
  EXPECT_EQ(key(FriendAI::kRightKey), 0);
}

TEST_F(FriendAITest, TheCompanionInTheHeroinesCellHasAnEmptyPath) {
  flatFloor();
  putInCell(*companion, 2, 1);
  putInCell(*heroine, 2, 1, 100);
  ai->update();
  EXPECT_TRUE(ai->path().empty());
  // No entry matches the companion's cell, so it plans again in the step.
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"発見", "開始ノード>", "発見", "開始ノード>"}));
  EXPECT_EQ(key(FriendAI::kLeftKey) + key(FriendAI::kRightKey) + key(FriendAI::kJumpKey), 0);
}

TEST_F(FriendAITest, OpenNodesTakeCheaperRoutesAndClosedOnesReopenOnlyWhenCheaper) {
  flatFloor();
  const auto& grid = hub->getGroundLineGrid();
  FriendAI::Search search;
  search.begin({0, 1}, {4, 1}, static_cast<int>(grid[0].size()));
  search.open({2, 1, 0, 1, 10, 8});
  EXPECT_FALSE(search.relaxNeighbour(grid, {1, 1, 0, 1, 4, 1}, 1, 0));
  const FriendAI::PathNode* open = search.openNode(2, 1);
  ASSERT_TRUE(open);
  EXPECT_EQ(std::make_tuple(open->parentCol, open->parentRow, open->score, open->cost),
            std::make_tuple(1, 1, 4, 2));

  search.close({3, 1, 2, 1, 4, 3});
  search.relaxNeighbour(grid, {2, 1, 1, 1, 4, 2}, 1, 0);  // equal score: stays closed
  EXPECT_TRUE(search.isClosed(3, 1));
  search.relaxNeighbour(grid, {2, 1, 1, 1, 4, 1}, 1, 0);  // cheaper: reopened
  EXPECT_FALSE(search.isClosed(3, 1));
  ASSERT_TRUE(search.openNode(3, 1));
  EXPECT_EQ(search.openNode(3, 1)->cost, 2);
}

TEST_F(FriendAITest, TheWalkBackEndsOnAParentCycle) {
  FriendAI::Search search;
  search.begin({0, 1}, {3, 1}, 5);
  search.close({3, 1, 2, 1, 0, 0});
  search.close({2, 1, 3, 1, 0, 0});
  const FriendAI::Search::Walk walk = search.walkBack();
  EXPECT_EQ(walk.cells, (std::vector<Cell>{{3, 1}, {2, 1}}));
  EXPECT_FALSE(walk.reachedStart);
  EXPECT_EQ(search.trace(walk), "(2,1)>ゴール");
}

}  // namespace
