// What the skill, enemy-AI and weapon script hosts have in common, kept once
// and composed onto each host's module list (core/ScriptModule.h):
//
//   diagnosticFunctions  printVar, printString (no id argument)
//   sharedDataFunctions  getFlag, getMapMessage, setMapMessage, each taking
//                        the script's id first and ignoring it (the map is
//                        that of the interpreter's own object)
//   queryFunctions       getInfo and its second name get: both hand the key to
//                        the answerer the host put into its interpreter with
//                        setQueryAnswerer (the keys differ between hosts)
//
// A host composes them by listing the modules, e.g.
//   constexpr const ScriptModule* kModules[] = {&queryFunctions,
//       &diagnosticFunctions, &sharedDataFunctions, &myOwnFunctions};
// and, when it builds an interpreter, calls setQueryAnswerer(L, &myAnswerer)
// and setScriptMapSource(L, object).
// The answer helpers below (pairs, positions, ground-line points, input
// relative to facing) are what the hosts' own answerers share.
#pragma once

#include <memory>
#include <optional>

#include "core/Coordinates.h"
#include "core/ScriptModule.h"

class Chara;
class GroundLine;
class MapMediator;

extern const ScriptModule diagnosticFunctions;
extern const ScriptModule sharedDataFunctions;
extern const ScriptModule queryFunctions;

// The stand-in for a missing position in the scripts' results, and the
// marker of a component a steering function is to leave unchanged.
inline constexpr double kNullPos = 2147483647.0;

// A host's answer to getInfo(id, key): it answers through the answer
// helpers and returns the number of results (none for a key it does not
// know). The host keeps one for the program's life.
struct QueryAnswerer {
  int (*answer)(lua_State* L, int id, int key);
};
void setQueryAnswerer(lua_State* L, QueryAnswerer* answerer);

// The object an interpreter runs for (a skill, an AI), asked for the map
// its character is on. It owns the interpreter, so it outlives it.
class ScriptMapSource {
 public:
  virtual ~ScriptMapSource() = default;
  // Null while the character is gone or on no map.
  virtual std::shared_ptr<MapMediator> scriptHub() const = 0;
};
void setScriptMapSource(lua_State* L, ScriptMapSource* source);
// The map of the interpreter's object; null without one.
std::shared_ptr<MapMediator> scriptHub(lua_State* L);

// Two numbers as the only results.
int answerPair(lua_State* L, double x, double y);
int answerPoint(lua_State* L, const Coordinates& p);
// NULL_POS, NULL_POS.
int answerNullPos(lua_State* L);

// A point of a ground line as the ground keys give it.
enum class LinePoint { ChainBegin, ChainEnd, Begin, End };
// The point, or NULL_POS twice without a line.
int answerLinePoint(lua_State* L, const std::shared_ptr<GroundLine>& line, LinePoint which);

// The character's velocity with x turned to its facing.
Coordinates velocityAlongFacing(const Chara& c);
// The arrow keys relative to facing: x +1 forward, -1 backward; y +1 up, -1
// down (Up wins over Down, forward over backward).
Point<int> cursorAlongFacing(const Chara& c);
