// The map records' own operations: portal lookups, the names and places the
// world map shows, and the walk over the portal graph that builds it.
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/records/MapRecords.h"
#include "platform/Log.h"

namespace {

const PortalData* findPortal(const MapData& map, int n) {
  auto it = map.m_PortalData.find(n);
  if (it != map.m_PortalData.end()) return &it->second;
  logLine(std::to_string(n) + "という番号のポータルは" + map.name + "に存在しません。");
  return nullptr;
}

// The map a hidden map shows as; null when it is shown itself or its
// substitute does not exist.
const MapData* substituteOf(const MapData& map) {
  if (map.isShownInMenu) return nullptr;
  return SolidDataFacade::getInstance()->getMapData(map.substituteMapName);
}

}  // namespace

Point<int> MapData::getPortalPosition(int n) const {
  const PortalData* p = findPortal(*this, n);
  return p ? p->position : Point<int>(0, 0);
}

bool MapData::getPortalDownFlag(int n) const {
  const PortalData* p = findPortal(*this, n);
  return p ? p->downFlag : false;
}

std::string MapData::getShownName() const {
  const MapData* sub = substituteOf(*this);
  return sub ? sub->name : name;
}

Coordinates MapData::getShownEditPosition() const {
  const MapData* sub = substituteOf(*this);
  return Coordinates(sub ? sub->editPosition : editPosition);
}

void MapData::walkWorldMap(std::list<WorldMapNode>& nodes, std::list<WorldMapEdge>& edges) {
  if (walkMark != 0) return;
  walkMark = 1;
  // Once seen visited, a map stays on the world map for the rest of the run.
  if (!visitedInPlay) visitedInPlay = SaveDataManager::getFlag("visit_" + name) == 1;
  const bool shown = visitedInPlay && isShownInMenu;
  if (shown) nodes.push_back(WorldMapNode{editPosition.x, editPosition.y, name, mapType});
  std::shared_ptr<SolidDataFacade> facade = SolidDataFacade::getInstance();
  for (auto& [number, portal] : m_PortalData) {
    MapData* next = facade->getMapData(portal.nextMapName);
    if (!next) continue;
    if (next->walkMark != 2 && shown && next->visitedInPlay && next->isShownInMenu) {
      edges.push_back(WorldMapEdge{editPosition.x, -editPosition.y, next->editPosition.x, -next->editPosition.y,
                                   name, next->name});
    }
    next->walkWorldMap(nodes, edges);
  }
  walkMark = 2;
}

void AllMapData::walkVisitedMaps() {
  worldMapNodes.clear();
  worldMapEdges.clear();
  for (auto& [name, map] : m_MapData) map.walkMark = 0;
  if (!m_MapData.empty()) m_MapData.begin()->second.walkWorldMap(worldMapNodes, worldMapEdges);
}
