// Event script functions that change the field at once: the event's own
// grounds, named characters, companions, summoned enemies, the camera, the
// map change and the map's message board.

#include "game/world/actors/Chara.h"
#include "game/world/actors/Enemy.h"
#include "game/world/actors/EnemyFactory.h"
#include "game/world/actors/Mover.h"
#include "game/world/actors/Player.h"
#include "core/ScriptArguments.h"
#include "data/MapEntryInfo.h"
#include "data/records/MapRecords.h"
#include "game/events/Event.h"
#include "game/world/map/EventOwner.h"
#include "game/events/EventScript.h"
#include "game/events/EventGame.h"
#include "services/graphics/Camera.h"
#include "game/world/map/GroundLine.h"
#include "game/world/map/MapMediator.h"
#include "game/world/map/ScriptGround.h"
#include "platform/Log.h"

namespace {

int addGround(lua_State* L);
int addGround2(lua_State* L);
int deleteGround(lua_State* L);
int deleteAllGround(lua_State* L);
int moveChara(lua_State* L);
int generateChara(lua_State* L);
int eraseChara(lua_State* L);
int changeEventRunSpeed(lua_State* L);
int changeEventJumpPower(lua_State* L);
int changeLayer(lua_State* L);
int stopMotion(lua_State* L);
int direction(lua_State* L);
int getPos(lua_State* L);
int addFriend(lua_State* L);
int friendize(lua_State* L);
int deleteFriend(lua_State* L);
int summonEnemy(lua_State* L);
int checkAlive(lua_State* L);
int deleteAllEnemies(lua_State* L);
int setCamera(lua_State* L);
int startCamera(lua_State* L);
int stopCamera(lua_State* L);
int moveMap(lua_State* L);
int setMapMessage(lua_State* L);
int getMapMessage(lua_State* L);

constexpr LuaFunction kFieldFunctions[] = {
    {"addGround", addGround},
    {"addGround2", addGround2},
    {"deleteGround", deleteGround},
    {"deleteAllGround", deleteAllGround},
    {"moveChara", moveChara},
    {"generateChara", generateChara},
    {"eraseChara", eraseChara},
    {"changeEventRunSpeed", changeEventRunSpeed},
    {"changeEventJumpPower", changeEventJumpPower},
    {"changeLayer", changeLayer},
    {"stopMotion", stopMotion},
    {"direction", direction},
    {"getPos", getPos},
    {"addFriend", addFriend},
    {"friendize", friendize},
    {"deleteFriend", deleteFriend},
    {"summonEnemy", summonEnemy},
    {"checkAlive", checkAlive},
    {"deleteAllEnemies", deleteAllEnemies},
    {"setCamera", setCamera},
    {"startCamera", startCamera},
    {"stopCamera", stopCamera},
    {"moveMap", moveMap},
    {"setMapMessage", setMapMessage},
    {"getMapMessage", getMapMessage},
};

}  // namespace

constinit const ScriptModule eventFieldFunctions{"field", kFieldFunctions};

