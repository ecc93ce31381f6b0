// Event script functions: the game state.
#include "game/events/EventScript.h"

#include "game/events/Event.h"
#include "game/events/EventGame.h"

namespace {

int changeGameState(lua_State* L);

constexpr LuaFunction kStateFunctions[] = {
    {"changeGameState", changeGameState},
};

}  // namespace

constinit const ScriptModule eventStateFunctions{"state", kStateFunctions};

namespace {

// The scripts' numbers of the states (EVENT_SUB 1, EVENT_MAIN 2, FIELD 3,
// HOME_MENU 4) are not the game's own.
constexpr int kScriptEventSub = 1, kScriptEventMain = 2, kScriptField = 3, kScriptHomeMenu = 4;

// changeGameState(state): into an event state the calling event becomes the
// one the state runs.
int changeGameState(lua_State* L) {
  const int state = argInt(L, 1);
  std::shared_ptr<Event> event = Event::find(L);
  if (!event) return answerNothing(L);
  switch (state) {
    case kScriptEventSub:
      EventGame::current().changeState(EventGame::EVENT_SUB);
      EventGame::current().setMainEvent(event);
      break;
    case kScriptEventMain:
      EventGame::current().changeState(EventGame::EVENT_MAIN);
      EventGame::current().setMainEvent(event);
      break;
    case kScriptField:
      EventGame::current().changeState(EventGame::FIELD);
      break;
    case kScriptHomeMenu:
      EventGame::current().changeState(EventGame::STARTUP);
      break;
    default:
      eventscript::reportScriptError(*event, "changeGameState()でFIELD,EVENT,HOME_MENU以外の引数が使われました");
      break;
  }
  return answerNothing(L);
}

}  // namespace
