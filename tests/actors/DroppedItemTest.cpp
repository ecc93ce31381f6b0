// Dropped items: their marker by kind, their fall, their bob and their
// drawing, and the item that has no marker.
#include "support/MapFixture.h"
#include "game/world/actors/DroppedItem.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "data/records/ImageRecords.h"
#include "data/records/ItemRecords.h"
#include "services/graphics/Image.h"
#include "support/MoverInside.h"

namespace maptest {
namespace {

class DroppedItemTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    makeHub();
    for (const char* file : {"normal_drop.png", "equip_drop.png", "recover_drop.png"})
      picture("image/Ef/", file);
    auto& tables = SolidDataFacade::getInstance()->tables();
    EtcData berry;
    berry.name = "木の実";
    berry.recoverValue = 30;
    tables.etcData["木の実"] = berry;
    EtcData shell;
    shell.name = "貝殻";
    tables.etcData["貝殻"] = shell;
  }
  ImageData& picture(const std::string& dir, const std::string& file) {
    ImageData& d = SolidDataFacade::getInstance()->tables().imageData[dir][file];
    d.directory = dir;
    d.fileName = file;
    d.totalNum = d.xSplit = d.ySplit = 1;
    d.xSize = d.ySize = 32;
    d.frames.assign(1, HandleAndDrawFrame{});
    return d;
  }
};

TEST_F(DroppedItemTest, TheMarkerFollowsTheKind) {
  struct Case {
    int kind;
    std::string name, marker;
    bool recovery;
  } cases[] = {{ITEM_SWORD, "木刀", "equip_drop.png", false},   {ITEM_ACCE, "指輪", "equip_drop.png", false},
               {ITEM_STAR, "手裏剣", "normal_drop.png", false}, {ITEM_ETC, "貝殻", "normal_drop.png", false},
               {ITEM_ETC, "木の実", "recover_drop.png", true},  {ITEM_IMP, "鍵", "normal_drop.png", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marker);
    DroppedItem item(c.kind, c.name, Coordinates(10, 20), Coordinates(3, 4));
    ASSERT_TRUE(item.dropSprite);
    EXPECT_EQ(item.dropSprite->getName(), c.marker);
    EXPECT_EQ(item.isRecovery, c.recovery);
    EXPECT_EQ(item.body().mass, 40.0);
    EXPECT_EQ(item.body().footHeight, 50);
    EXPECT_EQ(item.physics().lastMove, Coordinates(3, 4));
    EXPECT_EQ(item.getLayer(), 1930);
  }
}

TEST_F(DroppedItemTest, ItFallsLandsAndBobsOverItsRestingPoint) {
  addGround(groundData({{0, 100}, {2000, 100}}, false));
  hub->dropItem(ITEM_ETC, 45, "貝殻", 300, 300);
  ASSERT_EQ(hub->getMovers().size(), 1u);
  auto item = std::dynamic_pointer_cast<DroppedItem>(hub->getMovers().begin()->second);
  for (int i = 0; i < 200; ++i) hub->update();
  EXPECT_FALSE(item->motion().isInAir());
  EXPECT_DOUBLE_EQ(item->physics().pos.y, 126);
  EXPECT_GT(item->physics().pos.x, 300);  // thrown to the right, slid on
  EXPECT_EQ(item->bobFrames, 200);
  // A quarter period on (60 of 240 steps) the marker is at the resting point.
  item->bobFrames = 60;
  item->update();
  EXPECT_NEAR(item->dropSprite->y, item->physics().pos.y, 1e-4);
  item->bobFrames = 180;
  item->update();
  EXPECT_NEAR(item->dropSprite->y, item->physics().pos.y - 10, 1e-4);
  rp->clearCalls();
  item->draw();
  EXPECT_EQ(rp->count("draw") + rp->count("drawRotated") + rp->count("drawRotatedAt"), 1);
}

TEST_F(DroppedItemTest, WithoutItsMarkerItIsUnseenButStillFallsAndIsKept) {
  SolidDataFacade::getInstance()->tables().imageData["image/Ef/"].erase("normal_drop.png");
  addGround(groundData({{0, 100}, {2000, 100}}, false));
  hub->dropItem(ITEM_IMP, 90, "鍵", 300, 300);
  auto item = std::dynamic_pointer_cast<DroppedItem>(hub->getMovers().begin()->second);
  EXPECT_FALSE(item->dropSprite);
  for (int i = 0; i < 100; ++i) hub->update();
  EXPECT_FALSE(item->motion().isInAir());
  rp->clearCalls();
  item->draw();
  EXPECT_TRUE(rp->calls().empty());
}

}  // namespace
}  // namespace maptest
