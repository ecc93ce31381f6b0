// A character's state reached directly, for tests that set a situation up
// without playing their way into it. Game code goes through the
// character's queries and verbs.
#pragma once

#include <memory>

#include "actors/Chara.h"

struct CharaTestAccess {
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
