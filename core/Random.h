// The game's random source. It returns 0..32767 (the formulas divide by
// 32767) and serves the game's own draws (damage, criticals, drops, the AI
// helpers). Unseeded, the sequence starts as if seeded with 1. Tests may
// inject their own source.
//
// A script's math.randomseed seeds it (the only thing that does, besides
// tests); math.random never draws from it: each interpreter has a generator
// of its own (the same 15-bit generator, seeded by the same call), so that no
// script reads the game's sequence or moves another script's.
#pragma once

#include <functional>

struct lua_State;

constexpr int kGameRandMax = 32767;

// The next number, 0..32767.
int gameRand();
// Seeds the built-in generator.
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
// over a generator of its own, started at `seed`, behaving as Lua's own do
// over a 0..32767 generator. It raises Lua errors: call it inside a
// protected call.
void installLuaRandom(lua_State* L, unsigned seed);
// The seed of the next interpreter's generator: a fixed sequence apart from
// the game's source, so that two interpreters made one after the other (a
// crowd of the same enemy) do not draw the same numbers, and a run is the
// same run every time.
unsigned nextScriptSeed();
