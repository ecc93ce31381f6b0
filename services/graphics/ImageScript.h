// The host functions of a map background's script and the list its
// interpreter registers: the shared story-flag functions, then the image's
// own. The image enters itself as the interpreter's ScriptContext<Image>.
#pragma once

#include "core/ScriptModule.h"

// reset(), setParams(x, y, rot, scaleX, scaleY, alpha) and _NOCHANGE_.
extern const ScriptModule imageFunctions;

extern const ScriptModuleList imageScriptModules;
