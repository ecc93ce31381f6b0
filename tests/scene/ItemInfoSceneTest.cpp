// Every item of the demo game as the shop describes it: the information
// window shown right of the goods (for a good, or for a piece on the selling
// side) ends short of the screen's right edge, rather than being pushed
// against it over the shop's frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/SolidDataFacade.h"
#include "data/SolidDataLoader.h"
#include "data/SolidDataTables.h"
#include "data/records/Items.h"
#include "game/GameMain.h"
#include "gui/WindowImage.h"
#include "game/screens/itemmenu/ShopMenu.h"
#include "platform/Log.h"
#include "platform/Types.h"
#include "scene/DemoRootScene.h"

namespace {

class ItemInfoScene : public scene::DemoRootScene {
 protected:
  void SetUp() override {
    DemoRootScene::SetUp();
    if (HasFatalFailure()) return;
    loadDemoGame(false);
  }
};

TEST_F(ItemInfoScene, EveryItemsInformationFitsRightOfTheShopsGoods) {
  platform::LogCapture log(false);
  const int left = ShopMenu(gameMain.plays(), L"shop", {}).buy->getInfoWindowPosition().x;
  SolidDataFacade::Tables& t = SolidDataFacade::getInstance()->tables();
  int checked = 0;
  auto check = [&](int kind, const std::string& name) {
    SCOPED_TRACE(name);
    const std::shared_ptr<Item> item = ItemInShop::makeItem(kind, name);
    ASSERT_TRUE(item);
    for (const std::shared_ptr<WindowImage>& w : {item->infoWindow(), item->plainInfoWindow()}) {
      ASSERT_TRUE(w);
      EXPECT_LT(left + w->contentWidth + 2 * w->margin, platform::kScreenWidth);
    }
    ++checked;
  };
  for (const auto& [name, r] : t.swordData) check(ITEM_SWORD, name);
  for (const auto& [name, r] : t.acceData) check(ITEM_ACCE, name);
  for (const auto& [name, r] : t.starData) check(ITEM_STAR, name);
  for (const auto& [name, r] : t.etcData) check(ITEM_ETC, name);
  for (const auto& [name, r] : t.importantData) check(ITEM_IMP, name);
  EXPECT_GE(checked, 10);
}

}  // namespace
