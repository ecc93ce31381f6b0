// The functions of Lua 5.1's own string and table libraries that the game
// carries as ports of its own, so that their work can be charged to the
// running call's budget and their recursion bounded (core/ScriptPolicy.h).
// Each file names the upstream it follows and lists where it departs;
// everything else answers as Lua's own, errors included
// (tests/core/ScriptLibrariesTest.cpp holds them to the system's library).
// They are lua_CFunctions: they raise Lua errors, so nothing in them owns a
// C++ object with a destructor.
#pragma once

#include <lua.hpp>

// string.find, string.match, string.gmatch (and gfind), string.gsub
// (core/LuaPatterns.cpp).
int luaStringFind(lua_State* L);
int luaStringMatch(lua_State* L);
int luaStringGmatch(lua_State* L);
int luaStringGsub(lua_State* L);

// table.sort (core/LuaSort.cpp).
int luaTableSort(lua_State* L);
