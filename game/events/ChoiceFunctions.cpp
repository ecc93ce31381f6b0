// Event script functions: choices, system messages and notes.
#include "game/events/EventScript.h"

#include <map>

#include "services/audio/SoundControler.h"
#include "core/ScriptArguments.h"
#include "core/ScriptBudget.h"
#include "core/Strings.h"
#include "platform/Log.h"
#include "data/SaveDataManager.h"
#include "game/events/ChoiceContent.h"
#include "game/events/Event.h"
#include "game/world/balloons/NoteBalloon.h"
#include "game/world/balloons/SelectBalloon.h"
#include "game/world/balloons/SystemBalloon.h"
#include "game/events/EventGame.h"

namespace {

int C_noteBalloon(lua_State* L);
int C_select(lua_State* L);
int C_closeSelect(lua_State* L);
int C_systemMessage(lua_State* L);
int C_closeSystemMessage(lua_State* L);
int getSelectInfo(lua_State* L);
int cancel(lua_State* L);

// Texts laid out and drawn cost by their size (a choice's, read from its
// table, C_select charges itself).
constexpr LuaFunction kChoiceFunctions[] = {
    {"C_noteBalloon", C_noteBalloon, kShownTextCost},
    {"C_select", C_select, kShownTextCost},
    {"C_closeSelect", C_closeSelect},
    {"C_systemMessage", C_systemMessage, kShownTextCost},
    {"C_closeSystemMessage", C_closeSystemMessage},
    {"getSelectInfo", getSelectInfo},
    {"cancel", cancel},
};

}  // namespace

constinit const ScriptModule eventChoiceFunctions{"choices", kChoiceFunctions};

// ---------------------------------------------------------------------------
// The commands

namespace {
int finishWithKeySound() {
  // Unowned, so that it sounds to its end.
  SoundControler::getInstance()->playSE("a_key", true, false, nullptr);
  return 1;
}
}  // namespace

int NoteBalloonContent::update() { return note.expired() ? 1 : 0; }

int SelectBalloonContent::update() {
  const std::shared_ptr<SelectBalloon> balloon = EventGame::current().getSelectBalloon(id);
  if (!balloon || balloon->lastResult == 1) return finishWithKeySound();
  return 0;
}

int CloseSelectBalloonContent::update() { return EventGame::current().closeSelectBalloon(id); }

int SystemMessageContent::update() {
  // Held: its step may close the game's entry.
  const std::shared_ptr<SystemBalloon> balloon = EventGame::current().getSystemBalloon(id);
  if (!balloon) return finishWithKeySound();
  const int result = balloon->updateState();
  return result == 1 ? finishWithKeySound() : result;
}

int CloseSystemMessageContent::update() { return EventGame::current().closeSystemBalloon(id); }

// ---------------------------------------------------------------------------
// The functions

