// The memory of the game's interpreters (core/ScriptPolicy.h gives the
// limits): each interpreter (LuaState) allocates through an allocator of its
// own that holds it to its limit, the game's interpreters together to one
// pool and every block to the largest a script may make. An interpreter past
// its memory, or the one that holds the most when the pool is full, is
// switched off and emptied.
//
// Its small blocks lie together in chunks of its own, in stretches the system
// may back with huge pages, so that a crowd of interpreters reads few cache
// lines and pages per frame; what it made while it was set up lies apart
// from the rest.
#pragma once

#include <lua.hpp>
#include <cstddef>

// Whether the interpreter of L (made by LuaState) is switched off, for a
// call that ran away with its budget (ScriptCallBudget::switchOffRunaway) or
// for its memory: its host never runs it again.
bool scriptSwitchedOff(lua_State* L);

// Whether the interpreter of L was emptied, switched off for its memory: the
// threads its host made in it are gone with the rest.
bool scriptEmptied(lua_State* L);

// The bytes the game's interpreters hold together, and one interpreter's.
std::size_t scriptPoolBytes();
std::size_t scriptMemoryBytes(lua_State* L);
// Tests: the pool's limit (kScriptPoolLimit unless set).
void setScriptPoolLimit(std::size_t bytes);

// Used by the replaced collectgarbage (core/ScriptLibraries.cpp): the
// script stopped its interpreter's collector ("stop") or set it going again
// ("restart"). The collection made when the interpreter's set-up ends leaves
// a stopped collector stopped.
void noteScriptCollectorStopped(lua_State* L, bool stopped);
