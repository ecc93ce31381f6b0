#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/SaveDataManager.h"
#include "data/TabState.h"
#include "data/records/ImageRecords.h"
#include "data/records/Items.h"
#include "graphics/Image.h"
#include "tabs/StatusTab.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/recording/RecordingPlatform.h"
#include "support/GameReset.h"
#include "support/Records.h"

namespace {

class StatusTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rp = platform::recording::installRecording();
    resetGameState();
    status = StatusTab::getInstance();
  }
  void TearDown() override {
    resetGameState();
    platform::uninstall();
  }
  std::shared_ptr<EquipItem> item(int kind, int cri, int exp, int drop, int ten) {
    auto e = std::make_shared<EquipItem>();
    e->kind = kind;
    e->CRI = cri;
    e->EXP_PERCENT = exp;
    e->DROP_PERCENT = drop;
    e->TEN = ten;
    return e;
  }
  void play() { SaveDataManager::playData(-1, false); }

  std::shared_ptr<platform::recording::RecordingPlatform> rp;
  std::shared_ptr<StatusTab> status;
  platform::LogCapture log;
};

TEST_F(StatusTabTest, FactorsFromEquipmentAndTimedBoosts) {
  // No play: every flag reads -1, so only equipment counts.
  EXPECT_DOUBLE_EQ(status->getCriticalRate(), 0.0);
  EXPECT_DOUBLE_EQ(status->getExpRate(), 1.0);
  EXPECT_DOUBLE_EQ(status->getDropRate(), 1.0);
  EXPECT_DOUBLE_EQ(status->getTensionRate(), 1.0);

  play();
  auto blade = item(ITEM_SWORD, 5, 20, 10, -30);
  auto ring = item(ITEM_ACCE, 10, 30, 0, 0);
  auto shuriken = item(ITEM_STAR, 50, 50, 50, 50);  // a star never counts
  status->equipSword(false, blade);
  status->equipAccessory(false, ring);
  status->equipStar(false, shuriken);
  EXPECT_DOUBLE_EQ(status->getCriticalRate(), 0.15);
  SaveDataManager::setFlag("UP_CRI", 3);
  SaveDataManager::setFlag("add_cri_frame", 0);
  SaveDataManager::setFlag("add_cri_rate", 20);
  EXPECT_DOUBLE_EQ(status->getCriticalRate(), 0.18);
  SaveDataManager::setFlag("add_cri_frame", 120);
  EXPECT_DOUBLE_EQ(status->getCriticalRate(), 0.38);
  SaveDataManager::setFlag("UP_CRI", 0);
  EXPECT_DOUBLE_EQ(status->getCriticalRate(), 0.35);

  EXPECT_DOUBLE_EQ(status->getExpRate(), 1.5);
  EXPECT_DOUBLE_EQ(status->getDropRate(), 1.1);
  EXPECT_DOUBLE_EQ(status->getTensionRate(), 0.7);  // nothing is clamped
  // A boost in force adds its rate as read: -1 when never set.
  SaveDataManager::setFlag("add_exp_frame", 10);
  EXPECT_DOUBLE_EQ(status->getExpRate(), 1.49);
  SaveDataManager::setFlag("add_ten_frame", 1);
  SaveDataManager::setFlag("add_ten_rate", 50);
  EXPECT_DOUBLE_EQ(status->getTensionRate(), 1.2);

  // An item gone from the inventory leaves its slot empty.
  ring.reset();
  EXPECT_TRUE(status->getAccessory().expired());
  EXPECT_DOUBLE_EQ(status->getDropRate(), 1.1);
  EXPECT_DOUBLE_EQ(status->getCriticalRate(), 0.25);
}

TEST_F(StatusTabTest, EquippingRefreshesOnlyWhenAskedTakingOffAlways) {
  int refreshes = 0;
  TabState::getInstance()->equipment.refreshPlayer = [&] { ++refreshes; };
  auto blade = item(ITEM_SWORD, 0, 0, 0, 0);
  status->equipSword(false, blade);
  EXPECT_EQ(refreshes, 0);
  status->equipStar(true, item(ITEM_STAR, 0, 0, 0, 0));
  EXPECT_EQ(refreshes, 1);
  status->unequipStar();
  status->unequipAccessory();
  status->unequipSword();
  EXPECT_EQ(refreshes, 4);
  EXPECT_TRUE(status->getSword().expired());
  status->equipSword(false, blade);
  status->clearEquipment();
  EXPECT_EQ(refreshes, 4);
  EXPECT_TRUE(status->getSword().expired());
}

TEST_F(StatusTabTest, TheSwordPoseMovesItsPicture) {
  EXPECT_EQ(status->drawSwordImage(), 0);
  status->setSwordImagePose(2, true, 10.0, 20.0, 0.5);  // no sword: nothing

  ImageData& record = addPicture("image/I/w/", "blade.png", 4, 64, 16);
  auto blade = std::make_shared<EquipItem>();
  blade->kind = ITEM_SWORD;
  blade->weaponImage = makeImage(record, false, false, nullptr, 1.0);
  blade->weaponImage->paused = true;
  status->equipSword(false, blade);
  status->setSwordImagePose(2, true, 10.0, 20.0, 0.5);
  EXPECT_EQ(blade->poseFrame, 2);
  EXPECT_EQ(blade->poseFacing, 1);
  EXPECT_DOUBLE_EQ(blade->poseX, 10.0);
  EXPECT_DOUBLE_EQ(blade->poseAngle, 0.5);
  EXPECT_DOUBLE_EQ(blade->weaponImage->x, 10.0);
  EXPECT_DOUBLE_EQ(blade->weaponImage->y, 20.0);
  EXPECT_DOUBLE_EQ(blade->weaponImage->rot, 0.5);
  EXPECT_TRUE(blade->weaponImage->facingLeft);
  EXPECT_EQ(blade->weaponImage->current, 2u);
}

}  // namespace
