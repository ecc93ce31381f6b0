#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/records/SaveRecords.h"
#include "game/GameMain.h"
#include "services/graphics/Drawer.h"
#include "services/input/Keyboard.h"
#include "services/input/Mouse.h"
#include "game/screens/menu/GameMenu.h"
#include "game/screens/menu/MapScreen.h"
#include "game/screens/menu/MapTab.h"
#include "platform/Keys.h"
#include "platform/Services.h"
#include "platform/recording/RecordingPlatform.h"
#include "support/GameReset.h"
#include "support/Records.h"
#include "game/screens/menu/Tab.h"
#include "support/MouseInside.h"

namespace {

using namespace platform::keys;

class MapPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rp = platform::recording::installRecording();
    resetGameState();
    SolidDataFacade::getInstance()->setConstant("MENU_TAB_ANGLE", 30.0);
    SolidDataFacade::getInstance()->setConstant("MENU_TAB_RADIUS", 38.0);
    for (const char* se : {"ui_enter", "ui_cancel", "container_select", "menu_on"})
      addSE(se, std::string(se) + ".ogg");
    for (const char* key : {"map_1179", "map_1600", "map_2400"}) {
      const int w = std::stoi(std::string(key).substr(4));
      addPicture("image/UI/map/", std::string(key) + ".jpg", 1, w, w * 3 / 4);
    }
  }
  void TearDown() override {
    menu.reset();
    resetGameState();
    platform::uninstall();
  }
  void play() { gameMain.playData(-1, false); }
  void quietMouse() {
    auto& m = mouseState();
    m.leftPressed = m.leftReleased = m.rightPressed = m.rightReleased = m.moved = false;
    m.wheel = 0;
  }
  // The page open and past its darkening.
  MapTab& shown() {
    MapTab& tab = *MapTab::getInstance();
    tab.show();
    for (int i = 0; i < 21; ++i) tab.update(i);
    EXPECT_EQ(tab.state, 2);
    return tab;
  }

  std::shared_ptr<platform::recording::RecordingPlatform> rp;
  std::unique_ptr<GameMenu> menu;
};

TEST_F(MapPageTest, TheLatestRaisedFlagChoosesThePicture) {
  EXPECT_EQ(MapTab::chosenPictureKey(), "map_1179");  // no play: the first picture
  play();
  struct Case {
    std::vector<std::pair<const char*, int>> flags;
    const char* key;
  };
  const std::vector<Case> cases = {
      {{}, "map_1179"},
      {{{"map_1600", 1}}, "map_1600"},
      {{{"map_1600", 1}, {"map_2400", 2}}, "map_2400"},
      {{{"map_1600", 1}, {"map_3200", 0}, {"map_2100", -4}}, "map_1600"},
      {{{"map_1760_2", 1}, {"map_1760", 1}}, "map_1760_2"},
  };
  for (const Case& c : cases) {
    SaveDataManager::getPlayingData()->flagData.flags.clear();
    for (const auto& [name, value] : c.flags) SaveDataManager::setFlag(name, value);
    EXPECT_EQ(MapTab::chosenPictureKey(), c.key);
  }
  // The picture fills the screen's height, centred; a key of no picture
  // keeps the one shown.
  MapTab& tab = *MapTab::getInstance();
  tab.selectMapImage("map_2400");
  ASSERT_TRUE(tab.currentImage);
  EXPECT_DOUBLE_EQ(tab.currentImage->scaleX, 0.4);
  EXPECT_EQ(tab.currentImage->originX, 1600);
  EXPECT_EQ(tab.currentImage->originY, 1500);
  auto before = tab.currentImage;
  tab.selectMapImage("map_9999");
  EXPECT_EQ(tab.currentImage, before);
}

TEST_F(MapPageTest, NodesAndRouteEndsLieOnThePictureAtItsScale) {
  MapTab& tab = *MapTab::getInstance();
  tab.selectMapImage("map_1600");  // 1600 x 1200 shown at 0.6, A 1616, B 1800
  MapTab::MapImage& p = *tab.currentImage;
  EXPECT_EQ(p.nodePoint(-80, -730), std::make_pair(640 + -57, 360 + 78));
  // A route's end is its map's node with y negated.
  EXPECT_EQ(p.routePoint(-80, 730), p.nodePoint(-80, -730));
  EXPECT_EQ(p.nodePoint(16, -600), std::make_pair(640, 360));
  p.scaleX = p.scaleY = 1.2;
  p.screenX = 700.5f;
  EXPECT_EQ(p.nodePoint(-80, -730), std::make_pair(700 - 115, 360 + 156));
}

