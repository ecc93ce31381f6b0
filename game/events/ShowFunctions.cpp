// Event script functions for what is seen and heard, acting at once: the
// event's effects, music and sound effects, the movie, image sampling, the
// heroine's sword and the HUD in scenes, the mouse, fast-forwarding, and
// further events on a map character.
#include "game/world/actors/Chara.h"
#include "game/world/actors/Player.h"
#include "services/audio/SoundControler.h"
#include "core/ScriptArguments.h"
#include "data/SolidDataFacade.h"
#include "game/events/Event.h"
#include "game/world/map/EventOwner.h"
#include "game/events/EventScript.h"
#include "game/events/EventGame.h"
#include "services/graphics/Drawer.h"
#include "services/graphics/EffectImage.h"
#include "game/world/actors/HudFeed.h"
#include "services/input/Mouse.h"
#include "game/world/map/MapMediator.h"
#include "platform/System.h"

namespace {

int effect(lua_State* L);
int setEffectParams(lua_State* L);
int addEffectParams(lua_State* L);
int deleteEffect(lua_State* L);
int deleteAllEffects(lua_State* L);
int playBGM(lua_State* L);
int stopBGM(lua_State* L);
int mapBGM(lua_State* L);
int stopAllSE(lua_State* L);
int setDrawMode(lua_State* L);
int playMovie(lua_State* L);
int offImage(lua_State* L);
int onImage(lua_State* L);
int offSword(lua_State* L);
int onSword(lua_State* L);
int setGauge(lua_State* L);
int moveMouseTo(lua_State* L);
int disableSkip(lua_State* L);
int enableSkip(lua_State* L);
int addLua(lua_State* L);

// An effect is made at every call (the same id replaces the one before).
constexpr HostCost kEffectCost{.call = kHostUnitsPerEffect};
constexpr HostCost kMusicStartCost{.call = kHostUnitsPerMusicStart};

constexpr LuaFunction kShowFunctions[] = {
    {"effect", effect, kEffectCost},
    {"effectStart", effect, kEffectCost},
    {"setEffectParams", setEffectParams},
    {"addEffectParams", addEffectParams},
    {"deleteEffect", deleteEffect},
    {"deleteAllEffects", deleteAllEffects},
    {"playBGM", playBGM, kMusicStartCost},
    {"stopBGM", stopBGM},
    {"mapBGM", mapBGM, kMusicStartCost},
    {"stopAllSE", stopAllSE},
    {"setDrawMode", setDrawMode},
    // The platform opens and reads the movie's file at every call, and plays
    // it to its end (seconds) while the game stands still.
    {"playMovie", playMovie, {.call = kHostHeavyCallCost}},
    {"offImage", offImage},
    {"onImage", onImage},
    {"offSword", offSword},
    {"onSword", onSword},
    {"setGauge", setGauge},
    {"moveMouseTo", moveMouseTo},
    {"disableSkip", disableSkip},
    {"enableSkip", enableSkip},
    {"addLua", addLua},
};

}  // namespace

constinit const ScriptModule eventShowFunctions{"show", kShowFunctions};

