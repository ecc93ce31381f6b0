// The equipment: its slots observe what the inventory owns, equipping
// refreshes the heroine only when asked, starting a play empties the slots,
// and what the items and the play flags add to her statistics and factors.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "data/SaveDataManager.h"
#include "data/records/Items.h"
#include "game/GameMain.h"
#include "game/models/Equipment.h"
#include "game/models/Play.h"
#include "platform/Services.h"
#include "platform/recording/RecordingPlatform.h"
#include "support/GameReset.h"

namespace {

class EquipmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rp = platform::recording::installRecording();
    resetGameState();
    equipment = &beginEmptyPlay().equipment();
  }
  void TearDown() override {
    resetGameState();
    platform::uninstall();
  }
  static std::shared_ptr<EquipItem> item(int kind, int cri, int exp, int drop, int ten) {
    auto e = std::make_shared<EquipItem>();
    e->kind = kind;
    e->CRI = cri;
    e->EXP_PERCENT = exp;
    e->DROP_PERCENT = drop;
    e->TEN = ten;
    return e;
  }
  // A new play: the slots are the new play's.
  void play() {
    gameMain.playData(-1, false);
    equipment = &gameMain.play().equipment();
  }

  std::shared_ptr<platform::recording::RecordingPlatform> rp;
  Equipment* equipment = nullptr;
};

TEST_F(EquipmentTest, FactorsFromEquipmentAndTimedBoosts) {
  // No play: every flag reads -1, so only equipment counts.
  EXPECT_DOUBLE_EQ(equipment->criticalRate(), 0.0);
  EXPECT_DOUBLE_EQ(equipment->expRate(), 1.0);
  EXPECT_DOUBLE_EQ(equipment->dropRate(), 1.0);
  EXPECT_DOUBLE_EQ(equipment->tensionRate(), 1.0);

  play();
  auto blade = item(ITEM_SWORD, 5, 20, 10, -30);
  auto ring = item(ITEM_ACCE, 10, 30, 0, 0);
  auto shuriken = item(ITEM_STAR, 50, 50, 50, 50);  // a star never counts
  equipment->equip(ITEM_SWORD, false, blade);
  equipment->equip(ITEM_ACCE, false, ring);
  equipment->equip(ITEM_STAR, false, shuriken);
  EXPECT_DOUBLE_EQ(equipment->criticalRate(), 0.15);
  SaveDataManager::setFlag("UP_CRI", 3);
  SaveDataManager::setFlag("add_cri_frame", 0);
  SaveDataManager::setFlag("add_cri_rate", 20);
  EXPECT_DOUBLE_EQ(equipment->criticalRate(), 0.18);
  SaveDataManager::setFlag("add_cri_frame", 120);
  EXPECT_DOUBLE_EQ(equipment->criticalRate(), 0.38);
  SaveDataManager::setFlag("UP_CRI", 0);
  EXPECT_DOUBLE_EQ(equipment->criticalRate(), 0.35);

  EXPECT_DOUBLE_EQ(equipment->expRate(), 1.5);
  EXPECT_DOUBLE_EQ(equipment->dropRate(), 1.1);
  EXPECT_DOUBLE_EQ(equipment->tensionRate(), 0.7);  // nothing is clamped
  // A boost in force adds its rate as read: -1 when never set.
  SaveDataManager::setFlag("add_exp_frame", 10);
  EXPECT_DOUBLE_EQ(equipment->expRate(), 1.49);
  SaveDataManager::setFlag("add_ten_frame", 1);
  SaveDataManager::setFlag("add_ten_rate", 50);
  EXPECT_DOUBLE_EQ(equipment->tensionRate(), 1.2);

  // An item gone from the inventory leaves its slot empty.
  ring.reset();
  EXPECT_TRUE(equipment->slot(ITEM_ACCE).expired());
  EXPECT_FALSE(equipment->accessory());
  EXPECT_DOUBLE_EQ(equipment->dropRate(), 1.1);
  EXPECT_DOUBLE_EQ(equipment->criticalRate(), 0.25);
}

TEST_F(EquipmentTest, EquippingRefreshesOnlyWhenAskedTakingOffAlways) {
  int refreshes = 0;
  Equipment::hooks().refreshPlayer = [&] { ++refreshes; };
  auto blade = item(ITEM_SWORD, 0, 0, 0, 0);
  equipment->equip(ITEM_SWORD, false, blade);
  EXPECT_EQ(refreshes, 0);
  auto shuriken = item(ITEM_STAR, 0, 0, 0, 0);
  equipment->equip(ITEM_STAR, true, shuriken);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(equipment->star(), shuriken);
  // No slot holds other kinds: nothing changes, nobody is refreshed.
  equipment->equip(ITEM_ETC, true, shuriken);
  equipment->unequip(ITEM_ETC);
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(equipment->slot(ITEM_ETC).expired());

  equipment->unequip(ITEM_STAR);
  equipment->unequip(ITEM_ACCE);
  equipment->unequip(ITEM_SWORD);
  EXPECT_EQ(refreshes, 4);
  EXPECT_FALSE(equipment->sword());
  equipment->equip(ITEM_SWORD, false, blade);
  equipment->clear();
  EXPECT_EQ(refreshes, 4);
  EXPECT_FALSE(equipment->sword());
}

