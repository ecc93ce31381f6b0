#include "game/world/map/MapMediator.h"
#include "game/world/map/Portal.h"

#include <algorithm>
#include <optional>
#include <boost/container/small_vector.hpp>
#include <cmath>

#include "game/world/actors/Attack.h"
#include "game/world/ai/ScriptAI.h"
#include "game/world/actors/Chara.h"
#include "game/world/actors/CharaImages.h"
#include "game/world/actors/CharaObject.h"
#include "game/world/actors/DroppedItem.h"
#include "game/world/actors/Enemy.h"
#include "game/world/actors/MoverVisitor.h"
#include "game/world/actors/Player.h"
#include "services/audio/SoundControler.h"
#include "data/MapEntryInfo.h"
#include "data/SolidDataFacade.h"
#include "data/records/CharaRecords.h"
#include "data/records/ImageRecords.h"
#include "data/records/ItemRecords.h"
#include "data/records/MapRecords.h"
#include "game/world/actors/HudFeed.h"
#include "game/world/balloons/TalkBalloon.h"
#include "game/world/map/EventOwner.h"
#include "game/world/map/FieldGame.h"
#include "services/graphics/EffectImage.h"
#include "services/graphics/Image.h"
#include "services/graphics/PolygonImage.h"
#include "game/world/map/Canvas.h"
#include "game/world/map/EnemyPoint.h"
#include "game/world/map/GroundLine.h"
#include "game/world/map/MapObject.h"
#include "game/world/map/Water.h"
#include "game/models/Play.h"
#include "platform/Log.h"