namespace {

// The value of a steering argument that leaves its setting alone.
constexpr double kNoChange = 2147483647.0;

// effect(name, id, lifetime, animate, loop, screenSpace, depth, layer,
// mirror, blend[, directory]): an effect of the event alone, at the origin,
// replacing the one filed under its id.
int effect(lua_State* L) {
  const std::string name = argName(L, 1);
  const int effectId = argInt(L, 2);
  const int lifetime = argInt(L, 3);
  const bool animate = argFlag(L, 4), loop = argFlag(L, 5), screenSpace = argFlag(L, 6);
  const double depth = argNumber(L, 7);
  const int layer = argInt(L, 8);
  const bool mirror = argFlag(L, 9);
  const int blend = argInt(L, 10);
  const std::string directory = argCount(L) == 11 ? argName(L, 11) : "image/Ef/";
  std::shared_ptr<Event> event = Event::find(L);
  if (!event) return answerNothing(L);
  event->effects.erase(effectId);
  if (!event->hasRoomForEffect()) return answerNothing(L);
  ImageData* record = SolidDataFacade::getInstance()->getImageData(false, directory, name);
  // Kept through the scene's states; it ends with the event or its entry.
  auto made = std::make_shared<EffectImage>(record, name, lifetime, animate, loop, false, false, layer, 0, 0,
                                            mirror, blend, screenSpace, true, false, 1.0, 1.0, 0.0, nullptr, depth);
  made->show();
  event->effects[effectId] = made;
  return answerNothing(L);
}

// The twelve steerable values in argument order.
struct EffectSteer {
  void (*set)(EffectImage&, double);
  void (*add)(EffectImage&, double);
};

#define STEER(value)                                          \
  EffectSteer {                                               \
    [](EffectImage& e, double v) { e.set##value(v); },        \
        [](EffectImage& e, double v) { e.add##value(v); }     \
  }

constexpr EffectSteer kSteers[] = {
    STEER(PosX),   STEER(PosY),        STEER(VelX),        STEER(VelY),  STEER(Rot),   STEER(RotSpeed),
    STEER(ScaleX), STEER(ScaleY),      STEER(ScaleSpeedX), STEER(ScaleSpeedY), STEER(Alpha), STEER(AlphaSpeed),
};

#undef STEER

// (id, twelve values): each value but kNoChange set or added.
int steerEffect(lua_State* L, bool add) {
  const int effectId = argInt(L, 1);
  double values[std::size(kSteers)];
  for (std::size_t i = 0; i < std::size(kSteers); ++i) values[i] = argNumber(L, 2 + static_cast<int>(i));
  std::shared_ptr<Event> event = Event::find(L);
  if (!event) return answerNothing(L);
  auto it = event->effects.find(effectId);
  if (it == event->effects.end() || !it->second) return answerNothing(L);
  EffectImage& target = *it->second;
  for (std::size_t i = 0; i < std::size(kSteers); ++i) {
    if (values[i] == kNoChange) continue;
    if (add) {
      kSteers[i].add(target, values[i]);
    } else {
      kSteers[i].set(target, values[i]);
    }
  }
  return answerNothing(L);
}

int setEffectParams(lua_State* L) { return steerEffect(L, false); }
int addEffectParams(lua_State* L) { return steerEffect(L, true); }

int deleteEffect(lua_State* L) {
  const int effectId = argInt(L, 1);
  if (std::shared_ptr<Event> event = Event::find(L)) event->effects.erase(effectId);
  return answerNothing(L);
}

int deleteAllEffects(lua_State* L) {
  if (std::shared_ptr<Event> event = Event::find(L)) event->effects.clear();
  return answerNothing(L);
}

// playBGM(name, fix): a name the tables lack plays silence, as the map's
// music would: said, or a misspelt name would only silence the map.
int playBGM(lua_State* L) {
  const std::string name = argName(L, 1);
  if (!SolidDataFacade::getInstance()->getBGMData(false, name))
    reportMistake(atScriptPlace(L, name + "というBGMは存在しません"));
  SoundControler::getInstance()->playBGM(name, argFlag(L, 2));
  return answerNothing(L);
}

int stopBGM(lua_State* L) {
  SoundControler::getInstance()->stopBGM();
  return answerNothing(L);
}

int mapBGM(lua_State* L) {
  SoundControler::getInstance()->restartMapBGM();
  return answerNothing(L);
}

int stopAllSE(lua_State* L) {
  SoundControler::getInstance()->stopAllSE();
  return answerNothing(L);
}

// setDrawMode(mode): 1 smooth, 0 sharp, anything else leaves it.
int setDrawMode(lua_State* L) {
  const int mode = argInt(L, 1);
  if (mode == 0 || mode == 1) Drawer::getInstance()->smoothDraw = mode == 1;
  return answerNothing(L);
}

// playMovie(fileName, scale, playType): the game stands still until the
// movie ends; the platform keeps the close box to a request meanwhile.
int playMovie(lua_State* L) {
  const std::string file = argName(L, 1);
  platform::system().playMovie(file, argInt(L, 2), argInt(L, 3));
  return answerNothing(L);
}

int setImageHidden(lua_State* L, bool hidden) {
  std::shared_ptr<MapMediator> hub = EventGame::current().getMapMediator();
  if (std::shared_ptr<Chara> chara = hub ? hub->getChara(false, argName(L, 1)) : nullptr)
    chara->inEvents().hideImage(hidden);
  return answerNothing(L);
}

int offImage(lua_State* L) { return setImageHidden(L, true); }
int onImage(lua_State* L) { return setImageHidden(L, false); }

int offSword(lua_State* L) {
  EventGame::current().setSwordShown(false);
  return answerNothing(L);
}

int onSword(lua_State* L) {
  EventGame::current().setSwordShown(true);
  return answerNothing(L);
}

// setGauge(): the HUD takes over the heroine's present values.
int setGauge(lua_State* L) {
  std::shared_ptr<MapMediator> hub = EventGame::current().getMapMediator();
  HudFeed* hud = EventGame::current().getHud();
  if (hub && hub->getPlayer() && hud) hud->setPlayerStatus(hub->getPlayer());
  return answerNothing(L);
}

// moveMouseTo(x, y): the cursor goes there at the mouse's next read.
int moveMouseTo(lua_State* L) {
  Mouse::getInstance()->setPosition(argInt(L, 1), argInt(L, 2));
  return answerNothing(L);
}

int disableSkip(lua_State* L) {
  EventGame::current().setSkipEnabled(false);
  return answerNothing(L);
}

int enableSkip(lua_State* L) {
  EventGame::current().setSkipEnabled(true);
  return answerNothing(L);
}

// addLua(number, charaName, scriptName): a further event of that map
// character, filed under number among its events.
int addLua(lua_State* L) {
  const int number = argInt(L, 1);
  const std::string charaName = argName(L, 2);
  const std::string scriptName = argName(L, 3);
  std::shared_ptr<Event> event = Event::find(L);
  if (!event) return answerNothing(L);
  std::shared_ptr<MapMediator> hub = EventGame::current().getMapMediator();
  auto owner = std::dynamic_pointer_cast<EventOwner>(hub ? hub->getChara(false, charaName) : nullptr);
  if (!owner) {
    eventscript::reportScriptError(*event, charaName + "というキャラは今存在しません。");
    return answerNothing(L);
  }
  owner->startEvent(number, scriptName, owner, hub.get());
  return answerNothing(L);
}

}  // namespace
