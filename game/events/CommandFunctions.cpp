// Event script functions: the timed commands (waits, fades, camera, zoom,
// sounds, effects, enemies) and the hand-overs to the shop and composing
// screens.
#include "game/events/EventScript.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/world/actors/CharaObject.h"
#include "game/world/actors/Enemy.h"
#include "core/ScriptBudget.h"
#include "core/ScriptArguments.h"
#include "game/events/CharaContent.h"
#include "game/events/Event.h"
#include "game/events/EventContent.h"
#include "core/Strings.h"
#include "data/SolidDataFacade.h"
#include "data/records/ItemRecords.h"
#include "game/events/EventGame.h"
#include "game/world/map/MapMediator.h"
#include "platform/Log.h"

namespace {

int C_wait(lua_State* L);
int C_black(lua_State* L);
int C_unblack(lua_State* L);
int C_cameraMove(lua_State* L);
int C_zoom(lua_State* L);
int C_playSE(lua_State* L);
int C_fadeoutBGM(lua_State* L);
int C_changeBGMVolume(lua_State* L);
int C_waitEffect(lua_State* L);
int C_fadeoutEnemy(lua_State* L);
int C_motion(lua_State* L);
int C_inputKey(lua_State* L);
int C_shop(lua_State* L);
int C_compose(lua_State* L);

// A screen's title is laid out large with the screen's pictures: measured,
// about four times a shown text's cost a KiB.
constexpr HostCost kScreenCost{.perKiB = 4 * kHostUnitsPerKiBShown};

constexpr LuaFunction kCommandFunctions[] = {
    {"C_wait", C_wait},
    {"C_black", C_black},
    {"C_unblack", C_unblack},
    {"C_cameraMove", C_cameraMove},
    {"C_zoom", C_zoom},
    {"C_playSE", C_playSE},
    {"C_fadeoutBGM", C_fadeoutBGM},
    {"C_changeBGMVolume", C_changeBGMVolume},
    {"C_waitEffect", C_waitEffect},
    {"C_fadeoutEnemy", C_fadeoutEnemy},
    {"C_motion", C_motion},
    {"C_inputKey", C_inputKey},
    {"C_shop", C_shop, kScreenCost},
    {"C_compose", C_compose, kScreenCost},
};

}  // namespace

constinit const ScriptModule eventCommandFunctions{"commands", kCommandFunctions};

namespace {

using eventscript::noWaitForm;

constexpr int kDefaultBlackLayer = 10000;

// Queues the command on the calling event; nothing without one.
template <class Command, class... Args>
int queue(lua_State* L, bool noWait, Args&&... args) {
  if (std::shared_ptr<Event> event = Event::find(L))
    event->queue(std::make_shared<Command>(std::forward<Args>(args)...), noWait);
  return answerNothing(L);
}

// C_wait(frames): always waits.
int C_wait(lua_State* L) { return queue<WaitContent>(L, false, argInt(L, 1)); }

// C_black(frames[, layer[, extra]])
int C_black(lua_State* L) {
  const int layer = argCount(L) >= 2 ? argInt(L, 2) : kDefaultBlackLayer;
  return queue<BlackContent>(L, argCount(L) == 3, argInt(L, 1), layer);
}

// C_unblack(frames[, extra])
int C_unblack(lua_State* L) { return queue<UnblackContent>(L, noWaitForm(L, 1), argInt(L, 1)); }

// C_cameraMove(frames, x, y[, extra])
int C_cameraMove(lua_State* L) {
  return queue<CameraMoveContent>(L, noWaitForm(L, 3), argInt(L, 1), argInt(L, 2), argInt(L, 3));
}

// C_zoom(frames, zoom[, extra]); the zoom is not truncated.
int C_zoom(lua_State* L) { return queue<ZoomContent>(L, noWaitForm(L, 2), argInt(L, 1), argFactor(L, 2)); }

// C_playSE(name[, extra])
int C_playSE(lua_State* L) { return queue<PlaySEContent>(L, noWaitForm(L, 1), argName(L, 1)); }

// C_fadeoutBGM([extra])
int C_fadeoutBGM(lua_State* L) { return queue<FadeOutBGMContent>(L, noWaitForm(L, 0)); }

// C_changeBGMVolume(volume, frames[, extra])
int C_changeBGMVolume(lua_State* L) {
  return queue<ChangeBGMVolumeContent>(L, noWaitForm(L, 2), argInt(L, 1), argInt(L, 2));
}

// C_waitEffect(number): always waits, and only for an effect the event has.
int C_waitEffect(lua_State* L) {
  const int number = argInt(L, 1);
  std::shared_ptr<Event> event = Event::find(L);
  if (!event) return answerNothing(L);
  auto it = event->effects.find(number);
  if (it != event->effects.end() && it->second)
    event->queue(std::make_shared<WaitEffectContent>(number, it->second), false);
  return answerNothing(L);
}

// C_fadeoutEnemy(number[, extra]): only an enemy the event summoned and
// that still lives.
int C_fadeoutEnemy(lua_State* L) {
  const int number = argInt(L, 1);
  const bool noWait = noWaitForm(L, 1);
  std::shared_ptr<Event> event = Event::find(L);
  if (!event) return answerNothing(L);
  auto it = event->summonedEnemies.find(number);
  if (it == event->summonedEnemies.end()) return answerNothing(L);
  if (std::shared_ptr<Enemy> enemy = it->second.lock())
    event->queue(std::make_shared<FadeOutEnemyContent>(number, enemy), noWait);
  return answerNothing(L);
}

// C_motion(name, motion, loop[, extra]): only for a character on the map.
int C_motion(lua_State* L) {
  const std::string name = argName(L, 1), motion = argName(L, 2);
  const bool loop = argFlag(L, 3);
  const bool noWait = noWaitForm(L, 3);
  std::shared_ptr<Event> event = Event::find(L);
  std::shared_ptr<MapMediator> hub = EventGame::current().getMapMediator();
  if (!event || !hub) return answerNothing(L);
  if (auto chara = std::dynamic_pointer_cast<CharaObject>(hub->getChara(false, name)))
    event->queue(std::make_shared<MotionContent>(chara, motion, loop), noWait);
  return answerNothing(L);
}

// C_inputKey(name, key, frames[, extra])
int C_inputKey(lua_State* L) {
  return queue<KeyInputContent>(L, noWaitForm(L, 3), argName(L, 1), argInt(L, 2), argInt(L, 3));
}

// The highest positive whole-number key of the table at `index`; 0 when it
// has none.
long long highestIndex(lua_State* L, int index) {
  long long highest = 0;
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    lua_pop(L, 1);
    if (lua_type(L, -1) == LUA_TNUMBER) {
      const lua_Number key = lua_tonumber(L, -1);
      if (key >= 1 && key <= 9.0e15 && key == std::floor(key) && key > static_cast<lua_Number>(highest))
        highest = static_cast<long long>(key);
    }
  }
  return highest;
}

