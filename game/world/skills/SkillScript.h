// The skill script host: the modules a skill's interpreter gets, in
// registration order, and what their functions share.
//
//   queryFunctions, diagnosticFunctions, sharedDataFunctions (ScriptShared.h)
//   skillQueryFunctions    the owner's state, input, the player and the map
//   skillControlFunctions  the owner modifiers, direct changes, run control
//   skillAttackFunctions   the skill's attack boxes
//   skillEffectFunctions   effects, script drawing, sound
//   skillGroundFunctions   temporary grounds, summoned enemies
//   skillConstants         _NOCHANGE_, NULL_POS, the blend modes, the query keys
//
// Every function takes the skill's id first (the print functions excepted);
// an id naming no live skill, or a skill whose owner is gone, makes it do
// nothing and answer its defaults.
#pragma once

#include <memory>

#include "core/ScriptModule.h"

class Chara;
class Skill;

extern const ScriptModule skillQueryFunctions;
extern const ScriptModule skillControlFunctions;
extern const ScriptModule skillAttackFunctions;
extern const ScriptModule skillEffectFunctions;
extern const ScriptModule skillGroundFunctions;
extern const ScriptModule skillConstants;
extern const ScriptModuleList skillScriptModules;

// Puts the skill host's getInfo answerer into a skill interpreter.
void enterSkillHost(lua_State* L);

// The skill named by the first argument and its owner, each null when gone.
struct SkillCall {
  std::shared_ptr<Skill> skill;
  std::shared_ptr<Chara> owner;
  // Both are there.
  explicit operator bool() const { return skill && owner; }
};
SkillCall lockSkillCall(lua_State* L);