TEST_F(MapPageTest, ZoomStaysWithinItsLevelsAndKeepsThePointUnderThePointer) {
  play();
  MapTab& tab = shown();
  auto& m = mouseState();
  quietMouse();
  m.x = 400, m.y = 300;
  MapTab::MapImage& p = *tab.currentImage;
  const double u = (400 - p.screenX) / p.scaleX, v = (300 - p.screenY) / p.scaleY;
  m.wheel = 1;
  tab.update(0);
  EXPECT_EQ(tab.zoomLevel, 1);
  EXPECT_NEAR((400 - p.screenX) / p.scaleX, u, 1.0);
  EXPECT_NEAR((300 - p.screenY) / p.scaleY, v, 1.0);
  for (int i = 0; i < 12; ++i) tab.update(0);
  EXPECT_EQ(tab.zoomLevel, 10);
  EXPECT_NEAR(tab.zoom, 2.5937, 1e-3);
  EXPECT_NEAR(p.scaleX, 2.5937 * 720 / 884, 1e-3);
  // However far it zooms the picture covers the view.
  EXPECT_LE(p.screenX - p.getWidth() / 2 * p.scaleX, 160 + 1);
  EXPECT_GE(p.screenX + p.getWidth() / 2 * p.scaleX, 1120 - 1);
  m.wheel = -1;
  for (int i = 0; i < 12; ++i) tab.update(0);
  EXPECT_EQ(tab.zoomLevel, 0);
  EXPECT_FLOAT_EQ(tab.zoom, 1.0f);
  m.wheel = 0;

  // Z with Up zooms in a level a step, and the arrows leave the pointer alone.
  Keyboard& keys = *Keyboard::getInstance();
  keys.held[kZ] = 5;
  keys.held[kUp] = 5;
  m.warpX = m.warpY = -1;
  tab.update(0);
  tab.update(0);
  EXPECT_EQ(tab.zoomLevel, 2);
  EXPECT_EQ(Mouse::getInstance()->pendingWarp().first, -1);
  keys.held[kZ] = 0;
  // Without Z the arrows move the pointer 4 pixels a step.
  tab.update(0);
  EXPECT_EQ(Mouse::getInstance()->pendingWarp(), std::make_pair(400, 296));
}

TEST_F(MapPageTest, ADragMovesFromItsSecondFrameAndStaysWithinTheView) {
  play();
  MapTab& tab = shown();
  auto& m = mouseState();
  quietMouse();
  m.wheel = 3;
  m.x = 640, m.y = 360;
  tab.update(0);
  m.wheel = 0;
  MapTab::MapImage& p = *tab.currentImage;
  const float x0 = p.screenX, y0 = p.screenY;
  m.leftHeldFrames = 1;
  tab.update(0);
  EXPECT_EQ(tab.dragLast, std::make_pair(640, 360));
  EXPECT_FLOAT_EQ(p.screenX, x0);
  m.leftHeldFrames = 2;
  m.x = 650, m.y = 355;
  tab.update(0);
  EXPECT_FLOAT_EQ(p.screenX, x0 + 10);
  EXPECT_FLOAT_EQ(p.screenY, y0 - 5);
  // Far beyond the edge: held at the limit.
  m.leftHeldFrames = 3;
  m.x = 5000;
  tab.update(0);
  const double hw = p.getWidth() / 2 * p.scaleX;
  EXPECT_EQ(static_cast<int>(p.screenX), static_cast<int>(hw + 160));
  m.leftHeldFrames = 0;
  tab.update(0);
  EXPECT_EQ(tab.dragLast, std::make_pair(-1, -1));
}

