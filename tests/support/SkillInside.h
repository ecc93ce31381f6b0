// Arranging a skill for a test without running a script into it: a skill
// built in code and given its steps, its record's rules, counters as a run
// or a chain left them, and what a script would set in a step. Assertions
// read the skill through its public queries.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/world/skills/Skill.h"

struct SkillTestAccess {
  static Skill& of(Skill& s) { return s; }
  static Skill& of(const std::shared_ptr<Skill>& s) { return *s; }

  // A skill built in code: its name, how often one chain may use it, and
  // the steps it runs before it finishes.
  static void code(Skill& s, std::string name, int chainUses, int steps) {
    s.name = std::move(name);
    s.maxUseCount = chainUses;
    s.finishFrame = steps;
  }
  static void runFor(Skill& s, int steps) { s.finishFrame = steps; }
  static void stepWith(Skill& s, std::function<void(Skill&, int frame)> step) { s.onStep = std::move(step); }
  static void makeKind(Skill& s, int kind) { s.kind = kind; }
  static void costTension(Skill& s, int tension) { s.startTension = tension; }
  static void startsInKnockBack(Skill& s, bool knockedBack, bool stunned) {
    s.canStartWhenKB = knockedBack;
    s.canStartWhenStun = stunned;
  }
  static void usedInChain(Skill& s, int uses) { s.comboUseCount = uses; }
  static void usedInLife(Skill& s, int uses) { s.totalUseCount = uses; }
  static void ranSteps(Skill& s, int steps) { s.frameCounter = steps; }
  static void slowBy(Skill& s, int divisor) { s.speedDivisor = divisor; }
  static Skill::OwnerParams& stepSets(Skill& s) { return s.params; }
};

// A skill built in code: its name, how often one chain may use it, and the
// steps it runs before it finishes.
template <class S>
void codeSkill(S&& s, std::string name, int chainUses, int steps) {
  SkillTestAccess::code(SkillTestAccess::of(s), std::move(name), chainUses, steps);
}
// A coded skill runs this many steps before it finishes.
template <class S>
void runFor(S&& s, int steps) {
  SkillTestAccess::runFor(SkillTestAccess::of(s), steps);
}
// What each step of a coded skill does (frame 0 first).
template <class S>
void stepWith(S&& s, std::function<void(Skill&, int frame)> step) {
  SkillTestAccess::stepWith(SkillTestAccess::of(s), std::move(step));
}
// Of this kind (Skill::EX...), as its record would say.
template <class S>
void makeKind(S&& s, int kind) {
  SkillTestAccess::makeKind(SkillTestAccess::of(s), kind);
}
// Starting it takes this much tension.
template <class S>
void costTension(S&& s, int tension) {
  SkillTestAccess::costTension(SkillTestAccess::of(s), tension);
}
// It may start while its owner is knocked back, or stunned.
template <class S>
void startsInKnockBack(S&& s, bool knockedBack, bool stunned) {
  SkillTestAccess::startsInKnockBack(SkillTestAccess::of(s), knockedBack, stunned);
}
// The open chain has used it this often.
template <class S>
void usedInChain(S&& s, int uses) {
  SkillTestAccess::usedInChain(SkillTestAccess::of(s), uses);
}
// Used this often in its life.
template <class S>
void usedInLife(S&& s, int uses) {
  SkillTestAccess::usedInLife(SkillTestAccess::of(s), uses);
}
// The running skill has run this many steps.
template <class S>
void ranSteps(S&& s, int steps) {
  SkillTestAccess::ranSteps(SkillTestAccess::of(s), steps);
}
// Slow motion as its script asked for it, unchecked (setSlow holds a
// divisor to 1 or more, and registers the skill with the game).
template <class S>
void slowBy(S&& s, int divisor) {
  SkillTestAccess::slowBy(SkillTestAccess::of(s), divisor);
}
// What the step sets of its owner, as the script's host functions would.
template <class S>
Skill::OwnerParams& stepSets(S&& s) {
  return SkillTestAccess::stepSets(SkillTestAccess::of(s));
}