namespace {

using eventscript::noWaitForm;
using eventscript::screenText;

// C_noteBalloon(text[, extra])
int C_noteBalloon(lua_State* L) {
  const std::wstring text = screenText(L, 1, "C_noteBalloon");
  const bool noWait = noWaitForm(L, 1);
  std::shared_ptr<Event> event = Event::find(L);
  if (!event || !event->hasRoomToQueue()) return answerNothing(L);
  event->queue(std::make_shared<NoteBalloonContent>(NoteBalloon::show(text)), noWait);
  return answerNothing(L);
}

// C_select(noWait, number, _, _, _, n, {key1, text1, key2, text2, ...}): the
// choices are listed by key; a repeated key keeps its first text. Only pairs
// the table holds are read, so a count larger than the table adds no empty
// choices.
int C_select(lua_State* L) {
  const bool noWait = argInt(L, 1) == 1;
  const int id = argInt(L, 2);
  const int count = argInt(L, 6);
  const int table = lua_gettop(L);
  // Refused before the choices are read when nothing more may be queued.
  std::shared_ptr<Event> event = Event::find(L);
  if (!event || !event->hasRoomToQueue()) return answerNothing(L);
  std::map<int, std::wstring> choices;
  if (argIsTable(L, table)) {
    int pairs = std::min(count, tableLength(L, table) / 2);
    if (pairs > static_cast<int>(EventGame::kMostChoices)) {
      logLine("choices: a choice balloon holds " + std::to_string(EventGame::kMostChoices) +
              " choices; the rest are not shown");
      pairs = static_cast<int>(EventGame::kMostChoices);
    }
    for (int i = 0; i < pairs; ++i) {
      std::string text = tableString(L, table, 2 * i + 2);
      // Laid out in the balloon: charged as a shown text (the reader
      // charged the default rate).
      spendScriptBudget(static_cast<long>(text.size()) * (kHostUnitsPerKiBShown - kHostUnitsPerKiB) / 1024);
      choices.emplace(tableInt(L, table, 2 * i + 1), eventscript::shownText(L, std::move(text)));
    }
  }
  EventGame::current().openSelectBalloon(id, choices);
  event->queue(std::make_shared<SelectBalloonContent>(id), noWait);
  return answerNothing(L);
}

// C_closeSelect(number[, wait]): waits only when given the second argument.
int C_closeSelect(lua_State* L) {
  const int id = argInt(L, 1);
  const bool noWait = argCount(L) < 2;
  std::shared_ptr<Event> event = Event::find(L);
  if (!event) return answerNothing(L);
  event->queue(std::make_shared<CloseSelectBalloonContent>(id), noWait);
  return answerNothing(L);
}

// C_systemMessage(number, x, y, _, text, wait, instant[, extra])
int C_systemMessage(lua_State* L) {
  const int id = argInt(L, 1), x = argMeasureInt(L, 2), y = argMeasureInt(L, 3);
  const std::wstring text = screenText(L, 5, "C_systemMessage");
  const bool wait = argFlag(L, 6), instant = argFlag(L, 7);
  const bool noWait = noWaitForm(L, 7);
  std::shared_ptr<Event> event = Event::find(L);
  if (!event || !event->hasRoomToQueue()) return answerNothing(L);
  const int speed = instant ? 0 : SaveDataManager::getConfigData().messageSpeed;
  EventGame::current().showSystemBalloon(id, x, y, speed, -1, text, wait);
  event->queue(std::make_shared<SystemMessageContent>(id), noWait);
  return answerNothing(L);
}

// C_closeSystemMessage(number[, extra])
int C_closeSystemMessage(lua_State* L) {
  const int id = argInt(L, 1);
  const bool noWait = noWaitForm(L, 1);
  std::shared_ptr<Event> event = Event::find(L);
  if (!event) return answerNothing(L);
  event->queue(std::make_shared<CloseSystemMessageContent>(id), noWait);
  return answerNothing(L);
}

// getSelectInfo(number, kind): CURSOR (1) the choice under the cursor (-1
// for none); CLICK (2) that choice once decided, CANCELLED or NOT_CLICKED
// before; 0 for another kind or no such balloon. Needs no event.
int getSelectInfo(lua_State* L) {
  const int id = argInt(L, 1);
  const int kind = argInt(L, 2);
  std::shared_ptr<SelectBalloon> balloon = EventGame::current().getSelectBalloon(id);
  int result = 0;
  if (balloon && kind == 1) result = balloon->getCursorIndex();
  if (balloon && kind == 2) result = balloon->getResult();
  lua_settop(L, 0);
  return answer(L, result);
}

// cancel(number): the choice counts as not decided again (a balloon already
// closing goes on closing). Without a live event it says so and still does.
int cancel(lua_State* L) {
  const int id = argInt(L, 1);
  Event::find(L);
  if (std::shared_ptr<SelectBalloon> balloon = EventGame::current().getSelectBalloon(id)) balloon->decided = false;
  return answerNothing(L);
}

}  // namespace
