#include "game/events/EventScript.h"

#include "core/Strings.h"
#include "data/FlagFunctions.h"
#include "game/events/Event.h"
#include "game/models/PlayInProgress.h"
#include "platform/Log.h"

namespace {

constexpr const ScriptModule* kEventScriptModules[] = {
    &eventTalkFunctions, &eventCommandFunctions, &eventStateFunctions, &eventFieldFunctions, &eventShowFunctions,
    &eventLoadFunctions, &flagFunctions,         &eventConstants,
    &eventItemFunctions, &eventSaveFunctions, &eventQueryFunctions,
    &eventChoiceFunctions,
};

constexpr const ScriptModule* kEventLoadModules[] = {&eventLoadFunctions};

}  // namespace

constinit const ScriptModuleList eventScriptModules{kEventScriptModules};
constinit const ScriptModuleList eventLoadModules{kEventLoadModules};

namespace eventscript {

bool noWaitForm(lua_State* L, int normalArgs) { return argCount(L) == normalArgs + 1; }

std::wstring screenText(lua_State* L, int index, const char* function) {
  if (!lua_isstring(L, index)) {
    logLine(std::string(function) + "()の" + std::to_string(index) + "番目の引数が文字列ではありません。");
    return L"";
  }
  return shownText(L, argString(L, index));
}

std::wstring shownText(lua_State* L, std::string text) {
  std::shared_ptr<Event> event = Event::find(L, false);
  return event ? toWideString(event->shownText(std::move(text))) : std::wstring();
}

void reportScriptError(const Event& event, const std::string& message) {
  reportMistake("[イベントスクリプトエラー @ " + event.getScriptName() + "] " + message);
}

void handPlays(lua_State* L, PlayInProgress& plays) { ScriptContext<PlayInProgress>::set(L, &plays); }

Play& play(lua_State* L) {
  PlayInProgress* plays = ScriptContext<PlayInProgress>::get(L);
  if (!plays) throw PlayInProgress::NoPlay("this interpreter was handed no play");
  return plays->play();
}

}  // namespace eventscript
