#include "events/Event.h"

#include <lua.hpp>

#include "actors/Mover.h"
#include "core/ScriptModule.h"
#include "data/Scrambler.h"
#include "events/EventContent.h"
#include "events/EventScript.h"
#include "events/EventGame.h"
#include "graphics/EffectImage.h"
#include "map/MapMediator.h"
#include "models/Play.h"
#include "platform/Log.h"

Event::Event() : groundOwner(std::make_shared<Mover>()) {}

Event::Event(std::weak_ptr<EventOwner> owner_, std::string name_, int clusterIndex_)
    : owner(std::move(owner_)),
      groundOwner(std::make_shared<Mover>()),
      name(std::move(name_)),
      clusterIndex(clusterIndex_) {
  interpreter = std::make_unique<LuaState>("event/" + name + ".lua");
  mainState = interpreter->get();
  if (!mainState) return;
  // The top level runs before any host function or constant exists: it may
  // only define functions and data.
  const std::string file = fileName();
  runScriptFile(mainState, file, {file + "の中身が間違っています", ScriptErrorLayout::LineThenCause});
  lua_settop(mainState, 0);
  makeThread();
  registerModules(mainState, eventScriptModules);
}

Event::~Event() {
  // Commands may hold the script's objects: they go before the interpreter.
  contents.clear();
  blocking.clear();
  texts.clear();
  interpreter.reset();
}

std::string Event::fileName() const { return "GameData/" + scrambleResourceName("event/" + name + ".lua"); }

int Event::getClusterSize() const {
  std::shared_ptr<MapMediator> hub = EventGame::current().getMapMediator();
  return hub ? hub->getAliveEnemyCount(clusterIndex) : 0;
}

void Event::makeThread() {
  if (threadRef != LUA_NOREF) luaL_unref(mainState, LUA_REGISTRYINDEX, threadRef);
  thread = lua_newthread(mainState);
  threadRef = luaL_ref(mainState, LUA_REGISTRYINDEX);
  lua_getglobal(thread, "result");
  bodyDone = false;
}

void Event::registerLuaStates(const std::shared_ptr<Event>& self) {
  // The registry is shared by the coroutine threads: one entry serves them
  // all, and a later registration replaces it.
  if (mainState) ScriptOwner<Event>::set(mainState, self);
}

std::shared_ptr<Event> Event::find(lua_State* L, bool missLine) {
  return missLine ? ScriptOwner<Event>::find(L, kMissLine) : ScriptOwner<Event>::lock(L);
}

void Event::update() {
  // A command or the body may release this event (its owner drops it, a
  // script replaces it): it lives to the end of its own step.
  std::shared_ptr<Event> self = weak_from_this().lock();
  if (EventGame::current().isMenuOpen()) return;
  if (!started && cause() == 1) started = true;
  if (started && blocking.empty()) resume();
  const std::list<std::shared_ptr<EventContent>> snapshot = contents;
  for (const std::shared_ptr<EventContent>& command : snapshot) {
    const int result = command->update();
    if (result == 1) {
      blocking.erase(command->getSerial());
      contents.remove(command);
    } else if (result == 2) {
      blocking.erase(command->getSerial());
    }
  }
}

int Event::cause() {
  // A switched-off script never starts.
  if (!mainState || scriptSwitchedOff(mainState)) return 0;
  lua_settop(mainState, 0);
  lua_getglobal(mainState, "cause");
  ScriptCallBudget budget;
  if (const int status = lua_pcall(mainState, 0, 1, 0); status != 0) {
    const char* raw = lua_tostring(mainState, -1);
    const std::string message = raw ? raw : "";
    lua_settop(mainState, 0);
    if (budget.stoppedForEnd()) return 0;
    logLine(message);
    reportScriptError({name + ".luaのcauseの中身が不正です", ScriptErrorLayout::LineThenCause}, message);
    budget.switchOffRunaway(mainState, status);
    return 0;
  }
  int answer = 0;
  if (lua_type(mainState, -1) == LUA_TNUMBER) answer = argInt(mainState, -1);
  lua_settop(mainState, 0);
  return answer;
}

