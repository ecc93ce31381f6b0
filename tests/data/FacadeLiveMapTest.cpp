// Kept apart: the map hub's headers and the record headers do not mix yet.
#include <gtest/gtest.h>

#include <memory>

#include "data/SolidDataFacade.h"
#include "map/MapMediator.h"
#include "shell/GameMain.h"

void addMapRecordForTest(const std::string& name);

TEST(FacadeLiveMap, CurrentMapNeedsALiveHub) {
  SolidDataFacade::resetInstance();
  std::shared_ptr<SolidDataFacade> facade = SolidDataFacade::getInstance();
  addMapRecordForTest("village");
  gameMain.mapMediator.reset();
  EXPECT_EQ(facade->getCurrentMapData(), nullptr);
  gameMain.mapMediator = std::make_shared<MapMediator>(2000, 1000, "village");
  EXPECT_EQ(facade->getCurrentMapData(), facade->getMapData("village"));
  EXPECT_NE(facade->getCurrentMapData(), nullptr);
  gameMain.mapMediator.reset();
  SolidDataFacade::resetInstance();
}
