#include "game/events/Event.h"

#include <lua.hpp>

#include <unordered_set>
#include <vector>

#include "game/world/actors/Mover.h"
#include "core/FrameClock.h"
#include "core/ScriptModule.h"
#include "data/Scrambler.h"
#include "game/events/ChoiceContent.h"
#include "game/events/EventContent.h"
#include "game/events/EventScript.h"
#include "game/events/EventGame.h"
#include "game/events/TextContent.h"
#include "game/world/balloons/SelectBalloon.h"
#include "game/world/balloons/SystemBalloon.h"
#include "game/world/balloons/TalkBalloon.h"
#include "game/world/map/EventOwner.h"
#include "services/graphics/Text.h"
#include "services/graphics/EffectImage.h"
#include "game/world/map/MapMediator.h"
#include "game/models/Inventory.h"
#include "game/models/Play.h"
#include "game/models/PlayInProgress.h"
#include "platform/Log.h"
#include "platform/System.h"

Event::Event(PlayInProgress& plays_) : groundOwner(std::make_shared<Mover>()), plays(plays_) {}

Event::Event(PlayInProgress& plays_, std::weak_ptr<EventOwner> owner_, std::string name_, int clusterIndex_)
    : owner(std::move(owner_)),
      groundOwner(std::make_shared<Mover>()),
      plays(plays_),
      name(std::move(name_)),
      clusterIndex(clusterIndex_) {
  interpreter = std::make_unique<LuaState>("event/" + name + ".lua", ScriptHostKind::Event);
  mainState = interpreter->get();
  if (!mainState) return;
  // The top level runs before any host function or constant exists: it may
  // only define functions and data.
  // Reports name the script as its author wrote it, not its stored name.
  const std::string file = fileName();
  runScriptFile(mainState, file, sourceName(), {sourceName() + "の中身が間違っています", ScriptErrorLayout::LineThenCause});
  lua_settop(mainState, 0);
  makeThread();
  registerModules(mainState, eventScriptModules);
  eventscript::handPlays(mainState, plays);
}

Play& Event::play() const { return plays.play(); }

Event::~Event() {
  // Commands may hold the script's objects: they go before the interpreter.
  contents.clear();
  blocking.clear();
  texts.clear();
  interpreter.reset();
}

std::string Event::sourceName() const { return "event/" + name + ".lua"; }

std::string Event::fileName() const { return "GameData/" + scrambleResourceName(sourceName()); }

int Event::getClusterSize() const {
  std::shared_ptr<MapMediator> hub = EventGame::current().getMapMediator();
  return hub ? hub->getAliveEnemyCount(clusterIndex) : 0;
}

namespace {

// A new body coroutine, made inside a protected call (the interpreter may be
// full, and the look-up of result may run the script's own metamethods).
struct ThreadMaking {
  int oldRef;
  lua_State* thread;
  int ref;
};

int makeThreadWork(lua_State* L) {
  auto* making = static_cast<ThreadMaking*>(lua_touserdata(L, 1));
  if (making->oldRef != LUA_NOREF) {
    luaL_unref(L, LUA_REGISTRYINDEX, making->oldRef);
    making->oldRef = LUA_NOREF;
  }
  lua_State* thread = lua_newthread(L);
  making->ref = luaL_ref(L, LUA_REGISTRYINDEX);
  // Looked up here and moved: an error raised on the new thread itself
  // would have no protected call to go to.
  lua_getfield(L, LUA_GLOBALSINDEX, "result");
  lua_xmove(L, thread, 1);
  making->thread = thread;
  return 0;
}

}  // namespace

void Event::makeThread() {
  ThreadMaking making{threadRef, nullptr, LUA_NOREF};
  const bool made = runInInterpreter(mainState, makeThreadWork, &making);
  // The old thread is let go once its reference is.
  if (making.oldRef == LUA_NOREF) {
    threadRef = making.ref;
    thread = making.thread;
  }
  // Without a body (the interpreter could not make one, or is switched
  // off) there is nothing to resume.
  bodyDone = !made || !thread;
  if (!made) thread = nullptr;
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
  // A command's step may queue or clear commands: step a snapshot, then drop
  // the finished ones in one pass.
  const std::vector<std::shared_ptr<EventContent>> snapshot(contents.begin(), contents.end());
  std::unordered_set<const EventContent*> finished;
  for (const std::shared_ptr<EventContent>& command : snapshot) {
    const int result = command->update();
    if (result == 1) {
      blocking.erase(command->getSerial());
      finished.insert(command.get());
    } else if (result == 2) {
      blocking.erase(command->getSerial());
    }
  }
  if (!finished.empty())
    contents.remove_if([&](const std::shared_ptr<EventContent>& c) { return finished.count(c.get()) != 0; });
}

