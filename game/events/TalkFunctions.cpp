// Event script functions: screen texts, the dream text and talk balloons.
#include "game/events/EventScript.h"

#include "game/world/actors/Chara.h"
#include "core/ScriptArguments.h"
#include "game/events/Event.h"
#include "game/world/map/EventOwner.h"
#include "game/events/TextContent.h"
#include "game/events/EventGame.h"
#include "game/world/map/MapMediator.h"

namespace {

int C_text(lua_State* L);
int deleteText(lua_State* L);
int C_dreamSpeech(lua_State* L);
int C_closeDream(lua_State* L);
int C_mainSpeech(lua_State* L);
int C_subSpeech(lua_State* L);
int C_closeTalkBalloon(lua_State* L);

constexpr LuaFunction kTalkFunctions[] = {
    {"C_text", C_text, kShownTextCost},
    {"deleteText", deleteText},
    {"C_dreamSpeech", C_dreamSpeech, kShownTextCost},
    {"C_closeDream", C_closeDream},
    {"C_mainSpeech", C_mainSpeech, kShownTextCost},
    {"C_subSpeech", C_subSpeech, kShownTextCost},
    {"C_closeTalkBalloon", C_closeTalkBalloon},
};

}  // namespace

constinit const ScriptModule eventTalkFunctions{"talk", kTalkFunctions};

namespace {

using eventscript::noWaitForm;
using eventscript::screenText;

// Ends the live text under the number, if any (it goes at its next step).
void finishText(Event& event, int number) {
  auto it = event.texts.find(number);
  if (it == event.texts.end()) return;
  if (std::shared_ptr<TextContent> text = it->second.lock()) text->finish = true;
}

// C_text(number, font, x, y, layer, instant, text[, extra])
int C_text(lua_State* L) {
  const int number = argInt(L, 1);
  const std::string font = argName(L, 2);
  const int x = argMeasureInt(L, 3), y = argMeasureInt(L, 4), layer = argInt(L, 5);
  const bool instant = argFlag(L, 6);
  const std::wstring text = screenText(L, 7, "C_text");
  const bool noWait = noWaitForm(L, 7);
  std::shared_ptr<Event> event = Event::find(L);
  if (!event || !event->hasRoomToQueue(argBytes(L, 7))) return answerNothing(L);
  finishText(*event, number);
  auto command = std::make_shared<TextContent>(number, font, x, y, layer, instant, text);
  if (event->queue(command, noWait)) event->fileText(number, command);
  return answerNothing(L);
}

// deleteText(number)
int deleteText(lua_State* L) {
  const int number = argInt(L, 1);
  std::shared_ptr<Event> event = Event::find(L);
  if (!event || !event->hasRoomToQueue()) return answerNothing(L);
  finishText(*event, number);
  event->texts.erase(number);
  return answerNothing(L);
}

// C_dreamSpeech(speaker, text, wait[, extra]); the speaker is not shown.
int C_dreamSpeech(lua_State* L) {
  const std::wstring text = screenText(L, 2, "C_dreamSpeech");
  const bool wait = argFlag(L, 3);
  const bool noWait = noWaitForm(L, 3);
  std::shared_ptr<Event> event = Event::find(L);
  if (!event || !event->hasRoomToQueue()) return answerNothing(L);
  event->queue(std::make_shared<DreamContent>(wait, text), noWait);
  return answerNothing(L);
}

// C_closeDream([extra])
int C_closeDream(lua_State* L) {
  const bool noWait = noWaitForm(L, 0);
  std::shared_ptr<Event> event = Event::find(L);
  if (!event) return answerNothing(L);
  event->queue(std::make_shared<CloseDreamContent>(), noWait);
  return answerNothing(L);
}

// The speech of C_mainSpeech and C_subSpeech: (name, text[, extra]).
int speech(lua_State* L, bool main, const char* function) {
  const std::string name = argName(L, 1);
  const std::wstring text = screenText(L, 2, function);
  const bool noWait = noWaitForm(L, 2);
  std::shared_ptr<Event> event = Event::find(L);
  if (!event || !event->hasRoomToQueue()) return answerNothing(L);
  std::shared_ptr<MapMediator> hub = EventGame::current().getMapMediator();
  std::shared_ptr<EventOwner> speaker =
      std::dynamic_pointer_cast<EventOwner>(hub ? hub->getChara(false, name) : nullptr);
  if (!speaker) {
    eventscript::reportScriptError(*event, name + "というキャラは今存在しません。");
    return answerNothing(L);
  }
  event->queue(std::make_shared<BalloonContent>(speaker, text, main), noWait);
  return answerNothing(L);
}

int C_mainSpeech(lua_State* L) { return speech(L, true, "C_mainSpeech"); }

int C_subSpeech(lua_State* L) { return speech(L, false, "C_subSpeech"); }

// C_closeTalkBalloon(name[, extra])
int C_closeTalkBalloon(lua_State* L) {
  const std::string name = argName(L, 1);
  const bool noWait = noWaitForm(L, 1);
  std::shared_ptr<Event> event = Event::find(L);
  if (!event) return answerNothing(L);
  event->queue(std::make_shared<CloseBalloonContent>(name), noWait);
  return answerNothing(L);
}

}  // namespace
