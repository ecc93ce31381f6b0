// The functions and constants the AI scripts see: the shared diagnostic,
// query and story-data modules, the AI's own (game/world/ai/AIFunctions.cpp), and the
// preload functions only enemies get for their load().
#pragma once

#include "core/ScriptModule.h"

ScriptModuleList aiScriptModules();
ScriptModuleList aiPreloadModules();
// Makes getInfo and get of the interpreter answer the AI's keys.
void setAIQueryAnswerer(lua_State* L);