namespace {

// The stand-in coordinate of a character that is not there.
constexpr double kNowhere = 2147483647.0;

// The event's grounds are filed under its own ground owner, which stands at
// the origin facing right: the script's points are world points.
int addEventGround(lua_State* L, const ScriptGround& ground) {
  std::shared_ptr<Event> event = Event::find(L, false);
  std::shared_ptr<MapMediator> hub = EventGame::current().getMapMediator();
  if (event && event->groundOwner && hub) fileScriptGround(*hub, *event->groundOwner, ground);
  return answerNothing(L);
}

int addGround(lua_State* L) { return addEventGround(L, readAddGround(L, 1)); }
int addGround2(lua_State* L) { return addEventGround(L, readAddGround2(L, 1)); }

int deleteGround(lua_State* L) {
  std::shared_ptr<Event> event = Event::find(L, false);
  std::shared_ptr<MapMediator> hub = EventGame::current().getMapMediator();
  if (event && event->groundOwner && hub) hub->deleteGroundOfOwner(*event->groundOwner, argInt(L, 1));
  return answerNothing(L);
}

int deleteAllGround(lua_State* L) {
  std::shared_ptr<Event> event = Event::find(L, false);
  std::shared_ptr<MapMediator> hub = EventGame::current().getMapMediator();
  if (event && event->groundOwner && hub) hub->deleteAllGroundOfOwner(*event->groundOwner);
  return answerNothing(L);
}

// The live map, when the calling event lives (else the miss line) and a map
// is loaded.
std::shared_ptr<MapMediator> hubForEvent(lua_State* L) {
  if (!Event::find(L)) return nullptr;
  return EventGame::current().getMapMediator();
}

// (name, x, y, snap): the same placement for moveChara, generateChara and
// addFriend, after `make` has had its chance to bring the character.
template <class Make>
int placeChara(lua_State* L, Make&& make) {
  const std::string name = argName(L, 1);
  const int x = argMeasureInt(L, 2), y = argMeasureInt(L, 3);
  const bool snap = argFlag(L, 4);
  if (std::shared_ptr<MapMediator> hub = hubForEvent(L)) {
    make(*hub, name);
    hub->moveTo(snap, false, name, x, y);
  }
  return answerNothing(L);
}

int moveChara(lua_State* L) {
  return placeChara(L, [](MapMediator&, const std::string&) {});
}

int generateChara(lua_State* L) {
  return placeChara(L, [](MapMediator& hub, const std::string& name) { hub.generateChara(name); });
}

int addFriend(lua_State* L) {
  return placeChara(L, [](MapMediator& hub, const std::string& name) { hub.addFriend(name); });
}

int eraseChara(lua_State* L) {
  const std::string name = argName(L, 1);
  if (std::shared_ptr<MapMediator> hub = hubForEvent(L)) hub->eraseChara(false, name);
  return answerNothing(L);
}

int changeEventRunSpeed(lua_State* L) {
  const std::string name = argName(L, 1);
  if (std::shared_ptr<MapMediator> hub = hubForEvent(L)) hub->changeEventRunSpeed(argInt(L, 2), name);
  return answerNothing(L);
}

int changeEventJumpPower(lua_State* L) {
  const std::string name = argName(L, 1);
  if (std::shared_ptr<MapMediator> hub = hubForEvent(L)) hub->changeEventJumpPower(argInt(L, 2), name);
  return answerNothing(L);
}

int changeLayer(lua_State* L) {
  const std::string name = argName(L, 1);
  if (std::shared_ptr<MapMediator> hub = hubForEvent(L)) hub->changeLayer(name, argInt(L, 2));
  return answerNothing(L);
}

int stopMotion(lua_State* L) {
  const std::string name = argName(L, 1);
  if (std::shared_ptr<MapMediator> hub = hubForEvent(L))
    if (std::shared_ptr<Chara> chara = hub->getChara(false, name)) chara->endMotion();
  return answerNothing(L);
}

// direction([name]): the character and the heroine face each other; without
// a name the character is the event's owner.
int direction(lua_State* L) {
  std::string name = argName(L, 1);
  std::shared_ptr<Event> event = Event::find(L);
  if (!event) return answerNothing(L);
  std::shared_ptr<EventOwner> owner = event->owner.lock();
  std::shared_ptr<MapMediator> hub = EventGame::current().getMapMediator();
  if (!owner || !hub) return answerNothing(L);
  if (name.empty()) name = owner->getOwnerName();
  std::shared_ptr<Chara> chara = hub->getChara(false, name);
  std::shared_ptr<Player> player = hub->getPlayer();
  if (!chara) return answerNothing(L);
  const bool charaRight = player && chara->physics().pos.x > player->physics().pos.x;
  chara->motion().face(charaRight);
  if (player && player != chara) player->motion().face(!charaRight);
  return answerNothing(L);
}

int getPos(lua_State* L) {
  const std::string name = argName(L, 1);
  std::shared_ptr<MapMediator> hub = EventGame::current().getMapMediator();
  std::shared_ptr<Chara> chara = hub ? hub->getChara(false, name) : nullptr;
  const Coordinates at = chara ? chara->physics().pos : Coordinates(kNowhere, kNowhere);
  lua_settop(L, 0);
  lua_pushnumber(L, at.x);
  lua_pushnumber(L, at.y);
  return 2;
}

int friendize(lua_State* L) {
  const std::string name = argName(L, 1);
  Event::find(L);
  if (std::shared_ptr<MapMediator> hub = EventGame::current().getMapMediator()) hub->friendize(name);
  return answerNothing(L);
}

int deleteFriend(lua_State* L) {
  const std::string name = argName(L, 1);
  if (std::shared_ptr<MapMediator> hub = hubForEvent(L)) hub->deleteFriend(name);
  return answerNothing(L);
}

// summonEnemy(id, name, x, y, snap): kept inside the map, any fall allowed;
// the enemy joins the event's cluster.
int summonEnemy(lua_State* L) {
  const int summonId = argInt(L, 1);
  const std::string name = argName(L, 2);
  const int x = argInt(L, 3), y = argInt(L, 4);
  const bool snap = argFlag(L, 5);
  std::shared_ptr<Event> event = Event::find(L);
  if (!event) return answerNothing(L);
  event->fileSummoned(summonId, createEnemyAt(EventGame::current().getMapMediator(), name, x, y, snap, true,
                                              2147483647.0, event->getClusterIndex()));
  return answerNothing(L);
}

int checkAlive(lua_State* L) {
  const int summonId = argInt(L, 1);
  std::shared_ptr<Event> event = Event::find(L);
  if (!event) return answer(L, 0);
  auto it = event->summonedEnemies.find(summonId);
  if (it == event->summonedEnemies.end()) return answer(L, 0);
  if (it->second.expired()) {
    event->summonedEnemies.erase(it);
    return answer(L, 0);
  }
  return answer(L, 1);
}

int deleteAllEnemies(lua_State* L) {
  if (std::shared_ptr<MapMediator> hub = EventGame::current().getMapMediator()) hub->deleteAllEnemies();
  return answerNothing(L);
}

// The camera needs nothing of the event: it acts after the miss line too.
int setCamera(lua_State* L) {
  Event::find(L);
  Camera& camera = *Camera::getInstance();
  const Coordinates target = camera.getFollowTarget();
  camera.setPosition(target.x, target.y);
  return answerNothing(L);
}

int startCamera(lua_State* L) {
  Event::find(L);
  Camera::getInstance()->enableFollow();
  return answerNothing(L);
}

int stopCamera(lua_State* L) {
  Event::find(L);
  Camera::getInstance()->disableFollow();
  return answerNothing(L);
}

// moveMap(mapName, x, y, snap[, toField[, skipDarkening]]): only recorded
// here; the game applies it at its next field or event step.
int moveMap(lua_State* L) {
  const MapEntryInfo entry{.mapName = argName(L, 1),
                           .x = argInt(L, 2),
                           .y = argInt(L, 3),
                           .downFlag = argFlag(L, 4),
                           .toField = argCount(L) >= 5 && argFlag(L, 5),
                           .noDarken = argCount(L) >= 6 && argFlag(L, 6)};
  if (Event::find(L)) EventGame::current().requestMapChange(entry);
  return answerNothing(L);
}

// setMapMessage(ignored, key, value)
int setMapMessage(lua_State* L) {
  if (std::shared_ptr<MapMediator> hub = EventGame::current().getMapMediator())
    hub->setMapMessage(argString(L, 2), argInt(L, 3));
  return answerNothing(L);
}

// getMapMessage(ignored, key): -1 when unwritten or without a map.
int getMapMessage(lua_State* L) {
  std::shared_ptr<MapMediator> hub = EventGame::current().getMapMediator();
  return answer(L, hub ? hub->getMapMessage(argString(L, 2)) : -1);
}

}  // namespace
