// The built-in companion: an A* search over the map's 151-pixel ground-line
// grid from the companion's cell to the heroine's, and steering along the
// found cells with Left, Right and the jump key. Plans are renewed every 30
// steps, and at once when the companion strays from the path.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ai/AI.h"
#include "map/MapMediator.h"
#include "platform/Keys.h"

class GroundLine;

class FriendAI : public AI {
 public:
  using LineGrid = MapMediator::Grid<GroundLine>;

  struct PathNode {
    int col = 0, row = 0;
    int parentCol = -1, parentRow = -1;
    int score = 0;  // estimated total: cost + distance to the goal
    int cost = 0;   // steps from the start
  };

  // What a cell lets the search do.
  enum CellKind {
    BLOCKED = 0,   // walls only, or outside the grid
    CEILING = 1,   // no floor, a ceiling: may not be entered
    OPEN_AIR = 2,  // no line: may be entered, falls on downward
    STANDING = 3,  // a floor: may be entered, leads everywhere
  };

  static constexpr int kLeftKey = platform::keys::kLeft;
  static constexpr int kRightKey = platform::keys::kRight;
  static constexpr int kJumpKey = platform::keys::kC;
  static constexpr int kReplanSteps = 30;
  static constexpr int kMaxExpansions = 3000;
  // A companion's distance, on the heroine's floor: she lets go of the keys
  // within kKeepDistance (sliding on a little), and when the heroine stands
  // still closer than kTooClose she steps aside until kSpread apart.
  static constexpr double kKeepDistance = 72;
  static constexpr double kTooClose = 36;
  static constexpr double kSpread = 60;
  // Both stand on lines no further apart in height than this.
  static constexpr double kSameFloor = 40;
  // Steps of standing still against something before she gives up stepping
  // aside (until the heroine moves again).
  static constexpr int kBlockedSteps = 8;

  explicit FriendAI(const std::shared_ptr<Chara>& companion) : AI(companion) {}

  void update() override;

  // Plans from the companion's cell to the heroine's: 0 when planned (or
  // nothing to plan), 1 when no path was found.
  int planPath();
  // The A* search from the start node in openSet; true when the goal was
  // reached.
  bool search(const LineGrid& grid);
  // Tries the cell at (dx, dy) from `node`; true when that reports the goal.
  bool relaxNeighbour(const LineGrid& grid, const PathNode& node, int dx, int dy);
  static int cellKind(const LineGrid& grid, int col, int row);
  // Fills `path` from the goal back toward the start; returns the trace of
  // the walk as read from the start (empty unless traces are on).
  std::string buildPath();

  // Set keys from the grid's row count: column x rows + row, distinct for
  // every cell of the grid.
  int keyOf(int col, int row) const { return col * gridRows + row; }

  int planTimer = 0;
  int startCol = 0, startRow = 0;
  int goalCol = 0, goalRow = 0;
  std::map<int, PathNode> openSet, closedSet;
  // Goal first, toward the start (the start cell is not in it).
  std::vector<std::pair<int, int>> path;
  int planCount = 0;
  int pathIndex = 0;
  int gridRows = 0;
  // Stepping aside: the key held (0 none), the steps it has not moved her,
  // and whether it gave up.
  std::optional<double> lastHeroineX, lastCompanionX;
  int asideKey = 0;
  int asideStuck = 0;
  bool asideGaveUp = false;

 private:
  int heuristic(int col, int row) const;
  bool pathEntryIs(std::size_t index, const Point<int>& cell) const;
  // Plans again; false when that failed and the step ends.
  bool replan();
  // Beside the heroine on her floor: keeps a companion's distance and
  // answers true (the keys are set); elsewhere false, the path steers.
  bool keepDistance(const Chara& companion, const Chara& heroine);
  // Steers her the way the path runs from Q to P: P the entry at the index,
  // Q the one after it (or, at the path's end, P the entry she heads for and
  // Q her own cell).
  void steer(const Chara& companion, const Point<int>& cell, std::pair<int, int> p, std::pair<int, int> q);
};