namespace {

// How far a snap drops a character onto the ground below it.
constexpr double kSnapDrop = 4000;

// The border itself is inside.
bool insideMap(const Coordinates& at, Point<int> size) {
  return at.x >= 0 && at.x <= size.x && at.y >= 0 && at.y <= size.y;
}

template <class T>
typename MapMediator::Grid<T> makeGrid(int columns, int rows) {
  typename MapMediator::Grid<T> grid(static_cast<std::size_t>(columns));
  for (auto& column : grid) {
    column.resize(static_cast<std::size_t>(rows));
    for (auto& cell : column) cell = std::make_shared<std::vector<std::weak_ptr<T>>>();
  }
  return grid;
}

template <class G>
const typename G::value_type::value_type& cellAt(const G& grid, int c, int r) {
  return grid[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
}

// The HUD takes the player's status.
void refreshHud(const std::shared_ptr<Player>& player) {
  if (HudFeed* hud = FieldGame::current().getHud()) hud->setPlayerStatus(player);
}

// The talk balloon of anything that owns events, stepped.
void stepBalloonOf(EventOwner* owner) {
  if (!owner) return;
  if (std::shared_ptr<TalkBalloon> balloon = owner->talkBalloon) balloon->updateState();
}

}  // namespace

MapMediator::MapMediator(MapData& data) : mapData(&data) {}

MapMediator::MapMediator(int xdist, int ydist, std::string mapName)
    : ownedMapData(std::make_shared<MapData>()) {
  ownedMapData->name = std::move(mapName);
  ownedMapData->xdist = xdist;
  ownedMapData->ydist = ydist;
  mapData = ownedMapData.get();
  initGrids(xdist, ydist);
}

MapMediator::~MapMediator() = default;

Point<int> MapMediator::getMapSize() const { return Point<int>{mapData->xdist, mapData->ydist}; }
const std::string& MapMediator::getMapName() const { return mapData->name; }

// ---------------------------------------------------------------------------
// Building blocks

void MapMediator::initGrids(int width, int height) {
  maxColumn = static_cast<int>(width / static_cast<double>(kCellSize) + 1);
  maxRow = static_cast<int>(height / static_cast<double>(kCellSize) + 1);
  const int columns = std::max(maxColumn + 1, 0), rows = std::max(maxRow + 1, 0);
  groundLineGrid = makeGrid<GroundLine>(columns, rows);
  lineIndexStale = true;
  objectGrid = makeGrid<EventOwner>(columns, rows);
  moverGrid = makeGrid<Mover>(columns, rows);
  enemyPartition = std::make_shared<SpatialPartition<int, Enemy>>(
      width / kEnemyCellSize + 1, height / kEnemyCellSize + 1, kEnemyCellSize, kEnemyCellSize);
}

void MapMediator::addCanvas(const std::shared_ptr<Canvas>& canvas, double depth) { canvases[depth] = canvas; }

void MapMediator::addToCanvas(const std::shared_ptr<DrawInterface>& drawable, double depth) {
  auto it = canvases.find(depth);
  if (it != canvases.end() && it->second) it->second->add(drawable);
}

void MapMediator::addGround(const std::shared_ptr<Ground>& ground) {
  if (!ground) return;
  grounds.push_back(ground);
  lineIndexStale = true;
  auto file = [this](int c, int r, const std::shared_ptr<GroundLine>& line) {
    if (validCell(c, r)) cellAt(groundLineGrid, c, r)->push_back(line);
  };
  for (const std::shared_ptr<GroundLine>& line : ground->lines) {
    const double a = line->getAngle();
    const Coordinates b = line->begin, e = line->getEnd();
    if (std::fabs(a - 90) < 0.01 || std::fabs(a + 90) < 0.01) {
      const Coordinates& low = b.y < e.y ? b : e;
      const Coordinates& high = b.y < e.y ? e : b;
      const int c = cellIndex(low.x);
      for (int r = std::max(cellIndex(low.y), 0); r <= std::min(cellIndex(high.y), maxRow); ++r)
        file(c, r, line);
    } else if (std::fabs(a) < 0.01 || std::fabs(a - 180) < 0.01 || std::fabs(a + 180) < 0.01) {
      const Coordinates& left = b.x < e.x ? b : e;
      const Coordinates& right = b.x < e.x ? e : b;
      const int r = cellIndex(left.y);
      for (int c = std::max(cellIndex(left.x), 0); c <= std::min(cellIndex(right.x), maxColumn); ++c)
        file(c, r, line);
    } else {
      const Coordinates l = line->isFloor() ? b : e, rt = line->isFloor() ? e : b;
      const Coordinates u = rt.minus(l).normalized();
      for (int c = std::max(cellIndex(l.x), 0); c <= std::min(cellIndex(rt.x), maxColumn); ++c) {
        const double x0 = std::max(l.x, static_cast<double>(kCellSize) * c);
        const double x1 = std::min(rt.x, static_cast<double>(kCellSize) * (c + 1));
        const double y0 = (x0 - l.x) * u.y / u.x + l.y, y1 = (x1 - l.x) * u.y / u.x + l.y;
        for (int r = std::max(cellIndex(std::min(y0, y1)), 0);
             r <= std::min(cellIndex(std::max(y0, y1)), maxRow); ++r)
          file(c, r, line);
      }
    }
  }
}

void MapMediator::setOutsideImage(const std::shared_ptr<PolygonImage>& image) {
  if (!image) return;
  outsideImage = image;
  outsideImage->show();
}

void MapMediator::addEnemyPoint(const std::shared_ptr<EnemyPoint>& point) {
  if (!point) return;
  point->setHub(weak_from_this());
  enemyPoints.push_back(point);
}

void MapMediator::addWater(const std::shared_ptr<Water>& water) {
  if (!water) return;
  water->setHub(weak_from_this());
  if (auto drawn = std::dynamic_pointer_cast<DrawInterface>(water)) drawn->show();
  waters.push_back(water);
}

void MapMediator::addMapObject(const std::shared_ptr<MapObject>& object) {
  if (!object) return;
  object->setHub(weak_from_this());
  mapObjects.push_back(object);
  object->cellRange = addObjectToGrid(object);
}

std::array<int, 4> MapMediator::getObjectCellRange(const EventOwner& o) const {
  auto idx = [](int v) { return static_cast<int>(v / static_cast<double>(kCellSize)); };
  return {idx(o.getTriggerLeft()), idx(o.getTriggerBottom()), idx(o.getTriggerRight()),
          idx(o.getTriggerTop())};
}

std::array<int, 4> MapMediator::addObjectToGrid(const std::shared_ptr<EventOwner>& object) {
  if (!object) return {0, 0, 0, 0};
  const std::array<int, 4> r = getObjectCellRange(*object);
  for (int c = std::max(r[0], 0); c <= std::min(r[2], maxColumn); ++c)
    for (int w = std::max(r[1], 0); w <= std::min(r[3], maxRow); ++w)
      cellAt(objectGrid, c, w)->push_back(object);
  return r;
}

void MapMediator::addChara(const std::shared_ptr<Chara>& chara) {
  if (!chara) return;
  chara->setHub(weak_from_this());
  mapCharas.emplace(chara->getName(), chara);
  if (chara->getName() == "null") return;
  charasByName.emplace(chara->getName(), chara);
  // A map character answers the trigger and the event key like a map object.
  if (auto owner = std::dynamic_pointer_cast<EventOwner>(chara)) charaCells[chara->getSerial()] = addObjectToGrid(owner);
}

void MapMediator::removeMapChara(std::multimap<std::string, std::shared_ptr<Chara>>::iterator it) {
  const std::shared_ptr<Chara> chara = it->second;
  mapCharas.erase(it);
  if (!chara) return;
  auto filed = charaCells.find(chara->getSerial());
  if (filed == charaCells.end()) return;
  const std::array<int, 4> r = filed->second;
  charaCells.erase(filed);
  const EventOwner* owner = dynamic_cast<const EventOwner*>(chara.get());
  for (int c = std::max(r[0], 0); c <= std::min(r[2], maxColumn); ++c)
    for (int w = std::max(r[1], 0); w <= std::min(r[3], maxRow); ++w)
      // The grid's own entries, with any left by characters gone since.
      std::erase_if(*cellAt(objectGrid, c, w), [owner](const std::weak_ptr<EventOwner>& entry) {
        const std::shared_ptr<EventOwner> filedOwner = entry.lock();
        return !filedOwner || filedOwner.get() == owner;
      });
}

void MapMediator::addCharaObject(const CharaObjectData& record) {
  // A character the tables lack is left out (the lookup says so).
  const CharaData* data = SolidDataFacade::getInstance()->getCharaData(record.charaName);
  if (!data) return;
  auto chara = std::make_shared<CharaObject>(record, *data, weak_from_this());
  setupCharaImages(chara);
  chara->show();
  std::map<int, std::string> scripts;
  for (const auto& [number, event] : record.events) scripts[number] = event.scriptName;
  chara->startEvents(scripts, chara, this);
  addChara(chara);
}

// ---------------------------------------------------------------------------
// Player, companions, enemies

void MapMediator::setPlayer(std::shared_ptr<Player> p) {
  player = std::move(p);
  if (!player) return;
  player->setHub(weak_from_this());
  // Her pictures once: she keeps them from map to map.
  if (player->images().table().empty()) {
    setupPlayerImages(player);
    if (!player->images().table().empty()) {
      player->images().changeMotion("stand.png", "stand.png", "stand.png");
      player->images().attachStarsImage(player);
    }
  }
  player->resetBodyAttacks(player);
  refreshHud(player);
  player->show();
  player->rebuildSkills(false, player);
  // A play taken up on the same map builds a new heroine under the old one's
  // name: scripts that name her must find the new one.
  charasByName.insert_or_assign(player->getName(), player);
}

void MapMediator::takeOverPlayer(std::shared_ptr<Player> p) {
  note("takeOverPlayer");
  setPlayer(std::move(p));
}

Coordinates MapMediator::getPlayerPos() const { return player ? player->physics().pos : playerPos; }

void MapMediator::setFriends(const std::map<std::string, std::shared_ptr<Chara>>& table) {
  friends = table;
  for (const auto& [name, companion] : friends) {
    if (!companion) continue;
    companion->setHub(weak_from_this());
    charasByName.emplace(name, companion);
  }
}

void MapMediator::addEnemy(const std::shared_ptr<Enemy>& enemy) {
  if (!enemy) return;
  enemy->setHub(weak_from_this());
  enemy->resetBodyAttacks(enemy);
  enemies.push_back(enemy);
  ++aliveEnemyCounts[enemy->getClusterIndex()];
}

void MapMediator::placeChara(bool snap, const std::shared_ptr<Chara>& chara, double x, double y) {
  if (!chara) return;
  chara->motion().stopMoving();
  chara->motion().placeAt(Coordinates(x, y));
  chara->motion().leaveWater();
  chara->motion().setGroundLine(nullptr);
  chara->breakCombo();
  chara->clearStepCounters();
  if (snap) {
    chara->motion().moveWith(Coordinates(0, -kSnapDrop));
    collideMover(*chara);
    chara->motion().moveByVelocity();
    chara->motion().stopMoving();
  }
  charasByName.emplace(chara->getName(), chara);
}

void MapMediator::placePlayerAndFriends(bool snap, double x, double y) {
  note(snap ? "placePlayerAndFriends down" : "placePlayerAndFriends");
  playerPos = Coordinates(x, y);
  if (player) placeChara(snap, player, x, y);
  const auto companions = friends;
  int order = 0;
  for (const auto& [name, companion] : companions) {
    // Put on the heroine herself she would be drawn hidden behind her until
    // the heroine walks off.
    if (!placeBesideHeroine(companion, order)) placeChara(snap, companion, x, y);
    ++order;
  }
}

namespace {
// How far apart the heroine and a companion arrive, and how far above and
// below the heroine's feet the ground of a companion's spot may lie.
constexpr double kCompanionStep = 56;
constexpr double kCompanionGroundReach = 60;
}  // namespace

bool MapMediator::placeBesideHeroine(const std::shared_ptr<Chara>& companion, int order) {
  if (!player || !companion || companion == player) return false;
  const Coordinates at = player->physics().pos;
  const double feet = at.y - player->body().footHeight * 0.5;
  const double top = feet + kCompanionGroundReach + companion->body().footHeight;
  const double behind = player->physics().facingLeft ? 1.0 : -1.0;
  for (const double side : {behind, -behind}) {
    const double x = at.x + side * kCompanionStep * (order + 1);
    if (wallBetween(at.x, x, feet, top)) continue;
    // Dropped from above onto the ground there, at most as far below the
    // heroine's feet as above them.
    placeChara(false, companion, x, feet + kCompanionGroundReach + companion->body().footHeight * 0.5);
    companion->motion().moveWith(Coordinates(0, -2 * kCompanionGroundReach));
    collideMover(*companion);
    if (companion->physics().groundLine.expired()) continue;
    companion->motion().moveByVelocity();
    companion->motion().stopMoving();
    companion->motion().face(player->physics().facingLeft);
    return true;
  }
  companion->motion().setGroundLine(nullptr);
  return false;
}

bool MapMediator::wallBetween(double x1, double x2, double bottom, double top) const {
  const double left = std::min(x1, x2), right = std::max(x1, x2);
  for (int c = std::max(cellIndex(left), 0); c <= std::min(cellIndex(right), maxColumn); ++c)
    for (int r = std::max(cellIndex(bottom), 0); r <= std::min(cellIndex(top), maxRow); ++r)
      for (const auto& weak : *cellAt(groundLineGrid, c, r)) {
        std::shared_ptr<GroundLine> line = weak.lock();
        if (!line || !line->isHitActive || line->getKind() != GroundLine::WALL) continue;
        const Coordinates b = line->begin, e = line->getEnd();
        if (b.x < left || b.x > right) continue;
        if (std::max(b.y, e.y) >= bottom && std::min(b.y, e.y) <= top) return true;
      }
  return false;
}

// ---------------------------------------------------------------------------
// Free movers and effects

void MapMediator::dropItem(int itemKind, double angle, const std::string& itemName, double x, double y) {
  const double a = angle * 2 * M_PI / 360;
  auto item = std::make_shared<DroppedItem>(itemKind, itemName, Coordinates(x, y),
                                            Coordinates(10 * std::cos(a), 10 * std::sin(a)));
  auto facade = SolidDataFacade::getInstance();
  if (const ItemData* record = facade->getItemData(true, itemName)) {
    if (ImageData* icon = facade->getImageData(true, "image/I/icon/", record->iconName))
      item->setIconImage(std::make_shared<Image>(*icon, false, false, item, 1.0));
  }
  item->show();
  addMover(item);
}

void MapMediator::addMover(const std::shared_ptr<Mover>& mover) {
  if (!mover) return;
  mover->setHub(weak_from_this());
  movers[mover->getSerial()] = mover;
}

void MapMediator::addMoverToGrid(const std::shared_ptr<Mover>& mover) {
  if (!mover) return;
  const std::array<int, 4> r{cellIndex(mover->physics().pos.x - 30), cellIndex(mover->physics().pos.y - 30),
                             cellIndex(mover->physics().pos.x + 30), cellIndex(mover->physics().pos.y + 30)};
  moverCells[mover->getSerial()] = r;
  for (int c = std::max(r[0], 0); c <= std::min(r[2], maxColumn); ++c)
    for (int w = std::max(r[1], 0); w <= std::min(r[3], maxRow); ++w)
      cellAt(moverGrid, c, w)->push_back(mover);
}

void MapMediator::removeMoverFromGrid(const Mover& mover) {
  auto it = moverCells.find(mover.getSerial());
  if (it == moverCells.end()) return;
  const std::array<int, 4> r = it->second;
  moverCells.erase(it);
  const std::weak_ptr<const Mover> self = mover.weak_from_this();
  for (int c = std::max(r[0], 0); c <= std::min(r[2], maxColumn); ++c)
    for (int w = std::max(r[1], 0); w <= std::min(r[3], maxRow); ++w) {
      // Found by owner, without touching the other movers of the cell.
      auto& cell = *cellAt(moverGrid, c, w);
      auto it = std::find_if(cell.begin(), cell.end(), [&self](const std::weak_ptr<Mover>& entry) {
        return !entry.owner_before(self) && !self.owner_before(entry);
      });
      if (it != cell.end()) cell.erase(it);
    }
}

void MapMediator::addEffect(int ownerId, const std::shared_ptr<EffectImage>& effect) {
  if (effect && hasRoomForEffect()) effects.emplace(ownerId, effect);
}

bool MapMediator::hasRoomForEffect() { return effectBound.admits(effects.size()); }

// ---------------------------------------------------------------------------
// Steps. Scripts and callbacks may add or remove characters and movers while
// they are stepped: every loop walks a snapshot, holds the one it steps and
// skips what has left meanwhile.

void MapMediator::note(const char* call) {
  // Trimmed in halves so that filing stays cheap.
  if (journal.size() >= 2 * kJournalKept) journal.erase(journal.begin(), journal.end() - kJournalKept);
  journal.emplace_back(call);
}

void MapMediator::update() {
  note("update");
  std::shared_ptr<Player> p = player;
  const int levelBefore = p ? p->getLevel() : 0;
  if (p) {
    p->updateStep();
    if (!p->isRegistered()) p->show();
  }
  const auto companions = friends;
  for (const auto& [name, companion] : companions) {
    auto it = friends.find(name);
    if (companion && it != friends.end() && it->second == companion) companion->updateStep();
  }
  updateEnemies();
  const auto points = enemyPoints;
  for (const auto& point : points) point->update();
  stepEventOwners();
  stepUtilityEventOwner();
  stepCharas(true);
  updateMovers();
  std::erase_if(effects, [](const auto& entry) { return !entry.second || entry.second->finished; });
  updateTalkBalloons();
  if (player && player == p && player->getLevel() != levelBefore) refreshHud(player);
  if (player && player == p) {
    if (!insideMap(player->physics().pos, getMapSize())) returnPlayerToMap(player);
  }
}

void MapMediator::returnPlayerToMap(const std::shared_ptr<Chara>& p) {
  const Point<int> size = getMapSize();
  const Coordinates left = p->physics().pos, saved = p->getSavedPos();
  placeChara(true, p, saved.x, saved.y);
  if (insideMap(p->physics().pos, size)) return;
  // The saved place leads out of the map itself: it lies inside solid ground
  // (which a body falls through from within) or over nothing, as a map change
  // to such a point leaves it. Drop her from the top of the map above it,
  // onto the highest floor there; a snap reaches kSnapDrop down at a time.
  const double x = std::isfinite(saved.x) ? std::clamp(saved.x, 0.0, static_cast<double>(size.x)) : size.x / 2.0;
  for (double top = size.y; top >= 0; top -= kSnapDrop) {
    placeChara(true, p, x, top);
    if (insideMap(p->physics().pos, size) && !p->motion().getGroundLine().expired()) {
      p->rememberSafePos();
      logLine("The heroine left the map at (" + std::to_string(left.x) + ", " + std::to_string(left.y) +
              ") and her saved place leads out of it: dropped onto the ground at (" +
              std::to_string(p->physics().pos.x) + ", " + std::to_string(p->physics().pos.y) + ")");
      return;
    }
  }
  // No ground at all under that x: hold her at her saved place, inside the map.
  placeChara(false, p, x, std::isfinite(saved.y) ? std::clamp(saved.y, 0.0, static_cast<double>(size.y)) : size.y / 2.0);
  p->rememberSafePos();
  logLine("The heroine left the map at (" + std::to_string(left.x) + ", " + std::to_string(left.y) +
          ") and there is no ground under her saved place: held at (" + std::to_string(p->physics().pos.x) +
          ", " + std::to_string(p->physics().pos.y) + ")");
}

void MapMediator::updateEnemies() {
  // The walk drops the enemies that are down and files the others in the
  // grid as they stand now. Nothing here runs a script, so the list is
  // walked in place (kept in its order).
  auto kept = enemies.begin();
  for (auto it = enemies.begin(); it != enemies.end(); ++it) {
    Enemy& enemy = **it;
    if (enemy.isDown()) {
      auto count = aliveEnemyCounts.find(enemy.getClusterIndex());
      if (count != aliveEnemyCounts.end()) {
        if (count->second == 1)
          aliveEnemyCounts.erase(count);
        else
          --count->second;
      }
      if (enemyPartition) enemyPartition->remove(enemy);
      it->reset();
      continue;
    }
    if (enemyPartition) enemyPartition->insert(enemy);
    if (kept != it) *kept = std::move(*it);
    ++kept;
  }
  enemies.erase(kept, enemies.end());
  // An enemy's step may take enemies off the map (a script deleting them
  // all): only then is each one's presence looked up, so that the step stays
  // linear in the number of enemies.
  const unsigned removalsBefore = enemyRemovals;
  enemySchedule.run(enemies, [&](const std::shared_ptr<Enemy>& enemy) {
    if (enemyRemovals == removalsBefore || std::find(enemies.begin(), enemies.end(), enemy) != enemies.end())
      enemy->updateStep();
  });
}

void MapMediator::updateEventOwners() {
  note("updateEventOwners");
  stepEventOwners();
}

void MapMediator::stepEventOwners() {
  // A portal's, a box's or a map character's `update` is its picture's (it
  // overrides both bases' update at once; the Drawer calls it), so the owner
  // step is called by its base's name.
  const auto objects = mapObjects;
  for (const auto& object : objects) object->EventOwner::update();
  const auto charas = mapCharas;
  for (const auto& [name, chara] : charas)
    if (auto* owner = dynamic_cast<EventOwner*>(chara.get())) owner->EventOwner::update();
}

void MapMediator::updateCharas(bool fieldMode) {
  note("updateCharas");
  stepCharas(fieldMode);
}

void MapMediator::stepCharas(bool fieldMode) {
  const auto named = charasByName;
  for (const auto& [name, weak] : named) {
    std::shared_ptr<Chara> chara = weak.lock();
    if (!chara || name == "null") continue;
    if (fieldMode && !(chara->isMapChara() && chara->isEventActive())) continue;
    chara->updateStep();
  }
}

void MapMediator::updateMovers() {
  const std::vector<std::pair<int, std::shared_ptr<Mover>>> snapshot(movers.begin(), movers.end());
  for (const auto& [id, mover] : snapshot) {
    auto it = movers.find(id);
    if (it == movers.end() || it->second != mover) continue;
    if (!mover->stepFree()) continue;
    if (mover->physics().vel == Coordinates()) continue;
    removeMoverFromGrid(*mover);
    addMoverToGrid(mover);
  }
}

void MapMediator::updateTalkBalloons() {
  for (const auto& object : std::list<std::shared_ptr<MapObject>>(mapObjects)) stepBalloonOf(object.get());
  const auto charas = mapCharas;
  for (const auto& [name, chara] : charas) stepBalloonOf(dynamic_cast<EventOwner*>(chara.get()));
  if (std::shared_ptr<Player> p = player) stepBalloonOf(dynamic_cast<EventOwner*>(p.get()));
  const auto companions = friends;
  for (const auto& [name, companion] : companions) stepBalloonOf(dynamic_cast<EventOwner*>(companion.get()));
}

void MapMediator::stepUtilityEventOwner() {
  FieldGame::current().updateUtilityEventOwner();
}

void MapMediator::updateEventMode() {
  note("updateEventMode");
  stepUtilityEventOwner();
  updateTalkBalloons();
  stepCharas(false);
  if (std::shared_ptr<Player> p = player) {
    p->checkTouchEvents();
    p->rememberSafePos();
  }
  const auto snapshot = enemies;
  for (const auto& enemy : snapshot) enemy->stepFadeIn();
}

void MapMediator::clearFieldEffects() {
  note("clearFieldEffects");
  std::erase_if(effects, [](const auto& entry) { return !entry.second || !entry.second->keep; });
}

void MapMediator::closeTalkBalloons() {
  note("closeTalkBalloons");
  for (const auto& [name, weak] : charasByName)
    if (auto* owner = dynamic_cast<EventOwner*>(weak.lock().get())) owner->talkBalloon.reset();
}

void MapMediator::resetEventMoveParams() {
  note("resetEventMoveParams");
  for (const auto& [name, weak] : charasByName) {
    if (std::shared_ptr<Chara> chara = weak.lock()) chara->resetEventMoves();
  }
}

// ---------------------------------------------------------------------------
// Queries

template <class F>
void MapMediator::forBandCells(const Mover& m, F&& visit) const {
  if (maxColumn < 0 || maxRow < 0) return;
  const double h = m.body().footHeight;
  const double x = m.physics().pos.x, vx = m.physics().vel.x, vy = m.physics().vel.y;
  const double f = m.physics().pos.y - h / 2, t = m.physics().pos.y + h / 2;
  auto addRows = [&](int c, int r0, int r1) {
    if (c < 0 || c > maxColumn) return;
    for (int r = std::max(r0, 0); r <= std::min(r1, maxRow); ++r) visit(c, r);
  };
  if (vx == 0.0) {
    addRows(cellIndex(x), cellIndex(std::min(f, f + vy)), cellIndex(std::max(t, t + vy)));
    return;
  }
  const double xs = std::min(x, x + vx), xe = std::max(x, x + vx);
  const double fs = xs == x ? f : f + vy;
  for (int c = std::max(cellIndex(xs), 0); c <= std::min(cellIndex(xe), maxColumn); ++c) {
    const double x0 = std::max(xs, static_cast<double>(kCellSize) * c);
    const double x1 = std::min(xe, static_cast<double>(kCellSize) * (c + 1));
    const double g0 = fs + (x0 - xs) * vy / vx, g1 = fs + (x1 - xs) * vy / vx;
    addRows(c, cellIndex(std::min(g0, g1)), cellIndex(std::max(g0, g1) + h));
  }
}

template <class G, class L>
void MapMediator::collectBandCells(const Mover& m, const G& grid, L& out) const {
  forBandCells(m, [&](int c, int r) { out.push_back(cellAt(grid, c, r)); });
}

void MapMediator::collectLineCells(const Mover& m, CellList<GroundLine>& out) const {
  collectBandCells(m, groundLineGrid, out);
}
void MapMediator::collectObjectCells(const Mover& m, CellList<EventOwner>& out) const {
  collectBandCells(m, objectGrid, out);
}
void MapMediator::collectMoverCells(const Mover& m, CellList<Mover>& out) const {
  collectBandCells(m, moverGrid, out);
}

void MapMediator::refreshLineIndex() {
  lineCellStart.assign(1, 0);
  lineEntries.clear();
  for (int c = 0; c <= maxColumn; ++c)
    for (int r = 0; r <= maxRow; ++r) {
      for (const auto& weak : *cellAt(groundLineGrid, c, r)) lineEntries.push_back(weak);
      lineCellStart.push_back(static_cast<std::uint32_t>(lineEntries.size()));
    }
  lineIndexStale = false;
}

bool MapMediator::collideMover(Mover& m) {
  bool result = false;
  // A landing may run a script that changes the script grounds: walk a copy
  // (only when there are any, which is seldom).
  if (!scriptGrounds.empty())
    for (const auto& [owner, owned] : std::map<int, std::map<int, std::shared_ptr<Ground>>>(scriptGrounds))
      for (const auto& [id, ground] : owned)
        for (const auto& line : ground->lines) result |= collideWithLine(m, line);
  // Every body's step asks: the few cells and walls it meets are kept in
  // place rather than in memory of their own. The cells are read from the
  // grid laid flat (the same lines in the same order).
  if (lineIndexStale) refreshLineIndex();
  boost::container::small_vector<std::pair<std::uint32_t, std::uint32_t>, 8> spans;
  forBandCells(m, [&](int c, int r) {
    spans.emplace_back(lineCellStart[lineCell(c, r)], lineCellStart[lineCell(c, r) + 1]);
  });
  boost::container::small_vector<std::shared_ptr<GroundLine>, 4> walls;
  for (const auto& [first, end] : spans) {
    for (std::uint32_t k = first; k < end; ++k) {
      std::shared_ptr<GroundLine> line = lineEntries[k].lock();
      if (!line) continue;
      if (line->direction.x == 0 && line->direction.y != 0)
        walls.push_back(std::move(line));
      else
        result |= collideWithLine(m, line);
    }
  }
  for (const auto& wall : walls) result |= collideWithLine(m, wall);
  return result;
}

bool MapMediator::collideWithLine(Mover& m, const std::shared_ptr<GroundLine>& line) {
  if (!line || (line->direction.x == 0 && line->direction.y == 0)) return false;
  const double a = line->getAngle();
  // The state may change while the line is resolved (a landing): ask the
  // state current at each response and hold the one asked while it answers
  // (taken anew only when the state changed).
  std::shared_ptr<MoverVisitor> held;
  auto state = [&m, &held]() -> MoverVisitor& {
    const std::shared_ptr<MoverVisitor>& now = m.getVisitor();
    if (!now) {
      held = MoverVisitorJump::getInstance();
    } else if (now != held) {
      held = now;
    }
    return *held;
  };
  if (a != 90.0 && a != -90.0) {
    const bool f = state().tryLandOnLine(m, line);
    const bool r = state().collideWithCeiling(m, *line);
    const bool k = state().collideAtLineCorner(m, *line);
    return f || r || k;
  }
  // A wall puts the body back on the ground line it stood on before the
  // wall answered: held from here.
  std::shared_ptr<GroundLine> g = m.physics().groundLine.lock();
  const bool w = state().collideWithWall(m, *line);
  if (w) {
    const bool downward = line->getEnd().y < line->begin.y;
    std::shared_ptr<GroundLine> upper = downward ? line->prevLine.lock() : line->nextLine.lock();
    std::shared_ptr<GroundLine> lower = downward ? line->nextLine.lock() : line->prevLine.lock();
    if (upper) state().collideWithCeiling(m, *upper);
    if (lower) state().tryLandOnLine(m, lower);
    if (g) state().tryLandOnLine(m, g);
  }
  return w;
}

std::vector<std::shared_ptr<GroundLine>> MapMediator::linesInCell(int column, int row) const {
  std::vector<std::shared_ptr<GroundLine>> out;
  if (!validCell(column, row)) return out;
  for (const auto& weak : *cellAt(groundLineGrid, column, row))
    if (auto line = weak.lock()) out.push_back(line);
  return out;
}

Coordinates MapMediator::getIntersection(double x1, double y1, double x2, double y2) const {
  const Coordinates a(x1, y1), b(x2, y2);
  std::vector<std::shared_ptr<GroundLine>> candidates;
  for (const auto& [owner, owned] : scriptGrounds)
    for (const auto& [id, ground] : owned)
      candidates.insert(candidates.end(), ground->lines.begin(), ground->lines.end());
  auto addCell = [&](int c, int r) {
    if (!validCell(c, r)) return;
    for (const auto& weak : *cellAt(groundLineGrid, c, r))
      if (auto line = weak.lock()) candidates.push_back(line);
  };
  if (x1 == x2) {
    const int c = cellIndex(x1);
    for (int r = std::max(cellIndex(std::min(y1, y2)), 0); r <= std::min(cellIndex(std::max(y1, y2)), maxRow);
         ++r)
      addCell(c, r);
  } else {
    const Coordinates& l = x1 < x2 ? a : b;
    const Coordinates& rt = x1 < x2 ? b : a;
    const double slope = (rt.y - l.y) / (rt.x - l.x);
    for (int c = std::max(cellIndex(l.x), 0); c <= std::min(cellIndex(rt.x), maxColumn); ++c) {
      const double x0 = std::max(l.x, static_cast<double>(kCellSize) * c);
      const double xe = std::min(rt.x, static_cast<double>(kCellSize) * (c + 1));
      const double y0 = (x0 - l.x) * slope + l.y, ye = (xe - l.x) * slope + l.y;
      for (int r = std::max(cellIndex(std::min(y0, ye)), 0);
           r <= std::min(cellIndex(std::max(y0, ye)), maxRow); ++r)
        addCell(c, r);
    }
  }
  std::map<float, Coordinates> found;
  for (const auto& line : candidates) {
    const Coordinates e = line->getEnd();
    if (!line->isCross(a, b) || sideOfLineSign(a, line->begin, e) != 1 ||
        sideOfLineSign(b, line->begin, e) != -1)
      continue;
    const double a1 = -line->direction.y, b1 = line->direction.x,
                 c1 = a1 * line->begin.x + b1 * line->begin.y;
    const double a2 = y1 - y2, b2 = x2 - x1, c2 = a2 * x1 + b2 * y1;
    const double det = b2 * a1 - a2 * b1;
    Coordinates p(1.7976931348623157e308, 1.7976931348623157e308);
    if (std::fabs(det) >= 0.0001) p = Coordinates((c1 * b2 - c2 * b1) / det, (c2 * a1 - c1 * a2) / det);
    found[static_cast<float>(p.distance(a))] = p;
  }
  return found.empty() ? Coordinates(-11111, -11111) : found.begin()->second;
}

bool MapMediator::checkWater(Mover& m) {
  for (const auto& water : waters)
    if (water->testMover(m)) return true;
  m.motion().leaveWater();
  return false;
}

namespace {

// Queues a hit of the attack (what the search read of it given) on the
// target when it is new, not the attack's own owner and the target can take
// it.
bool tryHit(Chara& target, Attack& attack, const Attack::Strike& strike) {
  if (!target.isHitBy(strike.box) || attack.hasHit(target)) return false;
  if (strike.owner.get() == &target) return false;
  if (!target.canTakeHits()) return false;
  target.hits().addHittedAttack(attack, strike);
  attack.markHit(target);
  return true;
}

}  // namespace

void MapMediator::reportHits(Attack& attack) {
  // Body attacks (power 0) push but never count in the combo.
  if (attack.params().power == 0) return;
  attack.addOwnerCombo();
  attack.notifyOwnerHit();
}

bool MapMediator::hitEnemies(const std::shared_ptr<Attack>& attack) {
  return attack && hitEnemies(*attack, attack->strike());
}

bool MapMediator::hitEnemies(Attack& attack, const Attack::Strike& strike) {
  if (!FieldGame::current().inField() || !enemyPartition) return false;
  const Coordinates& p = strike.pos;
  const double s = strike.facingLeft ? -1 : 1;
  bool result = false;
  const Attack::Params& box = attack.params();
  const int left = truncToInt(p.x - box.rear * s), bottom = truncToInt(p.y - box.lower);
  const int right = truncToInt(p.x + box.front * s), top = truncToInt(p.y + box.upper);
  auto hit = [&](Enemy& enemy) { result |= tryHit(enemy, attack, strike); };
  if (box.bodyPush) {
    // An enemy's push in a crowded cell meets the enemies after it there.
    const Chara* pusher = strike.owner.get();
    enemyPartition->visitSome(left, bottom, right, top, kMostPushedInACell,
                              [pusher]() -> std::optional<int> {
                                const auto* enemy = dynamic_cast<const Enemy*>(pusher);
                                if (!enemy) return std::nullopt;
                                return static_cast<const Spatialized<int>&>(*enemy).getKey();
                              },
                              hit);
  } else {
    enemyPartition->visit(left, bottom, right, top, hit);
  }
  if (result) reportHits(attack);
  return result;
}

bool MapMediator::hitPlayer(const std::shared_ptr<Attack>& attack) {
  return attack && hitPlayer(*attack, attack->strike());
}

bool MapMediator::hitPlayer(Attack& attack, const Attack::Strike& strike) {
  if (!FieldGame::current().inField()) return false;
  if (!attack.isActive()) logLine("当たる敵を探そうとしたアタックスクエアがアクティブではありません。");
  // Nothing the hit test does runs a script: the heroine stays as she is.
  Player* p = player.get();
  if (!p || !tryHit(*p, attack, strike)) return false;
  reportHits(attack);
  return true;
}

template <class F>
bool MapMediator::visitObjectsOf(const std::shared_ptr<Player>& p, F&& visit) {
  if (!p) return false;
  CellList<EventOwner> cells;
  collectObjectCells(*p, cells);
  bool visited = false;
  for (const auto& cell : cells) {
    const auto entries = *cell;
    for (const auto& weak : entries) {
      if (std::shared_ptr<EventOwner> object = weak.lock()) {
        visited = true;
        visit(*object);
      }
    }
  }
  return visited;
}

bool MapMediator::checkPlayerInTriggers(const std::shared_ptr<Player>& p) {
  bool any = false;
  visitObjectsOf(p, [&](EventOwner& o) { any |= o.testPlayerInTrigger(*p); });
  return any;
}

bool MapMediator::pressPortalKey(const std::shared_ptr<Player>& p) {
  const bool field = FieldGame::current().inField();
  return visitObjectsOf(p, [&](EventOwner& o) { o.portalKeyRequest |= field; });
}

bool MapMediator::pressEventKey(const std::shared_ptr<Player>& p) {
  const bool field = FieldGame::current().inField();
  return visitObjectsOf(p, [&](EventOwner& o) { o.eventKeyRequest |= field; });
}

void MapMediator::enterPortal(const std::shared_ptr<Player>& p, const Portal& portal) {
  SoundControler::getInstance()->playSE(portal.getSEName(), false, false, nullptr);
  const std::string mapName = portal.getNextMapName();
  const Point<int> at = portal.getDestinationPosition();
  const bool down = SolidDataFacade::getInstance()->getPortalDownFlag(mapName, portal.nextPortalIndex);
  const int h = p ? p->body().footHeight : 0;
  FieldGame::current().requestMapChange(
      {.mapName = mapName, .x = at.x + 50, .y = at.y + h / 2 + 1, .downFlag = down});
}

void MapMediator::pickUpItems(const std::shared_ptr<Player>& p) {
  if (!p) return;
  CellList<Mover> cells;
  collectMoverCells(*p, cells);
  const SpatialPartition<int, Enemy>::Range body{p->getLeft(), p->getBottom(), p->getRight(), p->getTop()};
  constexpr int kBoth = SpatialPartition<int, Enemy>::kOverlapX | SpatialPartition<int, Enemy>::kOverlapY;
  for (const auto& cell : cells) {
    for (const auto& weak : std::vector<std::weak_ptr<Mover>>(*cell)) {
      std::shared_ptr<DroppedItem> item = std::dynamic_pointer_cast<DroppedItem>(weak.lock());
      if (!item || item->motion().getGroundLine().expired()) continue;
      const SpatialPartition<int, Enemy>::Range box{
          truncToInt(item->physics().pos.x - 30), truncToInt(item->physics().pos.y - 30),
          truncToInt(item->physics().pos.x + 30), truncToInt(item->physics().pos.y + 30)};
      if ((SpatialPartition<int, Enemy>::rangeRelation(body, box) & kBoth) != kBoth) continue;
      // Food is eaten as it is picked up: at full strength it would be
      // wasted, so it lies where it fell until she is hurt.
      if (item->isRecovery && p->getHP() >= p->getMaxHP()) continue;
      if (!item->isRecovery) SoundControler::getInstance()->playSE("item_get1", false, false, nullptr);
      FieldGame::current().play().inventory().gainItem(item->getItemName(), item->itemKind, 1);
      removeMoverFromGrid(*item);
      movers.erase(item->getSerial());
      return;
    }
  }
}

std::shared_ptr<Chara> MapMediator::getChara(bool warn, const std::string& name) const {
  auto it = charasByName.find(name);
  if (it == charasByName.end()) {
    if (warn) logLine(name + "というキャラは今マップに存在しません");
    return nullptr;
  }
  return it->second.lock();
}

Point<int> MapMediator::getCellOf(const Mover& chara) const {
  return Point<int>(cellIndex(chara.physics().pos.x),
                    cellIndex(chara.physics().pos.y - chara.body().footHeight * 0.5));
}
