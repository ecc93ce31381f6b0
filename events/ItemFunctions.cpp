// Event script functions: items, money, healing, tension and skills. They act
// at once, inside the call.
#include "events/EventScript.h"

#include <memory>
#include <string>

#include "actors/Player.h"
#include "core/Strings.h"
#include "data/SaveDataManager.h"
#include "data/records/ItemRecords.h"
#include "events/Event.h"
#include "game/GameMain.h"
#include "graphics/Logger.h"
#include "itemmenu/ItemTab.h"
#include "map/MapMediator.h"
#include "menu/SkillTab.h"

namespace {

int gainItem(lua_State* L);
int loseItem(lua_State* L);
int getItemNum(lua_State* L);
int addMoney(lua_State* L);
int recover(lua_State* L);
int setTEN(lua_State* L);
int masterSkill(lua_State* L);
int setSkill(lua_State* L);

constexpr LuaFunction kFunctions[] = {
    {"gainItem", gainItem},     {"loseItem", loseItem},       {"getItemNum", getItemNum},
    {"addMoney", addMoney},     {"recover", recover},         {"setTEN", setTEN},
    {"masterSkill", masterSkill}, {"setSkill", setSkill},
};

}  // namespace

constinit const ScriptModule eventItemFunctions{"items", kFunctions};

namespace {

constexpr int kLogColor = 0xFFFFFF;

// Kinds a script may hand and take: swords, accessories, stars, ordinary and
// important items. Clothes have no list of their own and consumables are
// eaten, not held by scripts.
bool listedKind(int kind) { return kind >= ITEM_SWORD && kind <= ITEM_IMP && kind != ITEM_CLOTH; }

std::shared_ptr<Player> livePlayer() {
  std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
  return hub ? hub->getPlayer() : nullptr;
}

// name + "　を" + what for one item, name + "　を" + count + "個" + what for more.
void logCount(const std::string& name, int count, const std::string& what) {
  const std::string line = count == 1 ? name + "　を" + what : name + "　を" + std::to_string(count) + "個" + what;
  Logger::getInstance()->addLine(toWideString(line), kLogColor);
}

// gainItem(name, kind, count)
int gainItem(lua_State* L) {
  const std::string name = argString(L, 1);
  const int kind = argInt(L, 2), count = argInt(L, 3);
  if (listedKind(kind) && count > 0) {
    ItemTab::getInstance()->gainItem(name, kind, count);
    logCount(name, count, "手に入れた！");
  }
  return answerNothing(L);
}

// loseItem(name, kind, count)
int loseItem(lua_State* L) {
  const std::string name = argString(L, 1);
  const int kind = argInt(L, 2), count = argInt(L, 3);
  if (listedKind(kind) && count > 0) {
    ItemTab::getInstance()->loseItem(name, kind, count);
    logCount(name, count, "なくした");
  }
  return answerNothing(L);
}

// getItemNum(name, kind): how many are held; 0 for kinds without a list.
int getItemNum(lua_State* L) {
  const std::string name = argString(L, 1);
  const int kind = argInt(L, 2);
  return answer(L, listedKind(kind) ? ItemTab::getInstance()->getItemCount(name, kind) : 0);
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
  const std::string name = argString(L, 1);
  if (Event::find(L)) SkillTab::getInstance()->masterSkill(name);
  return answerNothing(L);
}

int setSkill(lua_State* L) {
  const std::string name = argString(L, 1);
  const int button = argInt(L, 2);
  if (Event::find(L)) SkillTab::getInstance()->setSkill(name, button);
  return answerNothing(L);
}

}  // namespace