void Event::runLoadPass() {
  loaded = true;
  LuaState scratch("event/" + name + ".luaのload()");
  lua_State* L = scratch.get();
  if (!L) return;
  const std::string file = fileName();
  runScriptFile(L, file, {file + "のloadの中身が間違っています", ScriptErrorLayout::LineThenCause});
  registerModules(L, eventLoadModules);
  lua_settop(L, 0);
  lua_getglobal(L, "load");
  callScript(L, 0, 1, {name + ".luaにload()がありません", ScriptErrorLayout::MessageThenLine});
  lua_settop(L, 0);
}

int Event::resume() {
  if (!mainState) return 0;
  std::shared_ptr<Event> self = weak_from_this().lock();
  if (!loaded) runLoadPass();
  // A body that returned or failed is dead: resuming it again only fails.
  // So is the body of a script switched off.
  if (bodyDone || scriptSwitchedOff(mainState)) {
    bodyDone = true;
    return 0;
  }
  lua_State* body = thread;
  int status = 0;
  {
    ScriptCallBudget budget;
    status = lua_resume(body, 0);
    // A failing body ends without a line, but one that cannot return is
    // switched off with its line like any other script.
    if (status != 0 && status != LUA_YIELD) budget.switchOffRunaway(body, status);
  }
  if (status != LUA_YIELD) bodyDone = true;
  int answer = 0;
  if ((status == 0 || status == LUA_YIELD) && lua_gettop(body) > 0 && lua_type(body, -1) == LUA_TNUMBER)
    answer = argInt(body, -1);
  // What the body yielded or returned has been read.
  lua_settop(body, 0);
  if (answer > 0) restart();
  return answer;
}

void Event::restart() {
  started = false;
  composeChoice = -1;
  if (mainState) makeThread();
  EventGame::current().setSkipEnabled(true);
}

void Event::queue(const std::shared_ptr<EventContent>& command, bool noWait) {
  contents.push_back(command);
  if (!noWait) blocking[command->getSerial()] = command;
}

namespace {

using SwordRef = std::weak_ptr<EquipItem>;

// Each sword a buffer handed back, to the sword it was copied from. Kept for
// the program's life: the copies may reach other events' buffers.
std::map<SwordRef, SwordRef, std::owner_less<>>& copiedFrom() {
  static std::map<SwordRef, SwordRef, std::owner_less<>> links;
  return links;
}

// The sword at the start of a chain of returned copies.
SwordRef origin(SwordRef sword) {
  for (auto it = copiedFrom().find(sword); it != copiedFrom().end(); it = copiedFrom().find(sword)) sword = it->second;
  return sword;
}

bool sameSword(const SwordRef& a, const SwordRef& b) { return !a.owner_before(b) && !b.owner_before(a); }

// Whether the heroine holds this sword or a returned copy of the same one.
bool heldAlready(const std::shared_ptr<EquipItem>& sword) {
  const SwordRef root = origin(sword);
  for (const auto& entry : EventGame::current().play().inventory().equipment())
    if (sameSword(origin(std::shared_ptr<EquipItem>(entry)), root)) return true;
  return false;
}

}  // namespace

int Event::bufferSword(bool remember, const std::shared_ptr<EquipItem>& sword) {
  if (!sword) return -1;
  const int number = static_cast<int>(swordBuffer.size());
  swordBuffer[number] = sword;
  EventGame::current().play().inventory().loseEquipItem(sword);
  if (remember) composeChoice = number;
  return number;
}

std::shared_ptr<EquipItem> Event::bufferedSword(int number) const {
  auto it = swordBuffer.find(number);
  return it != swordBuffer.end() ? it->second : nullptr;
}

std::string Event::getEquipName(int number) const {
  std::shared_ptr<EquipItem> sword = bufferedSword(number);
  return sword ? sword->Item::getName() : "null";
}

void Event::composeEquips(int target, int material) {
  std::shared_ptr<EquipItem> into = bufferedSword(target), from = bufferedSword(material);
  if (into && from && into != from) into->compose(from);
}

bool Event::gainAndEquipBufferedSword(int number) {
  std::shared_ptr<EquipItem> sword = bufferedSword(number);
  if (!sword || heldAlready(sword)) return false;
  std::shared_ptr<EquipItem> copy = EventGame::current().play().inventory().gainAndEquipSwordItem(sword);
  if (copy) copiedFrom()[copy] = sword;
  return true;
}