int Event::cause() {
  // A switched-off script never starts; nor, this frame, one whose frame's
  // scripts have spent the frame's budget. One that fails is polled on: it
  // may wait on what another script has yet to make (a flag, a character),
  // its report is written once and then counted, and the budget, not its
  // failures, stops one that costs.
  if (!mainState) return 0;
  lua_settop(mainState, 0);
  const ScriptCall call = callGlobal(
      mainState, "cause", 0, 1, {name + ".luaのcauseの中身が不正です", ScriptErrorLayout::MessageThenLineThenCause});
  if (call != ScriptCall::Returned) return 0;
  int answer = 0;
  if (lua_type(mainState, -1) == LUA_TNUMBER) answer = argInt(mainState, -1);
  lua_settop(mainState, 0);
  return answer;
}

void Event::runLoadPass() {
  loaded = true;
  LuaState scratch("event/" + name + ".luaのload()", ScriptHostKind::Event);
  lua_State* L = scratch.get();
  if (!L) return;
  const std::string file = fileName();
  runScriptFile(L, file, sourceName(), {sourceName() + "のloadの中身が間違っています", ScriptErrorLayout::LineThenCause});
  lua_settop(L, 0);
  if (registerModules(L, eventLoadModules))
    callGlobal(L, "load", 0, 1, {name + ".luaにload()がありません", ScriptErrorLayout::MessageThenLine},
               ScriptCallKind::Once);
  lua_settop(L, 0);
}

int Event::resume() {
  if (!mainState) return 0;
  std::shared_ptr<Event> self = weak_from_this().lock();
  // The frame's scripts have spent its budget: the step waits for the next
  // frame, load() pass and all.
  if (scriptFrameSpent()) return 0;
  if (!loaded) runLoadPass();
  // A body that returned or failed is dead: resuming it again only fails.
  // So is the body of a script switched off.
  if (bodyDone || !thread || scriptSwitchedOff(mainState)) {
    bodyDone = true;
    return 0;
  }
  lua_State* body = thread;
  int status = 0;
  if (resumeScript(body, status) == ScriptCall::Deferred) return 0;
  if (scriptSwitchedOff(mainState)) {
    // Switched off for its memory, the interpreter has been emptied, the
    // body's thread with it; one that cannot return has had its line.
    thread = nullptr;
    bodyDone = true;
    announceSwordsKept();
    bodyFailed(nullptr, true);
    return 0;
  }
  if (status != LUA_YIELD) {
    bodyDone = true;
    announceSwordsKept();
  }
  if (status != 0 && status != LUA_YIELD) {
    bodyFailed(body, false);
    return 0;
  }
  int answer = 0;
  if ((status == 0 || status == LUA_YIELD) && lua_gettop(body) > 0 && lua_type(body, -1) == LUA_TNUMBER)
    answer = argInt(body, -1);
  // What the body yielded or returned has been read.
  lua_settop(body, 0);
  if (answer > 0) restart();
  return answer;
}

void Event::bodyFailed(lua_State* body, bool reported) {
  // Stopped because the game is ending: no fault of the script's.
  if (platform::endRequest()) return;
  if (!reported) {
    reportScriptError({name + ".luaのresultの中身が不正です"}, popErrorMessage(body));
    lua_settop(body, 0);
  }
  // Nothing else will close what it left open over the field.
  closeWhatItShows();
  // A scene whose body is gone would wait for it for good.
  EventGame::current().endScene(*this);
}

void Event::noteShown(const EventContent& command) {
  EventGame& game = EventGame::current();
  if (const auto* talk = dynamic_cast<const BalloonContent*>(&command)) {
    std::shared_ptr<EventOwner> speaker = talk->speaker.lock();
    if (!speaker || !speaker->talkBalloon) return;
    if (talkShown.size() >= kMostShown)
      std::erase_if(talkShown, [](const auto& entry) { return entry.first.expired() || entry.second.expired(); });
    talkShown[speaker] = speaker->talkBalloon;
    return;
  }
  std::shared_ptr<Balloon> balloon;
  if (const auto* choice = dynamic_cast<const SelectBalloonContent*>(&command))
    balloon = game.getSelectBalloon(choice->id);
  else if (const auto* message = dynamic_cast<const SystemMessageContent*>(&command))
    balloon = game.getSystemBalloon(message->id);
  else if (dynamic_cast<const DreamContent*>(&command))
    dreamShown = DreamContent::dreamText();
  if (!balloon) return;
  if (balloonsShown.size() >= kMostShown)
    std::erase_if(balloonsShown, [](const std::weak_ptr<Balloon>& shown) { return shown.expired(); });
  balloonsShown.insert(balloon);
}

