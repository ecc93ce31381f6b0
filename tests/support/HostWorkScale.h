// How much slower the game's own host work runs in this build than in the
// release build, for tests that bound it.
#pragma once

#include "core/ScriptPolicy.h"

// The sanitizer build runs the hosts' own work (allocations, names, the
// console) 10 to 30 times slower than the release build, the interpreter
// only about 4 times (kScriptTimeScale): what a test allows host work in the
// release build is allowed this many times over there.
inline constexpr double kHostWorkScale = kScriptTimeScale > 1 ? 8 : 1;
