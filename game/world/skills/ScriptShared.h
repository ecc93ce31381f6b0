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
// The getInfo keys about the character, its ground lines and the heroine
// mean the same in the skill and AI hosts under different numbers: each host
// maps its numbers onto CharaQuery and answers those through
// answerCharaQuery, its own keys itself. The answer helpers below (pairs,
// positions, input relative to facing) are what the hosts' answerers share.
#pragma once

#include <memory>
#include <optional>
#include <span>

#include "core/Coordinates.h"
#include "core/ScriptModule.h"

class Chara;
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

// Flags as the scripts read them: 1 or 0.
int answerFlag(lua_State* L, bool value);

// The getInfo questions both the skill and the AI host answer.
enum class CharaQuery {
  // The heroine on the live map (no answer without her).
  PlayerPos,
  PlayerVel,
  // The character itself.
  Pos,
  Vel,
  Name,
  HP,
  MaxHP,
  FacingLeft,
  OwingMover,
  SlipCase,
  KnockedBack,
  Stunned,
  Ukemi,
  // -1 and 0 for a character that is no enemy.
  ClusterIndex,
  ClusterSize,
  // Points of the ground line it stands on and of the last one it stood on:
  // the chain's ends and the line's own; NULL_POS twice without the line.
  GroundBegin,
  GroundEnd,
  GroundLineBegin,
  GroundLineEnd,
  LastGroundBegin,
  LastGroundEnd,
  LastGroundLineBegin,
  LastGroundLineEnd,
  // The current line's direction and surface; zeros without a line.
  GroundVec,
  GroundAngle,
  GroundSlip,
  GroundFlow,
  GroundCanPass,
};

// One of a host's getInfo keys and the shared question it asks.
struct KeyQuery {
  int key;
  CharaQuery query;
};
// The question of `key` in the host's table, or null when the host answers
// the key itself.
const CharaQuery* findCharaQuery(std::span<const KeyQuery> table, int key);

// Answers the question about `c`. Without a character (null) the ground
// questions answer as without a line and the heroine's as usual; the others
// answer nothing.
int answerCharaQuery(lua_State* L, CharaQuery query, const Chara* c);

// getIntersection(id, x1, y1, x2, y2) of the skill and AI hosts (the id is
// ignored): the nearest crossing of the segment with the map's ground lines,
// NULL_POS twice when there is none or no map.
int answerIntersection(lua_State* L);

// The character's velocity with x turned to its facing.
Coordinates velocityAlongFacing(const Chara& c);
// The arrow keys relative to facing: x +1 forward, -1 backward; y +1 up, -1
// down (Up wins over Down, forward over backward).
Point<int> cursorAlongFacing(const Chara& c);
