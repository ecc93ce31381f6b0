// The AI of enemies and scripted companions: each character runs its AI
// script with globals of its own. Each step the script's function (named by
// the character record) gets the AI's instance id and returns four key
// codes, which become the virtual keys of the step. The host functions
// (game/world/ai/AIFunctions.cpp) find their AI by that id in the
// process-wide registry.
//
// The characters that run one script share its interpreter (AIScript): the
// file is compiled once, and each character runs its chunk on a thread of
// that interpreter whose globals are its own table, which reads through to
// the interpreter's (the libraries and the host functions). What one
// character's script sets as a global, or keeps in the chunk's locals, is its
// own; a crowd of one kind of enemy then reads one interpreter's memory
// every step instead of one each. The budgets judge each call as before;
// memory, and a switch-off for a runaway call or memory, belong to the
// script: its characters stop together, and those made afterwards get a
// fresh interpreter.
#pragma once

#include <map>
#include <unordered_map>
#include <memory>
#include <string>

#include "game/world/ai/AI.h"
#include "core/ScriptHost.h"
#include "game/world/skills/ScriptShared.h"

class AIScript;

class ScriptAI : public AI, public ScriptMapSource {
 public:
  // Virtual key codes of the scripts and the scan codes they press.
  enum VirtualKey { U_CUR = 1, D_CUR, L_CUR, R_CUR, Z_KEY, X_KEY, C_KEY, S_KEY, D_KEY, KEY_0 };
  static constexpr int kVirtualKeyCount = 19;
  // Scan code of virtual key code 1-19.
  static int scanCodeOf(int virtualKey);

  // Runs the script file's chunk in the AI's own globals, in the script's
  // interpreter (made and the file compiled for the first character that runs
  // it); a script that does not load is reported and the AI stays (releasing
  // every key).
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
  // The AI's own thread of its script's interpreter (its globals are the
  // AI's); null when the interpreter could not take it or was emptied.
  lua_State* getLuaState() const { return thread(); }
  const std::string& getScriptName() const { return scriptName; }

 private:
  // The thread while it lives: an interpreter emptied for its memory has
  // freed its characters' threads, so nothing may touch one afterwards.
  lua_State* thread() const;

  static inline int instanceCounter = 0;
  std::shared_ptr<AIScript> script;
  lua_State* luaState = nullptr;
  // The thread's anchor in the interpreter's registry.
  int threadRef = LUA_NOREF;
  std::string scriptName;
  std::string funcName;
  // The step function's name, interned in the interpreter's registry.
  int funcNameRef = LUA_NOREF;
  // The report of a failing step, made once rather than every step.
  ScriptReport stepReport;
  int instanceId;
};
