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

#include "game/world/ai/AI.h"
#include "game/world/map/MapMediator.h"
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

  using Cell = std::pair<int, int>;

  // One A* search over the ground-line grid, from a start cell to a goal
  // cell: nodes are opened from the start and closed as they are expanded.
  // A companion's searches share one, which a plan after a successful one
  // clears: the nodes of failed searches stay for the next.
  class Search {
   public:
    // The cells of a walk from the goal back toward the start (goal first,
    // the start left out), and whether it came to the start.
    struct Walk {
      std::vector<Cell> cells;
      bool reachedStart = false;
    };

    // Sets the cells searched between and opens the start node; gridRows is
    // the grid's row count, which the nodes' keys are made from.
    void begin(Cell start, Cell goal, int gridRows);
    void clear();
    // Expands the cheapest open node until the goal is reached (true), or
    // the open nodes run out or kMaxExpansions pass (false).
    bool run(const LineGrid& grid);
    // Tries the cell at (dx, dy) from `node`; true when that reports the goal.
    bool relaxNeighbour(const LineGrid& grid, const PathNode& node, int dx, int dy);
    // Walked without recursion and never longer than the closed nodes, so a
    // parent cycle ends it.
    Walk walkBack() const;
    // The walk as read from the start ("開始ノード>(1,1)>ゴール"), in a
    // verbose run only (empty otherwise).
    std::string trace(const Walk& walk) const;

    // A node as open or as closed (the search itself, and tests arranging
    // one), and the nodes as they stand.
    void open(const PathNode& node) { open_[keyOf(node.col, node.row)] = node; }
    void close(const PathNode& node) { closed_[keyOf(node.col, node.row)] = node; }
    const PathNode* openNode(int col, int row) const;
    bool isClosed(int col, int row) const { return closed_.count(keyOf(col, row)) > 0; }

   private:
    // Column x rows + row: distinct for every cell of the grid.
    int keyOf(int col, int row) const { return col * gridRows_ + row; }
    int heuristic(int col, int row) const;

    Cell start_{0, 0};
    Cell goal_{0, 0};
    int gridRows_ = 0;
    std::map<int, PathNode> open_, closed_;
  };

  explicit FriendAI(const std::shared_ptr<Chara>& companion) : AI(companion) {}

  void update() override;

  // Plans from the companion's cell to the heroine's: 0 when planned (or
  // nothing to plan), 1 when no path was found.
  int planPath();
  static int cellKind(const LineGrid& grid, int col, int row);

  // The plan she follows: its cells, goal first, toward the start (the
  // start cell is not in it); the entry she steers by; the heroine's cell;
  // the steps since it was made (a new one at kReplanSteps) and how many
  // plans have been made.
  const std::vector<Cell>& path() const { return plan_.path; }
  int pathIndex() const { return plan_.index; }
  Cell goal() const { return plan_.goal; }
  int planTimer() const { return plan_.timer; }
  int planCount() const { return plan_.count; }
  const Search& search() const { return search_; }

 private:
  // Tests arrange a plan through it (tests/ai/FriendAITest.cpp).
  friend struct FriendAITestAccess;

  struct Plan {
    std::vector<Cell> path;
    int index = 0;
    Cell goal{0, 0};
    int timer = 0;
    int count = 0;
  };
  // Stepping aside: where both stood the step before, the key held (0
  // none), the steps it has not moved her, and whether it gave up.
  struct Aside {
    std::optional<double> lastHeroineX, lastCompanionX;
    int key = 0;
    int stuck = 0;
    bool gaveUp = false;
  };

  bool pathEntryIs(std::size_t index, const Point<int>& cell) const;
  // Plans again; false when that failed and the step ends.
  bool replan();
  // Beside the heroine on her floor: keeps a companion's distance and
  // answers true (the keys are set); elsewhere false, the path steers.
  bool keepDistance(const Chara& companion, const Chara& heroine);
  // Steers her the way the path runs from Q to P: P the entry at the index,
  // Q the one after it (or, at the path's end, P the entry she heads for and
  // Q her own cell).
  void steer(const Chara& companion, const Point<int>& cell, Cell p, Cell q);

  Plan plan_;
  Search search_;
  Aside aside_;
};
