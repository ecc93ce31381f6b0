// How the game tells a game's author what went wrong in their scripts and
// data: the console lines of a failing script, and of a mistake the game
// meets while it plays (a name the tables lack, a picture missing from disk).
//
// The author reads these lines while making the game, so each names what
// and where in the author's own terms: a script's chunk carries the path of
// its source below scripts/ (event/utils/talk.lua), not the scrambled name
// the game root stores it under, so Lua's messages give the author's file
// and line. And most failures recur every frame (a cause() that fails, an
// enemy's step, a picture asked for at every step): each distinct report is
// written the first time only, then counted, the count written now and then
// and at the game's end, so that the console stays readable and small
// whatever a script does. (Every console line is cut at kMostLogLineBytes,
// platform/Log.h.)
#pragma once

#include <lua.hpp>
#include <string>

// How a failing script is reported. MessageThenLine writes Lua's message and
// then `line`; LineThenCause writes `line` and then " 原因: " + Lua's message;
// MessageThenLineThenCause writes all three (an event's cause()).
enum class ScriptErrorLayout { MessageThenLine, LineThenCause, MessageThenLineThenCause };
struct ScriptReport {
  std::string line;
  ScriptErrorLayout layout = ScriptErrorLayout::MessageThenLine;
};

// Writes the lines of a failure report, unless the same report (the same
// line and message) was written before: then it is only counted. One
// report's line (one script's callback) writes at most
// kMostMessagesPerReport different messages; further ones are counted.
void reportScriptError(const ScriptReport& report, const std::string& luaMessage);
inline constexpr int kMostMessagesPerReport = 8;

// The error value on top of L's stack as text, popped.
std::string popErrorMessage(lua_State* L);

// One line about a mistake in a game's scripts or data, written the first
// time and counted after, like a script's failure. Met while a host
// function runs, it is a complaint about that call (reportHostComplaint).
void reportMistake(const std::string& line);

// What a host function writes about the call a script made of it (a name
// the game lacks, an argument of the wrong kind, a request past a bound):
// the line after the calling script's place ("event/talk.lua:12: ..."),
// written the first time, then counted like a script's failure; one place
// writes at most kMostMessagesPerReport different lines, the rest counted
// together. Every line a host function writes comes here
// (core/ScriptHost.h routes them); L is the thread that called it.
void reportHostComplaint(lua_State* L, const std::string& line);

// Where the innermost Lua function running on L stands, as
// "event/utils/talk.lua:12"; empty when no Lua function runs there.
std::string scriptPlace(lua_State* L);
// `line` after the place of the running script and ": ", or alone without
// one.
std::string atScriptPlace(lua_State* L, const std::string& line);

// A report is counted again at these totals and then at every tenfold; what
// a report counted since its last line is written at the game's end.
inline constexpr long kFirstCountLine = 1000;
// Writes the count of every report that recurred since its last line (the
// game calls it when its loop ends).
void writeScriptReportCounts();
// Forgets every report (tests: a new game state).
void forgetScriptReports();

// Loads the file at `path` as a Lua chunk named `sourceName` (what its
// messages call it), as luaL_loadfile does but for the name and for binary
// chunks, which are refused like loadstring's. On success answers 0 with the
// chunk on the stack; otherwise answers the load's status with nothing
// pushed and the reason in `error`.
int loadScriptFile(lua_State* L, const std::string& path, const std::string& sourceName, std::string& error);
