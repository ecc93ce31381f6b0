// The map records' own operations and the world-map walk.
#include "support/MapObjectsFixture.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "gui/WindowImage.h"
#include "game/world/map/MapInfoWindow.h"

namespace {

using Nodes = std::vector<std::string>;

Nodes nodeNames(const AllMapData& all) {
  Nodes out;
  for (const WorldMapNode& n : all.worldMapNodes) out.push_back(n.mapName);
  return out;
}

AllMapData& allMaps() { return SolidDataFacade::getInstance()->getAllMapData(); }

}  // namespace

TEST(MapDataDefaults, FreshRecord) {
  MapData m;
  EXPECT_EQ(m.xdist, 1000);
  EXPECT_EQ(m.ydist, 1000);
  EXPECT_TRUE(m.isShownInMenu);
  EXPECT_EQ(m.outsideImageName, "black.png");
  EXPECT_EQ(m.ssFileName, "sample.jpg");
  ASSERT_EQ(m.m_l_BgImageData.size(), 1u);
  EXPECT_EQ(m.m_l_BgImageData.begin()->first, 1.0);
  EXPECT_TRUE(m.m_l_BgImageData.begin()->second.empty());
  EXPECT_FALSE(m.visitedInPlay);
  EXPECT_FALSE(m.fullDataLoaded);
}

TEST_F(MapTest, PortalLookupsAnswerTheRecordOrReportTheNumber) {
  MapData& m = addFullMap("room");
  PortalData p = portalTo("yard", 0, 300, 80);
  p.downFlag = false;
  m.m_PortalData[2] = p;
  EXPECT_EQ(m.getPortalPosition(2), Point<int>(300, 80));
  EXPECT_FALSE(m.getPortalDownFlag(2));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(m.getPortalPosition(5), Point<int>(0, 0));
  EXPECT_FALSE(m.getPortalDownFlag(5));
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0], "5という番号のポータルはroomに存在しません。");
  // Through the facade, a map the index lacks answers the defaults silently.
  log.clear();
  EXPECT_EQ(SolidDataFacade::getInstance()->getPortalPosition("nowhere", 2), Point<int>(0, 0));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(SolidDataFacade::getInstance()->getPortalPosition("room", 2), Point<int>(300, 80));
}

TEST_F(MapTest, HiddenMapShowsAsItsSubstitute) {
  MapData& hidden = addFullMap("cellar");
  hidden.isShownInMenu = false;
  hidden.editPosition = Point<int>(5, 6);
  hidden.substituteMapName = "house";
  MapData& house = addFullMap("house");
  house.editPosition = Point<int>(40, 50);
  EXPECT_EQ(hidden.getShownName(), "house");
  EXPECT_EQ(hidden.getShownEditPosition(), Coordinates(40, 50));
  hidden.substituteMapName = "gone";
  EXPECT_EQ(hidden.getShownName(), "cellar");
  EXPECT_EQ(hidden.getShownEditPosition(), Coordinates(5, 6));
  EXPECT_EQ(house.getShownName(), "house");
}

TEST_F(MapTest, WalkGivesVisitedShownMapsAndOneEdgeFromTheSecondSide) {
  MapData& a = addFullMap("a");
  a.editPosition = Point<int>(10, 20);
  a.m_PortalData[0] = portalTo("b", 0, 0, 0);
  MapData& b = addFullMap("b");
  b.editPosition = Point<int>(30, 40);
  b.m_PortalData[0] = portalTo("a", 0, 0, 0);
  b.m_PortalData[1] = portalTo("missing", 0, 0, 0);
  SaveDataManager::setFlag("visit_a", 1);
  SaveDataManager::setFlag("visit_b", 1);

  allMaps().walkVisitedMaps();
  EXPECT_EQ(nodeNames(allMaps()), (Nodes{"a", "b"}));
  ASSERT_EQ(allMaps().worldMapEdges.size(), 1u);
  const WorldMapEdge& e = allMaps().worldMapEdges.front();
  EXPECT_EQ(e.name1, "b");
  EXPECT_EQ(e.name2, "a");
  EXPECT_EQ((std::vector<int>{e.x1, e.y1, e.x2, e.y2}), (std::vector<int>{30, -40, 10, -20}));
  EXPECT_EQ(allMaps().worldMapNodes.front().y, 20);

  // Both already known visited: one edge from each side.
  allMaps().walkVisitedMaps();
  EXPECT_EQ(allMaps().worldMapEdges.size(), 2u);
  EXPECT_EQ(allMaps().worldMapNodes.size(), 2u);
}

TEST_F(MapTest, WalkPassesThroughHiddenMapsAndSkipsUnvisitedOnes) {
  MapData& a = addFullMap("a");
  a.isShownInMenu = false;
  a.m_PortalData[0] = portalTo("b", 0, 0, 0);
  MapData& b = addFullMap("b");
  b.m_PortalData[0] = portalTo("c", 0, 0, 0);
  addFullMap("c").m_PortalData[0] = portalTo("b", 0, 0, 0);
  SaveDataManager::setFlag("visit_a", 1);
  SaveDataManager::setFlag("visit_c", 1);
  SaveDataManager::setFlag("visit_b", 0);
  allMaps().walkVisitedMaps();
  EXPECT_EQ(nodeNames(allMaps()), (Nodes{"c"}));
  EXPECT_TRUE(allMaps().worldMapEdges.empty());

  // Seen visited once, a map stays on the world map for the run.
  SaveDataManager::setFlag("visit_c", 0);
  allMaps().walkVisitedMaps();
  EXPECT_EQ(nodeNames(allMaps()), (Nodes{"c"}));
}

TEST_F(MapTest, InfoWindowRows) {
  MapData m;
  m.displayName = L"部屋";
  std::shared_ptr<WindowImage> window;
  makeMapInfoWindow(m, window);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->rows.size(), 2u);
  m.mapExplanation = L"小さな部屋。";
  makeMapInfoWindow(m, window);
  EXPECT_EQ(window->rows.size(), 3u);
  EXPECT_TRUE(window->drawsFrame);
}
