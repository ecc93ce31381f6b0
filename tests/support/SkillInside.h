// A skill's state reached directly, for tests that set a situation up
// without playing their way into it (a coded skill's steps, its counters,
// the modifiers a script would set). Game code goes through the skill's
// queries and verbs, and the host functions through SkillHostAccess.
#pragma once

#include <memory>

#include "skills/Skill.h"

struct SkillTestAccess {
  struct Insides {
    std::string& name;
    int& kind;
    int& startTension;
    int& maxUseCount;
    bool& canStartWhenKB;
    bool& canStartWhenStun;
    int& comboUseCount;
    int& totalUseCount;
    int& frameCounter;
    int& waitTarget;
    int& tensionGain;
    int& speedDivisor;
    Skill::OwnerParams& params;
    std::map<int, std::shared_ptr<Attack>>& attacks;
    std::map<int, std::shared_ptr<EffectImage>>& effects;
    // A coded skill's steps (see Skill.h).
    int& finishFrame;
    std::function<void(Skill&, int frame)>& onStep;
  };
  static Insides insides(Skill& s) {
    return {
        s.name,          s.kind,          s.startTension, s.maxUseCount, s.canStartWhenKB, s.canStartWhenStun,
        s.comboUseCount, s.totalUseCount, s.frameCounter, s.waitTarget,  s.tensionGain,    s.speedDivisor,
        s.params,        s.attacks,       s.effects,      s.finishFrame, s.onStep};
  }
};

inline SkillTestAccess::Insides skillInsidesOf(Skill& s) { return SkillTestAccess::insides(s); }
inline SkillTestAccess::Insides skillInsidesOf(const std::shared_ptr<Skill>& s) {
  return SkillTestAccess::insides(*s);
}
