// What event scripts see: the modules of the event host, one file per group
// of functions, and the helpers their functions share.
//
// A C_ function queues a command on its event and, unless called with exactly
// one argument more than its own (the no-wait form), the script's body waits
// for it. No host function yields: the script yields itself after queuing.
#pragma once

#include <memory>
#include <string>

#include "core/ScriptModule.h"

class Event;
class EventContent;
class Play;
class PlayInProgress;

// Screen texts, the dream text and talk balloons.
extern const ScriptModule eventTalkFunctions;
// Waits, fades, camera moves and zoom, sounds, effects, enemies, motions,
// scripted keys, the shop and composing.
extern const ScriptModule eventCommandFunctions;
// Grounds, named characters, companions, summoned enemies, the camera, the
// map change and the map's message board, acting at once.
extern const ScriptModule eventFieldFunctions;
// Effects, music and sound, the movie, sampling, the sword and HUD in
// scenes, the mouse, fast-forwarding and further events, acting at once.
extern const ScriptModule eventShowFunctions;
// Items, money, healing, tension and skills.
extern const ScriptModule eventItemFunctions;
// The save slots.
extern const ScriptModule eventSaveFunctions;
// get(): what the scripts read of the game.
extern const ScriptModule eventQueryFunctions;
// The game state.
extern const ScriptModule eventStateFunctions;
// Choices, system messages and notes.
extern const ScriptModule eventChoiceFunctions;
// Preloading (the only function of the load() pass).
extern const ScriptModule eventLoadFunctions;
// The numbers the scripts pass the functions.
extern const ScriptModule eventConstants;

// Everything an event script's cause() and body see.
extern const ScriptModuleList eventScriptModules;
// What its load() sees.
extern const ScriptModuleList eventLoadModules;

namespace eventscript {
// The argument count of the no-wait form of a function of `normalArgs`.
bool noWaitForm(lua_State* L, int normalArgs);
// A text argument for the screen: a missing or non-text argument reads as
// "" with one diagnostic line naming the function. Read as shownText.
std::wstring screenText(lua_State* L, int index, const char* function);
// A text the calling event shows, cut at Event::kLongestText bytes (said
// once for the event); "" without a live event, which shows nothing.
std::wstring shownText(lua_State* L, std::string text);
// "[イベントスクリプトエラー @ " + event name + "] " + message.
void reportScriptError(const Event& event, const std::string& message);
// Hands the interpreter the game's seat of the play in progress (an event
// hands its own the seat it was handed): the item, save and query
// functions act on its play, with or without a live event.
void handPlays(lua_State* L, PlayInProgress& plays);
// The play of the seat the interpreter was handed. Throws
// PlayInProgress::NoPlay (a script error at the calling line) when it was
// handed none or no play has begun.
Play& play(lua_State* L);
}  // namespace eventscript
