// getFlag and setFlag: the story-flag functions shared by the event, image
// and portal scripts. They live beside the save data they read and write so
// that every host, the images' included, can put them on its list.
#pragma once

#include "core/ScriptModule.h"

extern const ScriptModule flagFunctions;