void Event::closeWhatItShows() {
  for (const auto& [speaker, shown] : talkShown) {
    std::shared_ptr<EventOwner> owner = speaker.lock();
    std::shared_ptr<TalkBalloon> balloon = shown.lock();
    if (owner && balloon && owner->talkBalloon == balloon) owner->talkBalloon.reset();
  }
  talkShown.clear();
  for (const std::weak_ptr<Balloon>& shown : balloonsShown)
    if (std::shared_ptr<Balloon> balloon = shown.lock()) EventGame::current().dropBalloon(*balloon);
  balloonsShown.clear();
  std::shared_ptr<FontText>& dream = DreamContent::dreamText();
  if (dream && dream == dreamShown.lock()) {
    dream->hide();
    dream.reset();
  }
  dreamShown.reset();
  // Its effects are its alone (effect()): they go with it.
  effects.clear();
  // Its texts go at their next step; they show nothing from now.
  for (const auto& [number, shown] : texts) {
    if (std::shared_ptr<TextContent> text = shown.lock()) {
      text->finish = true;
      if (text->drawable) text->drawable->hide();
    }
  }
}

void Event::restart() {
  started = false;
  composeChoice = -1;
  if (mainState && !scriptSwitchedOff(mainState)) makeThread();
  EventGame::current().setSkipEnabled(true);
}

bool Event::queue(const std::shared_ptr<EventContent>& command, bool noWait) {
  if (!command) return false;
  // Shown already, queued or not.
  noteShown(*command);
  if (!commandBound.admits(contents.size())) return false;
  contents.push_back(command);
  if (!noWait) blocking[command->getSerial()] = command;
  return true;
}

bool Event::hasRoomToQueue(std::size_t textBytes) {
  if (!commandBound.admits(contents.size())) return false;
  if (textBytes == 0) return true;
  std::size_t queued = std::min(textBytes, kLongestText);
  for (const std::shared_ptr<EventContent>& command : contents)
    if (command) queued += command->shownBytes();
  if (queued > kMostQueuedTextBytes) {
    queuedTextBound.dropped();
    return false;
  }
  queuedTextBound.room();
  return true;
}

void Event::fileText(int number, const std::shared_ptr<TextContent>& text) {
  // Numbers whose texts have ended make room.
  if (texts.size() >= kMostCommands) std::erase_if(texts, [](const auto& entry) { return entry.second.expired(); });
  texts[number] = text;
}

void Event::fileSummoned(int number, const std::shared_ptr<Enemy>& enemy) {
  if (!enemy) return;
  if (summonedEnemies.size() >= kMostSummonNumbers)
    std::erase_if(summonedEnemies, [](const auto& entry) { return entry.second.expired(); });
  summonedEnemies[number] = enemy;
}

bool Event::hasRoomForEffect() {
  // Effects finish as they are stepped, between script calls: one look for
  // the finished a step is enough.
  if (effects.size() >= kMostEffects && effectsSwept != updateStepCount) {
    effectsSwept = updateStepCount;
    std::erase_if(effects, [](const auto& entry) { return !entry.second || entry.second->finished; });
  }
  return effectBound.admits(effects.size());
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
bool heldAlready(const Inventory& held, const std::shared_ptr<EquipItem>& sword) {
  const SwordRef root = origin(sword);
  for (const auto& entry : held.equipment())
    if (sameSword(origin(std::shared_ptr<EquipItem>(entry)), root)) return true;
  return false;
}

}  // namespace

int Event::bufferSword(bool remember, const std::shared_ptr<EquipItem>& sword) {
  if (!sword || !swordBound.admits(swordBuffer.size())) return -1;
  const int number = static_cast<int>(swordBuffer.size());
  swordBuffer[number] = sword;
  play().inventory().loseEquipItem(sword, remember);
  if (remember)
    composeChoice = number;
  else
    lentSwords[number] = Inventory::swordLook(*sword);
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

void Event::announceSwordsKept() {
  for (const auto& [number, look] : lentSwords)
    if (std::shared_ptr<EquipItem> sword = bufferedSword(number)) Inventory::announceLoss(sword->name);
  lentSwords.clear();
}

bool Event::gainAndEquipBufferedSword(int number) {
  std::shared_ptr<EquipItem> sword = bufferedSword(number);
  if (!sword || heldAlready(play().inventory(), sword)) return false;
  const auto lent = lentSwords.find(number);
  std::shared_ptr<EquipItem> copy = play().inventory().gainAndEquipSwordItem(sword, lent == lentSwords.end());
  if (!copy) return false;
  if (lent != lentSwords.end()) {
    const std::wstring now = Inventory::swordLook(*sword);
    if (now != lent->second) Inventory::announceChange(lent->second, now);
    lentSwords.erase(lent);
  }
  // Links of copies no longer held are let go before they pile up.
  auto& links = copiedFrom();
  if (links.size() >= kMostBufferedSwords)
    std::erase_if(links, [](const auto& entry) { return entry.first.expired(); });
  links[copy] = sword;
  return true;
}
