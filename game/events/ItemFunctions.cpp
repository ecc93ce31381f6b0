// Event script functions: items, money, healing, tension, skills and the
// sword buffer of composing. They act at once, inside the call.
#include "game/events/EventScript.h"

#include <memory>
#include <string>

#include "game/world/actors/Player.h"
#include "core/ScriptArguments.h"
#include "core/Strings.h"
#include "data/SaveDataManager.h"
#include "data/records/ItemRecords.h"
#include "game/events/Event.h"
#include "game/events/EventGame.h"
#include "services/graphics/Logger.h"
#include "game/world/map/MapMediator.h"
#include "game/models/Play.h"

namespace {

int gainItem(lua_State* L);
int loseItem(lua_State* L);
int getItemNum(lua_State* L);
int addMoney(lua_State* L);
int recover(lua_State* L);
int setTEN(lua_State* L);
int masterSkill(lua_State* L);
int setSkill(lua_State* L);
int gainAndEquipSword(lua_State* L);
int bufferSword(lua_State* L);
int powerUpSword(lua_State* L);
int composeEquips(lua_State* L);
int getComposedIndex(lua_State* L);
int getEquipName(lua_State* L);
int gainAndEquipBufferedSword(lua_State* L);

constexpr LuaFunction kItemFunctions[] = {
    {"gainItem", gainItem, kShownTextCost}, {"loseItem", loseItem, kShownTextCost}, {"getItemNum", getItemNum},
    {"addMoney", addMoney},     {"recover", recover},         {"setTEN", setTEN},
    {"masterSkill", masterSkill}, {"setSkill", setSkill},
    {"gainAndEquipSword", gainAndEquipSword, kShownTextCost},
    {"bufferSword", bufferSword},
    {"powerUpSword", powerUpSword},
    {"composeEquips", composeEquips},
    {"getComposedIndex", getComposedIndex},
    {"getEquipName", getEquipName},
    {"gainAndEquipBufferedSword", gainAndEquipBufferedSword},
};

}  // namespace

constinit const ScriptModule eventItemFunctions{"items", kItemFunctions};

namespace {

// Kinds a script may count: swords, accessories, stars, ordinary and
// important items. Clothes have no list of their own and consumables are
// never held.
bool listedKind(int kind) { return kind >= ITEM_SWORD && kind <= ITEM_IMP && kind != ITEM_CLOTH; }

std::shared_ptr<Player> livePlayer() {
  std::shared_ptr<MapMediator> hub = EventGame::current().getMapMediator();
  return hub ? hub->getPlayer() : nullptr;
}

// gainItem(name, kind, count): the item page logs the gain; its lines say
// where the script asked.
int gainItem(lua_State* L) {
  const std::string name = argName(L, 1);
  eventscript::play(L).inventory().gainItem(name, argInt(L, 2), argInt(L, 3), scriptPlace(L));
  return answerNothing(L);
}

// loseItem(name, kind, count): the item page logs the loss.
int loseItem(lua_State* L) {
  const std::string name = argName(L, 1);
  eventscript::play(L).inventory().loseItem(name, argInt(L, 2), argInt(L, 3));
  return answerNothing(L);
}

// getItemNum(name, kind): how many are held; 0 for kinds without a list.
int getItemNum(lua_State* L) {
  const std::string name = argName(L, 1);
  const int kind = argInt(L, 2);
  return answer(L, listedKind(kind) ? eventscript::play(L).inventory().getItemCount(name, kind) : 0);
}

// addMoney(n): negative to pay.
int addMoney(lua_State* L) {
  SaveDataManager::addMoney(argInt(L, 1));
  return answerNothing(L);
}

// recover(amount, mode): mode 0 heals as eating does (number, sound,
// effect); any other mode changes the hit points quietly.
int recover(lua_State* L) {
  const int amount = argInt(L, 1), mode = argInt(L, 2);
  if (std::shared_ptr<Player> player = livePlayer()) {
    if (mode == 0)
      player->recover(amount);
    else
      player->changeHP(amount, false, false);
  }
  return answerNothing(L);
}

// setTEN(n): clamped by the heroine.
int setTEN(lua_State* L) {
  const int tension = argInt(L, 1);
  if (std::shared_ptr<Player> player = livePlayer()) player->setTension(tension);
  return answerNothing(L);
}

// masterSkill(name) and setSkill(name, button) want a live event although
// they use none of its data: a script whose event is gone changes nothing.
int masterSkill(lua_State* L) {
  const std::string name = argName(L, 1);
  if (Event::find(L)) eventscript::play(L).skills().masterSkill(name);
  return answerNothing(L);
}

int setSkill(lua_State* L) {
  const std::string name = argName(L, 1);
  const int button = argInt(L, 2);
  if (Event::find(L)) eventscript::play(L).skills().setSkill(name, button);
  return answerNothing(L);
}

// gainAndEquipSword(name): a new sword joins and is equipped.
int gainAndEquipSword(lua_State* L) {
  eventscript::play(L).inventory().gainAndEquipSword(argName(L, 1));
  return answerNothing(L);
}

// bufferSword(): the number the equipped sword was parked under; -1 when
// none is equipped.
int bufferSword(lua_State* L) {
  std::shared_ptr<Event> event = Event::find(L);
  if (!event) return answer(L, -1);
  return answer(L, event->bufferSword(false, eventscript::play(L).equipment().sword()));
}

// powerUpSword(number, n): the plus value stops at the sword's maximum on
// the way up and has no floor on the way down.
int powerUpSword(lua_State* L) {
  const int number = argInt(L, 1), n = argInt(L, 2);
  std::shared_ptr<Event> event = Event::find(L);
  if (!event) return answerNothing(L);
  if (std::shared_ptr<EquipItem> sword = event->bufferedSword(number)) sword->addPlus(n);
  return answerNothing(L);
}

// composeEquips(target, material)
int composeEquips(lua_State* L) {
  const int target = argInt(L, 1), material = argInt(L, 2);
  if (std::shared_ptr<Event> event = Event::find(L)) event->composeEquips(target, material);
  return answerNothing(L);
}

// getComposedIndex(): the sword chosen on the compose screen; -1 for none.
int getComposedIndex(lua_State* L) {
  std::shared_ptr<Event> event = Event::find(L);
  return answer(L, event ? event->composeChoice : -1);
}

// getEquipName(number): "null" when the number is not filed.
int getEquipName(lua_State* L) {
  const int number = argInt(L, 1);
  std::shared_ptr<Event> event = Event::find(L);
  return answer(L, event ? event->getEquipName(number) : std::string("null"));
}

// gainAndEquipBufferedSword(number): the sword stays in the buffer as well.
int gainAndEquipBufferedSword(lua_State* L) {
  const int number = argInt(L, 1);
  if (std::shared_ptr<Event> event = Event::find(L)) event->gainAndEquipBufferedSword(number);
  return answerNothing(L);
}

}  // namespace