TEST_F(MapPageTest, ThePageHoldsTheMenuInputAndItsCancelReturnsToThePreviousCategory) {
  play();
  menu = std::make_unique<GameMenu>();
  quietMouse();
  menu->open();
  for (int i = 0; i < 41; ++i) menu->update();
  menu->changeCategory(GameMenu::Category::kWorldMap);
  MapTab& tab = *MapTab::getInstance();
  EXPECT_EQ(tab.state, 1);
  EXPECT_TRUE(tab.isActive);
  // The menu below shows through the darkening: the page covers the screen
  // only once its veil is opaque.
  for (int i = 0; i < 19; ++i) {
    menu->update();
    EXPECT_FALSE(tab.coversScreen()) << i;
  }
  for (int i = 19; i < 22; ++i) menu->update();
  EXPECT_EQ(tab.state, 2);
  EXPECT_TRUE(tab.coversScreen());
  EXPECT_TRUE(menu->isInputLocked);
  // The menu key does not close the menu while the page is active.
  Keyboard& keys = *Keyboard::getInstance();
  const int menuKey = SaveDataManager::getKeyConfigData().menuKey;
  keys.held[menuKey] = 1;
  menu->update();
  keys.held[menuKey] = 0;
  EXPECT_FALSE(menu->isClosing);
  // Esc leaves the page for the category shown before.
  keys.held[kEscape] = 1;
  menu->update();
  keys.held[kEscape] = 0;
  EXPECT_EQ(menu->currentCategory, GameMenu::Category::kItems);
  EXPECT_EQ(tab.state, 0);
  EXPECT_FALSE(tab.coversScreen());
  EXPECT_FALSE(tab.isActive);
  EXPECT_FALSE(menu->isInputLocked);
  EXPECT_FALSE(menu->isClosing);
  EXPECT_FALSE(tab.currentImage);
}

// Down the ring to the map (the status page passed on the way), Z opens
// it: a cancel key gives the ring the input back on the status page, where
// the arrows go on along the ring; a right click leaves the status page
// with the pointer.
TEST_F(MapPageTest, ACancelKeyGoesBackToTheRingOnThePageShownBefore) {
  struct Case {
    const char* how;
    int key;  // -1: a right click
    int ring;
  };
  const int cancelKey = SaveDataManager::getKeyConfigData().cancelKey;
  for (const Case& c : {Case{"cancel key", cancelKey, 2}, Case{"Esc", kEscape, 2}, Case{"Backspace", kBackspace, 2},
                        Case{"right click", -1, -1}}) {
    SCOPED_TRACE(c.how);
    play();
    menu = std::make_unique<GameMenu>();
    quietMouse();
    menu->open();
    for (int i = 0; i < 41; ++i) menu->update();
    menu->changeCategory(GameMenu::Category::kStatus);
    menu->changeCategory(GameMenu::Category::kWorldMap);
    for (int i = 0; i < 22; ++i) menu->update();
    ASSERT_EQ(MapTab::getInstance()->state, 2);
    Tab::selectedTab = -1;
    Keyboard& keys = *Keyboard::getInstance();
    if (c.key >= 0)
      keys.held[c.key] = 1;
    else
      mouseState().rightPressed = true;
    menu->update();
    if (c.key >= 0) keys.held[c.key] = 0;
    quietMouse();
    EXPECT_EQ(menu->currentCategory, GameMenu::Category::kStatus);
    EXPECT_EQ(Tab::selectedTab, c.ring);
    EXPECT_FALSE(menu->isClosing);
    if (c.ring < 0) continue;
    // Up goes on along the ring, to the skills, whose page shows.
    keys.held[kUp] = 1;
    menu->update();
    keys.held[kUp] = 0;
    EXPECT_EQ(Tab::selectedTab, 1);
    EXPECT_EQ(menu->currentCategory, GameMenu::Category::kSkills);
    menu.reset();
  }
}

TEST_F(MapPageTest, TheOpenPageDrawsTheVisitedMapsAndTheirRoute) {
  play();
  MapData& a = addMap("a_field");
  MapData& b = addMap("b_town");
  a.editPosition = {-80, -730};
  b.editPosition = {100, -600};
  b.mapType = 1;
  a.m_PortalData[0].nextMapName = "b_town";
  b.m_PortalData[0].nextMapName = "a_field";
  SaveDataManager::setFlag("visit_a_field", 1);
  SaveDataManager::setFlag("visit_b_town", 1);
  SaveDataManager::setFlag("map_1600", 1);
  MapTab& tab = shown();
  EXPECT_EQ(SolidDataFacade::getInstance()->getAllMapData().worldMapNodes.size(), 2u);
  EXPECT_EQ(SolidDataFacade::getInstance()->getAllMapData().worldMapEdges.size(), 1u);
  tab.update();
  rp->clearCalls();
  tab.draw();
  // The veil, the picture, one route and two icons (the town's larger).
  EXPECT_EQ(rp->count("drawBox"), 1);
  EXPECT_EQ(rp->count("drawRotatedAt"), 1);
  ASSERT_EQ(rp->count("drawRotated"), 2);
  EXPECT_EQ(rp->callsNamed("drawRotated")[0].args[0], "583");
  EXPECT_EQ(rp->callsNamed("drawRotated")[1].args[2], "0.96");
}

}  // namespace
