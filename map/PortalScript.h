// The script host of a portal: its own interpreter with the story-flag
// functions and the OPEN / CLOSED numbers its canEnter() answers.
#pragma once

#include <memory>
#include <string>

class LuaState;

// Runs the portal script at `scriptPath` (stored under its scrambled name
// below "GameData/"); a script that fails to load or run is reported and
// the state is kept with what did run.
std::unique_ptr<LuaState> openPortalScript(const std::string& scriptPath);
