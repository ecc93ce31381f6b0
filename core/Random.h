// The one random source of the game. It returns 0..32767 (the formulas divide
// by 32767) and is the same source that scripts reach through math.random, so
// a script's math.randomseed seeds the game's numbers too. Unseeded, the
// sequence starts as if seeded with 1. Tests may inject their own source.
#pragma once

#include <functional>

struct lua_State;

constexpr int kGameRandMax = 32767;

// The next number, 0..32767.
int gameRand();
// Seeds the built-in generator (also what math.randomseed calls).
void seedGameRand(unsigned seed);

// Replaces the source; values outside 0..32767 are clamped into that range.
// An empty function restores the built-in generator.
void setRandomSource(std::function<int()> source);
// Back to the built-in generator, keeping its current state.
void resetRandomSource();

// True when p >= gameRand() / 32767: p >= 1 always, p = 0 only on a drawn 0.
bool randomChance(double p);
// gameRand() / 32767 * (b - a) + a: both ends reachable.
double randomRange(double a, double b);

// Replaces math.random and math.randomseed of a Lua 5.1 state with functions
// over gameRand, behaving as Lua's own do over a 0..32767 generator.
void installLuaRandom(lua_State* L);
