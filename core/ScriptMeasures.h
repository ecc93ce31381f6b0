// Positions, sizes and scales scripts hand the game: a point on the screen
// or the map, an offset from it, a width, a velocity in pixels a step, a
// zoom or a picture's scale. The game adds to them and multiplies them as
// it draws and moves things (a text's characters to its position, the
// camera's zoom to a place's distance from the camera, a picture's scaled
// size to its corner), in ints and in doubles that end as ints. They are
// held here, where they enter, to ranges far past any map, screen and
// zoom, whose sums and products stay well inside the int's range; the
// drawer then needs no clamp of its own.
#pragma once

#include <lua.hpp>

// 2^22 pixels, thousands of screens in each direction.
inline constexpr double kScriptMeasureLimit = 4'194'304.0;
// A zoom or a scale: 64 times at most, either way up.
inline constexpr double kScriptFactorLimit = 64.0;

// The number held within ±kScriptMeasureLimit; NaN reads as 0.
double clampMeasure(double v);
// A measure argument (a missing or unsuitable one reads as 0, as argNumber).
double argMeasure(lua_State* L, int index);
// The same truncated toward zero.
int argMeasureInt(lua_State* L, int index);
// A factor argument held within ±kScriptFactorLimit; NaN reads as 0.
double argFactor(lua_State* L, int index);
