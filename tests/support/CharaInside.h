// Arranging a character for a test without playing the way into it: its
// figures, skill modifiers, timers and combo as a fight would have left
// them (figuresOf... hand out those value parts to set), and by name a
// running skill, a safe place, a target side, a map object's character and
// an event motion. Assertions read the character's public queries
// (figures(), modifiers(), timers(), combo(), ...).
#pragma once

#include <memory>

#include "game/world/actors/Chara.h"
#include "support/MoverInside.h"

struct CharaTestAccess {
  static CharaFigures& figures(Chara& c) { return c.figures_; }
  static SkillModifiers& modifiers(Chara& c) { return c.mods_; }
  static CharaTimers& timers(Chara& c) { return c.timers_; }
  static ComboState& combo(Chara& c) { return c.combo_; }
  static void runSkill(Chara& c, std::shared_ptr<Skill> skill) { c.usingSkill = std::move(skill); }
  static void rememberSafePlace(Chara& c, const Coordinates& pos) { c.savedPos = pos; }
  static void aimAt(Chara& c, int side) { c.attackSide = side; }
  static void madeForMapObject(Chara& c) { c.createdByMapObject = true; }
  static void playEventMotion(Chara& c, std::shared_ptr<Chara::MotionDrawInfo> info) {
    c.eventMotion = true;
    c.motionDrawInfo = std::move(info);
  }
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
// It runs `skill` (none: no skill), started by no button and with none of
// the start's bookkeeping.
template <class C>
void runSkill(C&& c, std::shared_ptr<Skill> skill) {
  CharaTestAccess::runSkill(charainside::charaOf(c), std::move(skill));
}
// Its last safe position, where it returns when it leaves the map.
template <class C>
void rememberSafePlace(C&& c, const Coordinates& pos) {
  CharaTestAccess::rememberSafePlace(charainside::charaOf(c), pos);
}
// Its skills' attacks look for bodies on this side (Attack::TargetSide).
template <class C>
void aimAt(C&& c, int side) {
  CharaTestAccess::aimAt(charainside::charaOf(c), side);
}
// Made for a map object, as the map's build makes some.
template <class C>
void madeForMapObject(C&& c) {
  CharaTestAccess::madeForMapObject(charainside::charaOf(c));
}
// An event plays `info` on it (none: the flag set without its record).
template <class C>
void playEventMotion(C&& c, std::shared_ptr<Chara::MotionDrawInfo> info) {
  CharaTestAccess::playEventMotion(charainside::charaOf(c), std::move(info));
}
