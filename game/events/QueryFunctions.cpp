// Event script function get(callType, ...): what a script reads of the game,
// one call type per question. The call types are the constants of
// EventConstants.cpp.
#include "game/events/EventScript.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

#include "game/world/actors/CharaObject.h"
#include "game/world/actors/Player.h"
#include "services/audio/SoundControler.h"
#include "core/ScriptArguments.h"
#include "core/Strings.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/records/Items.h"
#include "game/events/Event.h"
#include "game/world/map/EventOwner.h"
#include "game/events/EventGame.h"
#include "game/world/actors/HudFeed.h"
#include "services/graphics/Camera.h"
#include "services/input/Keyboard.h"
#include "platform/Keys.h"
#include "services/input/Mouse.h"
#include "game/world/map/GroundLine.h"
#include "game/world/map/MapMediator.h"
#include "game/models/Equipment.h"
#include "game/models/Play.h"
#include "platform/Log.h"

namespace {

int get(lua_State* L);

constexpr LuaFunction kQueryFunctions[] = {
    {"get", get},
};

}  // namespace

constinit const ScriptModule eventQueryFunctions{"query", kQueryFunctions};

namespace {

// The key call types read fixed keys of the keyboard, not the key
// configuration.
using namespace platform::keys;

// What one call looks at, taken once at its start.
struct Query {
  lua_State* L;
  std::shared_ptr<Event> event;
  std::shared_ptr<EventOwner> owner;
  std::shared_ptr<MapMediator> hub;
  std::shared_ptr<Player> player;
  std::shared_ptr<GroundLine> ground;

