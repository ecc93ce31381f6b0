// What the game's scripts get of Lua's standard libraries: one allow-list
// (kAllowedNames in core/ScriptLibraries.cpp), a row per name and a column
// of the hosts that get it. Every interpreter the game makes (LuaState)
// opens the base, coroutine, string, table, math and os libraries and keeps
// only the names its host is allowed; `io`, `debug` and `package` are never
// opened. Of what stays:
//
// - Closed, besides: `require`, `module`, `dofile`, `loadfile` (files and C
//   libraries), `newproxy` (finalizers run with the count hook off),
//   `string.dump` (no precompiled chunks), and of `os` all but `clock`,
//   `date`, `difftime` and `time` (no processes, files, environment or
//   locale: the locale is the whole process's).
// - Replaced: `pcall`, which charges the error it catches; `xpcall`, which
//   does too and whose handler runs once the failed call has unwound
//   (Lua runs it before, with the count hook still off after a stop);
//   `loadstring` and `load`, which refuse a chunk that starts with the
//   bytecode signature's first byte and charge text by its size; `unpack`,
//   `select`, `table.insert` and `table.remove`, whose positions Lua's own
//   casts to an int that overflows; `coroutine.resume` and
//   `coroutine.wrap`, so that the budget's watcher knows the running thread
//   (a resume that fails is charged as a caught error);
//   `print`, which writes one of the game's console lines, cut to a length;
//   `os.time`, `os.difftime`; `math.random` and `math.randomseed`, over the
//   interpreter's own generator (core/Random.h).
// - Bounded or charged: every function whose work grows with its arguments
//   inside one C call counts that work against the running call's budget
//   (core/ScriptBudget.h): the string functions with pattern matching and
//   plain searches (`find`, `match`, `gmatch`, `gsub`, which also recurse no
//   deeper than the C stack allows), `rep` (never past the largest block),
//   `format` (which also refuses an integer conversion of a number no
//   integer holds), `byte`, `char`, `sub`, `upper`, `lower`, `reverse`,
//   `tonumber`, `math.max` and `min`, `table.sort` (each comparison),
//   `concat`, `maxn`, `foreach`, `foreachi`, `collectgarbage` (by the heap
//   it walks) and `os.date`. The pattern functions and `table.sort` are
//   ports of Lua 5.1.5's own for that (core/LuaPorts.h).
//
// The strings' metatable cannot be read or changed by a script.
#pragma once

#include <lua.hpp>
#include <string>
#include <vector>

#include "core/ScriptHost.h"

// Opens the standard libraries in L as far as the allow-list gives them to
// `kind`. Raises Lua errors: call it inside a protected call.
void openScriptLibraries(lua_State* L, ScriptHostKind kind);

// The names the allow-list gives `kind`, as "name" for a base global and
// "library.name" otherwise.
std::vector<std::string> allowedScriptNames(ScriptHostKind kind);