TEST_F(EquipmentTest, OnlyTheVeryItemInItsSlotIsTakenOff) {
  int refreshes = 0;
  Equipment::hooks().refreshPlayer = [&] { ++refreshes; };
  auto blade = item(ITEM_SWORD, 0, 0, 0, 0);
  auto twin = std::make_shared<EquipItem>(*blade);  // equal, but another object
  equipment->equip(ITEM_SWORD, false, blade);
  EXPECT_TRUE(equipment->isEquipped(*blade));
  EXPECT_FALSE(equipment->isEquipped(*twin));
  EXPECT_FALSE(equipment->takeOff(*twin));
  EXPECT_EQ(refreshes, 0);
  EXPECT_EQ(equipment->sword(), blade);
  EXPECT_TRUE(equipment->takeOff(*blade));
  EXPECT_EQ(refreshes, 1);
  EXPECT_FALSE(equipment->sword());
  EXPECT_FALSE(equipment->takeOff(*blade));
}

TEST_F(EquipmentTest, StartingAPlayEmptiesTheSlotsWithoutRefreshing) {
  int refreshes = 0;
  Equipment::hooks().refreshPlayer = [&] { ++refreshes; };
  auto blade = item(ITEM_SWORD, 0, 0, 0, 0);
  auto ring = item(ITEM_ACCE, 0, 0, 0, 0);
  equipment->equip(ITEM_SWORD, false, blade);
  equipment->equip(ITEM_ACCE, false, ring);
  play();
  EXPECT_FALSE(equipment->sword());
  EXPECT_FALSE(equipment->accessory());
  EXPECT_EQ(refreshes, 0);
}

TEST_F(EquipmentTest, SwordAttackWithItsPlusAndTheStatisticsAllThreeItemsRaise) {
  play();
  struct Case {
    const char* what;
    bool sword;
    int atk, plus;
    int attack;
  };
  // Bare-handed 3; the ring adds 1 either way.
  const Case cases[] = {
      {"bare hands", false, 0, 0, 3 + 1},
      {"a plain sword", true, 12, 0, 12 + 1},
      {"a sword with its plus", true, 12, 2, 12 + 2 + 1},
      {"a plus below zero", true, 12, -20, 12 - 20 + 1},
      {"the lowest plus on the largest attack", true, INT_MAX, EquipItem::kLowestPlus,
       INT_MAX + EquipItem::kLowestPlus + 1},
  };
  auto ring = std::make_shared<EquipItem>();
  ring->ATK = 1;
  equipment->equip(ITEM_ACCE, false, ring);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto blade = std::make_shared<EquipItem>();
    blade->ATK = c.atk;
    blade->PLS = c.plus;
    equipment->equip(ITEM_SWORD, false, c.sword ? blade : nullptr);
    EXPECT_EQ(equipment->swordAttack(3), c.attack);
  }

  // Unlike the factors, every statistic counts the star too.
  auto blade = std::make_shared<EquipItem>();
  blade->STR = 4;
  blade->WATER_RUN = 2;
  auto shuriken = std::make_shared<EquipItem>();
  shuriken->STR = 10;
  shuriken->HP = 30;
  shuriken->WATER_RUN = 50;  // but not towards running in water
  ring->STR = 100;
  ring->WATER_RUN = 1;
  equipment->equip(ITEM_SWORD, false, blade);
  equipment->equip(ITEM_STAR, false, shuriken);
  EXPECT_EQ(equipment->bonus(Equipment::Stat::Strength), 114);
  EXPECT_EQ(equipment->waterRunBonus(), 3);
  // The permanent flag counts above 0, the timed one while its frame runs;
  // the hit points have no timed boost.
  SaveDataManager::setFlag("UP_STR", 5);
  SaveDataManager::setFlag("add_str_rate", 7);
  SaveDataManager::setFlag("add_str_frame", 1);
  EXPECT_EQ(equipment->bonus(Equipment::Stat::Strength), 114 + 5 + 7);
  SaveDataManager::setFlag("UP_HP", -8);
  SaveDataManager::setFlag("add_hp_rate", 7);
  SaveDataManager::setFlag("add_hp_frame", 1);
  EXPECT_EQ(equipment->bonus(Equipment::Stat::MaxHP), 30);
}

}  // namespace