// The price that stands for the item's own.
constexpr int kDefaultPrice = -111;

// C_shop(shop name, number of goods, {name, price, kind, ...}): always
// waits. Goods the item table does not know are left out.
int C_shop(lua_State* L) {
  spendScriptBudget(kHostHeavyCallCost);
  const std::string shopName = argString(L, 1);
  const int count = argInt(L, 2);
  const int table = lua_gettop(L);
  std::shared_ptr<Event> event = Event::find(L);
  // Refused before the screen is built.
  if (!event || !event->hasRoomToQueue()) return answerNothing(L);
  std::vector<ShopGood> goods;
  if (table >= 1 && lua_istable(L, table)) {
    // A count past the list's end reads no further than its last entry
    // (a huge count would read and report nothing, billions of times).
    // (and no further than its count of entries, for a sparse list).
    long long entries = 0;
    for (lua_pushnil(L); lua_next(L, table) != 0; lua_pop(L, 1)) ++entries;
    const long long goodsInTable = std::min((highestIndex(L, table) + 2) / 3, entries);
    for (int i = 0; i < count && i < goodsInTable; ++i) {
      const std::string name = scriptName(tableString(L, table, 3 * i + 1));
      int price = tableInt(L, table, 3 * i + 2);
      const int kind = tableInt(L, table, 3 * i + 3);
      const ItemData* record = SolidDataFacade::getInstance()->getItemData(false, name);
      if (!record) {
        logLine(name + "というアイテムは存在しないので無視します");
        continue;
      }
      if (price == kDefaultPrice) price = record->price;
      goods.push_back({kind, name, price});
    }
  }
  std::shared_ptr<CommandScreen> shop;
  if (commandScreens().shop) shop = commandScreens().shop(eventscript::shownText(L, shopName), std::move(goods));
  event->queue(std::make_shared<ShopContent>(std::move(shop)), false);
  return answerNothing(L);
}

// C_compose(text): always waits.
int C_compose(lua_State* L) {
  spendScriptBudget(kHostHeavyCallCost);
  const std::string text = argString(L, 1);
  std::shared_ptr<Event> event = Event::find(L);
  // Refused before the screen is built.
  if (!event || !event->hasRoomToQueue()) return answerNothing(L);
  std::shared_ptr<CommandScreen> screen;
  if (commandScreens().compose) screen = commandScreens().compose(eventscript::shownText(L, text));
  event->queue(std::make_shared<ComposeContent>(std::move(screen), event), false);
  return answerNothing(L);
}

}  // namespace
