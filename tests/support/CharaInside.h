// A character's state reached directly, for tests that set a situation up
// without playing their way into it. Game code goes through the
// character's queries and verbs.
#pragma once

#include <memory>

#include "actors/Chara.h"
#include "support/MoverInside.h"

struct CharaTestAccess {
  struct Insides {
    bool& down;
    std::shared_ptr<Skill>& usingSkill;
    std::string& name;
    std::string& secondName;
    bool& createdByMapObject;
    Coordinates& savedPos;
    bool& eventMotion;
    std::shared_ptr<Chara::MotionDrawInfo>& motionDrawInfo;
    std::map<int, std::shared_ptr<Skill>>& skills;
    int& attackSide;
    bool& kbCancelRequest;
    std::map<int, std::weak_ptr<Enemy>>& summonedEnemies;
  };
  static Insides insides(Chara& c) {
    return {c.down,        c.usingSkill,     c.name,   c.secondName, c.createdByMapObject, c.savedPos,
            c.eventMotion, c.motionDrawInfo, c.skills, c.attackSide, c.kbCancelRequest,    c.summonedEnemies};
  }
  static CharaFigures& figures(Chara& c) { return c.figures_; }
  static SkillModifiers& modifiers(Chara& c) { return c.mods_; }
  static CharaTimers& timers(Chara& c) { return c.timers_; }
  static ComboState& combo(Chara& c) { return c.combo_; }
};

namespace charainside {
inline Chara& charaOf(Chara& c) { return c; }
inline Chara& charaOf(Chara* c) { return *c; }
template <class T>
Chara& charaOf(const std::shared_ptr<T>& c) {
  return *c;
}
}  // namespace charainside

template <class C>
CharaFigures& figuresOf(C&& c) {
  return CharaTestAccess::figures(charainside::charaOf(c));
}
template <class C>
SkillModifiers& modifiersOf(C&& c) {
  return CharaTestAccess::modifiers(charainside::charaOf(c));
}
template <class C>
CharaTimers& timersOf(C&& c) {
  return CharaTestAccess::timers(charainside::charaOf(c));
}
template <class C>
ComboState& comboOf(C&& c) {
  return CharaTestAccess::combo(charainside::charaOf(c));
}
// The character's other parts (its name, skills, skill in use...).
template <class C>
CharaTestAccess::Insides insidesOf(C&& c) {
  return CharaTestAccess::insides(charainside::charaOf(c));
}
