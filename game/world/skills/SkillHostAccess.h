// What the skill host functions change in a skill directly: the modifiers
// of the step, the run's attacks and effects, and script drawing. Only the
// host's files (game/world/skills/Skill*.cpp) include this; everyone else reads a
// skill through its queries and changes it through its verbs.
#pragma once

#include <map>
#include <memory>

#include "game/world/skills/Skill.h"

struct SkillHostAccess {
  static Skill::OwnerParams& params(Skill& s) { return s.params; }
  static std::map<int, std::shared_ptr<Attack>>& attacks(Skill& s) { return s.attacks; }
  static std::map<int, std::shared_ptr<EffectImage>>& effects(Skill& s) { return s.effects; }
  static void setScriptDraw(Skill& s, bool on) { s.scriptDrawOn = on; }
};
