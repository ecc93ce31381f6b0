// getFlag and setFlag: the story-flag functions shared by the event, image
// and portal scripts. They live beside the save data they read and write so
// that every host, the images' included, can put them on its list.
#pragma once

#include <string>

#include "core/ScriptModule.h"

extern const ScriptModule flagFunctions;

// Sets a flag for the script running on L (setFlag of every host that has
// one). A name past SaveDataManager::kLongestFlagName is not set, and the
// console names the flag and the script's place: once at each place.
void setScriptFlag(lua_State* L, const std::string& name, int value);
