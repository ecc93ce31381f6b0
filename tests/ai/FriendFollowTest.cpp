// The companion on a live hub: her path search steers her own movement
// down a ledge and along the shore to the heroine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/world/actors/Friend.h"
#include "game/world/actors/Player.h"
#include "game/world/ai/FriendAI.h"
#include "data/SolidDataFacade.h"
#include "data/records/CharaRecords.h"
#include "game/GameMain.h"
#include "support/MapFixture.h"
#include "support/MoverInside.h"

namespace {

using maptest::groundData;

class FriendFollowTest : public maptest::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    auto f = SolidDataFacade::getInstance();
    for (auto [n, v] : {std::pair{"RUN_COF", 1.0},
                        {"JUMP_RUN_COF", 0.5},
                        {"WATER_RUN", 0.5},
                        {"JUMP_INTERVAL", 5.0},
                        {"JUMP_COF", 1.0},
                        {"CUNYA_MASS", 20.0}})
      f->setConstant(n, v);
    makeHub(1510, 604);
  }
};

TEST_F(FriendFollowTest, TheCompanionComesDownTheLedgeToTheHeroine) {
  // An upper bank ending in a cliff at x 600, the shore below it.
  auto ground = addGround(groundData({{0, 250}, {600, 250}, {600, 100}, {1500, 100}}, false));
  auto heroine = std::make_shared<Player>();
  giveFeet(heroine, 50);
  heroine->motion().placeAt(Coordinates(1200, 125));
  heroine->motion().setGroundLine(ground->lines.back());
  hub->setPlayer(heroine);

  CharaData record;
  record.name = "ナツメ";
  record.aiName = "cpp";
  record.maxHP = 100;
  record.runSpeed = 8;
  record.jumpPower = 12;
  record.mass = 20;
  record.body_w = 40;
  record.body_h = 50;
  auto companion = std::make_shared<Friend>(heroine, record);
  companion->setHub(hub);
  makeCharaAI(companion, companion->aiName, companion->aiFuncName);
  ASSERT_TRUE(std::dynamic_pointer_cast<FriendAI>(companion->getAI()));
  giveFeet(companion, 50);
  companion->motion().placeAt(Coordinates(150, 275));
  companion->motion().setGroundLine(ground->lines.front());
  takeLog();

  bool passedTheCliff = false;
  // The heroine's cell is column 7, x 1057 to 1208.
  for (int step = 0; step < 600 && companion->physics().pos.x < 1057; ++step) {
    companion->updateStep();
    passedTheCliff = passedTheCliff || companion->physics().pos.x > 590;
  }
  EXPECT_GE(companion->physics().pos.x, 1057)
      << companion->physics().pos.x << "," << companion->physics().pos.y;
  EXPECT_LT(companion->physics().pos.y, 200);  // down on the shore
  EXPECT_TRUE(passedTheCliff);
  // Arrived, she lets go of her keys and stays by the heroine rather than
  // running on past her.
  for (int step = 0; step < 120; ++step) companion->updateStep();
  EXPECT_LT(std::abs(companion->physics().pos.x - heroine->physics().pos.x), 151.0)
      << companion->physics().pos.x;
  EXPECT_EQ(companion->getAI()->getKeyInputFrame(FriendAI::kRightKey), 0);
  // Her walk, a plan every half second, wrote no trace of her path search
  // (the fixture's missing pictures and constants are reported as ever).
  for (const std::string& line : takeLog())
    EXPECT_TRUE(line != "発見" && line.rfind("開始ノード>", 0) != 0 && line != "無限ループ") << line;

  // The heroine walks off along the shore: however long the companion stood
  // by her, she sets off after her again, and stops a companion's distance
  // from her. In a verbose run each plan writes its trace.
  platform::VerboseLog traces;
  heroine->motion().placeAt(Coordinates(700, 125));
  for (int step = 0; step < 600 && companion->physics().pos.x - 700 >= FriendAI::kKeepDistance; ++step)
    companion->updateStep();
  EXPECT_LT(companion->physics().pos.x - 700, FriendAI::kKeepDistance)
      << companion->physics().pos.x << "," << companion->physics().pos.y;
  const auto lines = takeLog();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "発見"), lines.end());
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("開始ノード>", 0) == 0; }));
  for (int step = 0; step < 120; ++step) companion->updateStep();
  EXPECT_GT(std::abs(companion->physics().pos.x - 700), FriendAI::kTooClose) << companion->physics().pos.x;
  EXPECT_LT(std::abs(companion->physics().pos.x - 700), FriendAI::kKeepDistance + 20) << companion->physics().pos.x;
}

}  // namespace
