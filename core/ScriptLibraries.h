// What the game's scripts get of Lua's standard libraries. Every interpreter
// the game makes (LuaState) opens them and then passes through here:
//
// - Closed: what could run script code the instruction budget does not see
//   or wait without end: `debug` (its hooks replace the budget's),
//   `newproxy` (finalizers run with hooks off), `require`, `module` and
//   `package` (they load C libraries, the debug library among them, and read
//   files), `io`, `dofile` and `loadfile` (reads that can wait for input for
//   good) and `os.execute` (waits on another program). The game's scripts use
//   none of them.
// - Replaced: `xpcall`, whose handler runs once the failed call has unwound
//   (Lua runs it before, with the count hook still off after a stop).
// - Bounded: the string functions whose work grows with their arguments
//   inside one C call (`find`, `match`, `gmatch`, `gsub` with their pattern
//   matching and plain searches, `rep`). They behave as Lua 5.1's own, but
//   count their work against the running call's budget, recurse no deeper
//   than the C stack allows and never build a string past what an
//   interpreter may hold.
#pragma once

#include <lua.hpp>

void confineStandardLibraries(lua_State* L);
