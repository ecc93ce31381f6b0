// What scripts hand the game that it keeps or does sums with, held where it
// enters (beside the plain readers of core/ScriptHost.h).
//
// Positions, sizes and scales: a point on the screen or the map, an offset
// from it, a velocity in pixels a step, a zoom. The game adds to them and
// multiplies them as it draws and moves things (a text's characters to its
// position, the camera's zoom to a place's distance from the camera), in
// ints and in doubles that end as ints. They are held to ranges far past
// any map, screen and zoom (core/ScriptPolicy.h), whose sums and products
// stay well inside the int's range; the drawer then needs no clamp of its
// own.
//
// Names: of pictures, sounds, characters, items, scripts. A command, an
// effect or a log line keeps the name it was given, and a flood of them
// must not keep megabytes each.
#pragma once

#include <lua.hpp>
#include <string>

#include "core/ScriptPolicy.h"

// The number held within ±kScriptMeasureLimit; NaN reads as 0.
double clampMeasure(double v);
// A measure argument (a missing or unsuitable one reads as 0, as argNumber).
double argMeasure(lua_State* L, int index);
// The same truncated toward zero.
int argMeasureInt(lua_State* L, int index);
// A factor argument held within ±kScriptFactorLimit; NaN reads as 0.
double argFactor(lua_State* L, int index);

// A name argument (read as argString) cut to kLongestScriptName bytes; the
// first cut of a run says so on the console.
std::string argName(lua_State* L, int index);
// A name a script handed in otherwise (an entry of a table), the same way.
std::string scriptName(std::string name);
