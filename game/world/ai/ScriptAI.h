// The AI of enemies and scripted companions: one Lua interpreter per
// character running its AI script. Each step the script's function (named
// by the character record) gets the AI's instance id and returns four key
// codes, which become the virtual keys of the step. The host functions
// (game/world/ai/AIFunctions.cpp) find their AI by that id in the process-wide
// registry.
#pragma once

#include <map>
#include <unordered_map>
#include <memory>
#include <string>

#include "game/world/ai/AI.h"
#include "core/ScriptHost.h"
#include "game/world/skills/ScriptShared.h"

class ScriptAI : public AI, public ScriptMapSource {
 public:
  // Virtual key codes of the scripts and the scan codes they press.
  enum VirtualKey { U_CUR = 1, D_CUR, L_CUR, R_CUR, Z_KEY, X_KEY, C_KEY, S_KEY, D_KEY, KEY_0 };
  static constexpr int kVirtualKeyCount = 19;
  // Scan code of virtual key code 1-19.
  static int scanCodeOf(int virtualKey);

  // Builds the interpreter and runs the script file's chunk; a script that
  // does not load is reported and the AI stays (releasing every key).
  ScriptAI(const std::shared_ptr<Chara>& chara, const std::string& scriptName, const std::string& funcName);
  ~ScriptAI() override;

  // Files the AI under its id; creators call it right after wrapping it.
  static void registerInstance(const std::shared_ptr<ScriptAI>& ai);
  // Live AIs by instance id.
  static std::unordered_map<int, std::weak_ptr<ScriptAI>>& instances();
  // The AI of an id; writes the missing-instance line when the id was never
  // filed (or its AI was destroyed).
  static std::shared_ptr<ScriptAI> find(int id);

  // Enemies only: the preload functions, then the script's load().
  void runLoadHook();
  void update() override;

  // The map its character is on (its script's map).
  std::shared_ptr<MapMediator> scriptHub() const override;

  int getInstanceId() const { return instanceId; }
  lua_State* getLuaState() const { return luaState; }
  const LuaState& interpreter() const { return luaState; }
  const std::string& getScriptName() const { return scriptName; }

 private:
  static inline int instanceCounter = 0;
  LuaState luaState;
  std::string scriptName;
  std::string funcName;
  // The step function's name, interned in the interpreter's registry.
  int funcNameRef = LUA_NOREF;
  // The report of a failing step, made once rather than every step.
  ScriptReport stepReport;
  int instanceId;
};
