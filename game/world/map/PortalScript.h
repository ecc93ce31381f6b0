// The script host of a portal: its own interpreter with the story-flag
// functions and the OPEN / CLOSED numbers its canEnter() answers.
#pragma once

#include <memory>
#include <string>

#include "core/ScriptModule.h"

class LuaState;

// The portal's own numbers (no functions).
extern const ScriptModule portalConstants;
// What a portal script sees: the story flags, then OPEN and CLOSED.
extern const ScriptModuleList portalScriptModules;

// Runs the portal script at `scriptPath` (stored under its scrambled name
// below "GameData/"); a script that fails to load or run is reported and
// the state is kept with what did run.
std::unique_ptr<LuaState> openPortalScript(const std::string& scriptPath);