  int numbers(std::initializer_list<double> values) const {
    lua_settop(L, 0);
    for (double v : values) lua_pushnumber(L, v);
    return static_cast<int>(values.size());
  }
  int text(const std::string& value) const { return answer(L, value); }
  int pos(const Coordinates& c) const { return numbers({c.x, c.y}); }
  // The play the interpreter was handed, and its equipped item of a kind
  // (or null).
  Play& play() const { return eventscript::play(L); }
  std::shared_ptr<EquipItem> equipped(int kind) const { return play().equipment().equipped(kind); }
  // A number of the heroine; 0 without her.
  template <class Read>
  int ofPlayer(Read&& read) const {
    return numbers({player ? static_cast<double>(read(*player)) : 0.0});
  }
};

// Fires on the first frame, then every 5th after 20, every 2nd after 120
// and every frame after 240.
int repeatSignal(int held) {
  if (held == 1) return 1;
  if (held > 20 && held % 5 == 0) return 1;
  if (held > 120 && held % 2 == 0) return 1;
  return held > 240 ? 1 : 0;
}

int heldFrames(int code) { return std::max(0, Keyboard::getInstance()->getHeldFrames(code)); }
int keyRepeat(int code) { return repeatSignal(heldFrames(code)); }

// The skill button each skill-name call type asks about; 0 for none.
int skillNameButton(int callType) {
  switch (callType) {
    case 3001: return SKILL_ZU;
    case 3002: return SKILL_ZD;
    case 3003: return SKILL_ZS;
    case 3004: return SKILL_Z;
    case 3101: return SKILL_XU;
    case 3102: return SKILL_XD;
    case 3103: return SKILL_XS;
    case 3104: return SKILL_X;
    case 4001: return SKILL_DU;
    case 4002: return SKILL_DD;
    case 4003: return SKILL_DS;
    case 4004: return SKILL_D;
    case 4005: return SKILL_ZX;
    default: return callType >= 4006 && callType <= 4015 ? SKILL_KEY0 + (callType - 4006) : 0;
  }
}

std::string skillOnButton(const Query& q, int button) {
  const auto& assignments = q.play().skills().assignments();
  auto it = assignments.find(button);
  return it == assignments.end() || it->second.name.empty() ? "null" : toNarrowString(it->second.name);
}

int ownerAnswer(const Query& q, int callType) {
  switch (callType) {
    case 3:
      return q.owner ? q.pos(q.owner->getOwnerPos()) : q.numbers({0, 0});
    case 6:
      return q.numbers({q.owner && q.owner->playerInTrigger ? 1.0 : 0.0});
    case 1015:
      return q.numbers({q.owner && q.owner->canBeEntered() ? 1.0 : 0.0});
    case 1019: {
      const std::string name = q.owner ? q.owner->getOwnerName() : "";
      return q.text(name.empty() ? "null" : name);
    }
    case 1020: {
      auto chara = std::dynamic_pointer_cast<CharaObject>(q.owner);
      return q.numbers({chara && chara->isDrawnLeft() ? 1.0 : 0.0});
    }
    default:
      return -1;
  }
}

int groundAnswer(const Query& q, int callType) {
  const GroundLine* line = q.ground.get();
  switch (callType) {
    case 17: {
      if (!line) return q.numbers({0, 0});
      const double length = std::hypot(line->direction.x, line->direction.y);
      if (length == 0.0) return q.numbers({0, 0});
      return q.numbers({line->direction.x / length, line->direction.y / length});
    }
    case 18:
      return q.numbers({line ? line->getAngle() : 0.0});
    case 19:
      return q.numbers({line ? line->slip : 0.0});
    case 20:
      return q.numbers({line ? line->autoFlowSpeed : 0.0});
    case 21:
      return q.numbers({line && line->canPass ? 1.0 : 0.0});
    default:
      return -1;
  }
}

int playerAnswer(const Query& q, int callType) {
  switch (callType) {
    case 1: return q.player ? q.pos(q.player->getPos()) : q.numbers({0, 0});
    case 2:
      return q.player ? q.pos(q.player->physics().vel) : q.numbers({0, 0});
    case 16: {
      std::shared_ptr<Mover> capturer = q.player ? q.player->getCapturer().lock() : nullptr;
      return q.numbers({capturer ? 1.0 : 0.0});
    }
    case 1001:
      return q.ofPlayer([](const Player& p) { return p.getLevel(); });
    case 1002: return q.ofPlayer([](const Player& p) { return p.getMaxHP(); });
    case 1003:
      return q.ofPlayer([](const Player& p) { return p.getHP(); });
    case 1004:
      return q.ofPlayer([](const Player& p) { return p.getTension(); });
    case 1005: return q.ofPlayer([](const Player& p) { return p.getMaxTension(); });
    case 1006: return q.ofPlayer([](const Player& p) { return p.getPower(); });
    case 1007: return q.ofPlayer([](const Player& p) { return p.getSwordATK(); });
    case 1008: return q.ofPlayer([](const Player& p) { return p.getStarATK(); });
    // The base defence: no skill override, no boost.
    case 1009:
      return q.ofPlayer([](const Player& p) { return p.figures().DEF; });
    case 1010: return q.ofPlayer([](const Player& p) { return p.getRunSpeed(); });
    case 1011: return q.ofPlayer([](const Player& p) { return p.getJumpPower(); });
    case 1016: return q.text(q.player ? q.player->getUsingSkillName() : "null");
    default: return -1;
  }
}

int dataAnswer(const Query& q, int callType) {
  lua_State* L = q.L;
  switch (callType) {
    case 4:
      return q.numbers({Keyboard::getInstance()->isJustPressed(SaveDataManager::getKeyConfigData().eventKey) ? 1.0 : 0.0});
    case 5: {
      std::shared_ptr<Camera> camera = Camera::getInstance();
      return q.numbers({camera->x, camera->y});
    }
    case 7: return q.numbers({static_cast<double>(SaveDataManager::getMoney())});
    // The item lists are read by the item screens, not by scripts.
    case 8: case 9: case 10: case 11: case 12: case 13: return answerNothing(L);
    case 14: return q.text(q.hub ? q.hub->getMapName() : "null");
    case 15: return q.pos(Camera::getInstance()->getFollowTarget());
    case 1013: {
      const ItemData* item = SolidDataFacade::getInstance()->getItemData(false, argName(L, 2));
      return q.numbers({item ? static_cast<double>(item->price) : 0.0});
    }
    case 1014: {
      const std::shared_ptr<LearnedSkill> skill = q.play().skills().find(argName(L, 2));
      return q.numbers({skill ? static_cast<double>(skill->level) : -1.0});
    }
    case 1012: {
      // A character not on the map is no error here: -1 says so.
      std::shared_ptr<Chara> chara = q.hub ? q.hub->getChara(false, argName(L, 2)) : nullptr;
      return q.numbers({chara ? static_cast<double>(chara->getLayer()) : -1.0});
    }
    case 1017: return q.text(SoundControler::getInstance()->getBGMName());
    case 1018: {
      if (!q.hub) return q.numbers({0, 0});
      const Point<int> size = q.hub->getMapSize();
      return q.numbers({static_cast<double>(size.x), static_cast<double>(size.y)});
    }
    case 1021: return q.numbers({Camera::getInstance()->zoom});
    case 1022:
    case 1023: {
      // The combo figures the heroine keeps in the HUD, which the field holds.
      const HudFeed* hud = EventGame::current().getHud();
      if (!hud) return q.numbers({0});
      return q.numbers({static_cast<double>(callType == 1022 ? hud->getComboCount() : hud->getComboDamage())});
    }
    case 1024:
      switch (EventGame::current().getStateKind()) {
        case EventGame::EVENT_MAIN: return q.numbers({2});
        case EventGame::EVENT_SUB: return q.numbers({1});
        // Event scripts run in the field and the two event states only;
        // anything else reads as the field.
        default: return q.numbers({3});
      }
    case 2001: {
      auto sword = q.equipped(ITEM_SWORD);
      return q.text(sword ? sword->Item::getName() : "null");
    }
    case 2002: {
      auto star = q.equipped(ITEM_STAR);
      return q.text(star ? star->getName() : "null");
    }
    case 2003: {
      auto acce = q.equipped(ITEM_ACCE);
      return q.text(acce ? acce->getName() : "null");
    }
    case 2004: {
      auto sword = q.equipped(ITEM_SWORD);
      return q.numbers({sword ? static_cast<double>(sword->PLS) : 0.0});
    }
    case 2005: {
      auto sword = q.equipped(ITEM_SWORD);
      return q.numbers({sword ? static_cast<double>(sword->MAX) : 0.0});
    }
    case 5001: {
      const auto [x, y] = SaveDataManager::getPlayerPosition();
      return q.numbers({x, y});
    }
    case 5002: return q.text(SaveDataManager::getMapName());
    case 5003: return q.numbers({static_cast<double>(SaveDataManager::getChapter())});
    // -1 while no game is played.
    case 5004: return q.numbers({static_cast<double>(SaveDataManager::getCurrentSlot())});
    case 6001: {
      std::shared_ptr<Mouse> mouse = Mouse::getInstance();
      return q.numbers({static_cast<double>(mouse->x()), static_cast<double>(mouse->y())});
    }
    case 6002: return q.numbers({static_cast<double>(keyRepeat(kRight))});
    case 6003: return q.numbers({static_cast<double>(keyRepeat(kLeft))});
    case 6004: return q.numbers({static_cast<double>(keyRepeat(kUp))});
    case 6005: return q.numbers({static_cast<double>(keyRepeat(kDown))});
    case 6006: {
      for (int key : {kDown, kUp, kRight, kLeft})
        if (keyRepeat(key) == 1) return q.numbers({1});
      return q.numbers({0});
    }
    case 6007:
      return q.numbers({Mouse::getInstance()->leftHeldFrames()});
    case 6008:
      return q.numbers({Mouse::getInstance()->rightHeldFrames()});
    case 6009: return q.numbers({static_cast<double>(heldFrames(kZ))});
    case 6010: return q.numbers({static_cast<double>(heldFrames(kX))});
    case 6011: return q.numbers({static_cast<double>(heldFrames(kC))});
    case 6012: return q.numbers({static_cast<double>(heldFrames(kLeftShift))});
    case 6013: return q.numbers({static_cast<double>(heldFrames(kLeft))});
    case 6014: return q.numbers({static_cast<double>(heldFrames(kRight))});
    case 6015: return q.numbers({static_cast<double>(heldFrames(kUp))});
    case 6016: return q.numbers({static_cast<double>(heldFrames(kDown))});
    case 7000: return q.numbers({2});
    default: break;
  }
  if (int button = skillNameButton(callType)) return q.text(skillOnButton(q, button));
  return -1;
}

int get(lua_State* L) {
  const int callType = argInt(L, 1);
  Query q{L, Event::find(L, false), nullptr, EventGame::current().getMapMediator(), nullptr, nullptr};
  if (!q.event) {
    logLine("スクリプトが存在しない実体にアクセスしました");
    return answerNothing(L);
  }
  q.owner = q.event->owner.lock();
  q.player = q.hub ? q.hub->getPlayer() : nullptr;
  if (q.player) q.ground = q.player->motion().getGroundLine().lock();
  for (auto group : {ownerAnswer, groundAnswer, playerAnswer, dataAnswer}) {
    const int count = group(q, callType);
    if (count >= 0) return count;
  }
  logLine("get()のcallTypeが不正な値" + std::to_string(callType) + "です。名前を間違えて0になっていませんか？");
  return answerNothing(L);
}

}  // namespace
