// Event script functions: the game state.
#include "events/EventScript.h"

#include "events/Event.h"
#include "game/GameMain.h"

namespace {

int changeGameState(lua_State* L);

constexpr LuaFunction kFunctions[] = {
    {"changeGameState", changeGameState},
};

}  // namespace

constinit const ScriptModule eventStateFunctions{"state", kFunctions};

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
      gameMain.changeState(GameMain::EVENT_SUB);
      gameMain.setMainEvent(event);
      break;
    case kScriptEventMain:
      gameMain.changeState(GameMain::EVENT_MAIN);
      gameMain.setMainEvent(event);
      break;
    case kScriptField:
      gameMain.changeState(GameMain::FIELD);
      break;
    case kScriptHomeMenu:
      gameMain.changeState(GameMain::STARTUP);
      break;
    default:
      eventscript::reportScriptError(*event, "changeGameState()でFIELD,EVENT,HOME_MENU以外の引数が使われました");
      break;
  }
  return answerNothing(L);
}

}  // namespace
