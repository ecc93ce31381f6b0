#include "ai/FriendAI.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "actors/Chara.h"
#include "actors/Player.h"
#include "map/GroundLine.h"
#include "platform/Log.h"

namespace {

// The offsets tried from a cell one can stand in; (0, -1) twice, as the
// search has always tried it.
constexpr std::pair<int, int> kStandingMoves[] = {{1, 0},  {-1, 0},  {0, 1},  {1, 1}, {-1, 1},
                                                  {0, -1}, {-1, -1}, {1, -1}, {0, -1}};
// From open air only the fall onward.
constexpr std::pair<int, int> kFallingMoves[] = {{-1, -1}, {1, -1}, {0, -1}};

// Only estimates below this are chosen.
constexpr int kScoreLimit = 9999;

bool insideGrid(const FriendAI::LineGrid& grid, int col, int row) {
  return col >= 0 && row >= 0 && static_cast<std::size_t>(col) < grid.size() &&
         static_cast<std::size_t>(row) < grid[static_cast<std::size_t>(col)].size();
}

}  // namespace

int FriendAI::heuristic(int col, int row) const { return std::abs(col - goalCol) + std::abs(row - goalRow); }

int FriendAI::cellKind(const LineGrid& grid, int col, int row) {
  if (!insideGrid(grid, col, row)) return BLOCKED;
  const auto& cell = grid[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)];
  if (!cell) return BLOCKED;
  bool anyLine = false, ceiling = false;
  for (const auto& weak : *cell) {
    std::shared_ptr<GroundLine> line = weak.lock();
    if (!line) continue;
    anyLine = true;
    if (line->isFloor()) return STANDING;
    const double a = line->getAngle();
    if (a != 90.0 && a != -90.0) ceiling = true;
  }
  if (!anyLine) return OPEN_AIR;
  return ceiling ? CEILING : BLOCKED;
}

int FriendAI::planPath() {
  if (planCount > 0) {
    path.clear();
    openSet.clear();
    closedSet.clear();
  }
  std::shared_ptr<Chara> companion = chara.lock();
  std::shared_ptr<MapMediator> hub = companion ? companion->getHub() : nullptr;
  std::shared_ptr<Player> heroine = hub ? hub->getPlayer() : nullptr;
  if (!hub || !companion || !heroine) {
    ++planCount;
    return 0;
  }
  const Point<int> goal = hub->getCellOf(*heroine), start = hub->getCellOf(*companion);
  goalCol = goal.x;
  goalRow = goal.y;
  startCol = start.x;
  startRow = start.y;
  const LineGrid& grid = hub->getGroundLineGrid();
  // A companion outside the map has no cell to start from.
  if (!insideGrid(grid, startCol, startRow)) {
    logTrace("無限ループ");
    return 1;
  }
  gridRows = static_cast<int>(grid[static_cast<std::size_t>(startCol)].size());
  openSet[keyOf(startCol, startRow)] = PathNode{startCol, startRow, -1, -1, heuristic(startCol, startRow), 0};
  if (!search(grid)) {
    logTrace("無限ループ");
    return 1;
  }
  logTrace("発見");
  logTrace(buildPath());
  ++planCount;
  return 0;
}

bool FriendAI::search(const LineGrid& grid) {
  for (int expanded = 0;;) {
    if (openSet.empty()) return false;
    const PathNode* best = nullptr;
    int bestValue = kScoreLimit;
    for (const auto& [key, node] : openSet) {
      const int value = heuristic(node.col, node.row) + node.cost;
      if (value < bestValue) {
        bestValue = value;
        best = &node;
      }
    }
    if (!best) return false;
    const PathNode node = *best;
    const int key = keyOf(node.col, node.row);
    closedSet.emplace(key, node);
    openSet.erase(key);

    std::span<const std::pair<int, int>> moves;
    switch (cellKind(grid, node.col, node.row)) {
      case STANDING:
        moves = kStandingMoves;
        break;
      case OPEN_AIR:
        moves = kFallingMoves;
        break;
      default:
        break;
    }
    for (auto [dx, dy] : moves)
      if (relaxNeighbour(grid, node, dx, dy)) return true;

    if (++expanded > kMaxExpansions) return false;
  }
}

bool FriendAI::relaxNeighbour(const LineGrid& grid, const PathNode& node, int dx, int dy) {
  const int col = node.col + dx, row = node.row + dy;
  const int kind = cellKind(grid, col, row);
  if (kind == BLOCKED || kind == CEILING) return false;
  const int cost = node.cost + 1;
  const int score = heuristic(col, row) + cost;
  const int key = keyOf(col, row);
  if (auto open = openSet.find(key); open != openSet.end()) {
    if (score < open->second.score) {
      open->second.parentCol = node.col;
      open->second.parentRow = node.row;
      open->second.score = score;
      open->second.cost = cost;
    }
    return false;
  }
  const PathNode next{col, row, node.col, node.row, score, cost};
  if (auto closed = closedSet.find(key); closed != closedSet.end()) {
    if (score < closed->second.score) {
      openSet[key] = next;
      closedSet.erase(closed);
    }
    return false;
  }
  openSet[key] = next;
  return node.col == goalCol && node.row == goalRow;
}

std::string FriendAI::buildPath() {
  // Walked without recursion and never longer than the closed set, so a
  // parent cycle ends instead of running forever.
  bool reachedStart = false;
  int col = goalCol, row = goalRow;
  while (true) {
    if (col == startCol && row == startRow) {
      reachedStart = true;
      break;
    }
    auto it = closedSet.find(keyOf(col, row));
    if (it == closedSet.end() || path.size() >= closedSet.size()) break;
    path.emplace_back(col, row);
    col = it->second.parentCol;
    row = it->second.parentRow;
  }
  // The trace is written only in a verbose run: not built otherwise.
  if (!platform::isVerbose()) return {};
  std::string trace = reachedStart ? "開始ノード>" : "";
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    if (it->first == goalCol && it->second == goalRow) {
      trace += "ゴール";
    } else {
      char cell[32];
      std::snprintf(cell, sizeof cell, "(%d,%d)>", it->first, it->second);
      trace += cell;
    }
  }
  return trace;
}

bool FriendAI::pathEntryIs(std::size_t index, const Point<int>& cell) const {
  return index < path.size() && path[index].first == cell.x && path[index].second == cell.y;
}

bool FriendAI::replan() {
  if (planPath() == 1) return false;
  pathIndex = 0;
  return true;
}

void FriendAI::update() {
  planTimer %= kReplanSteps;
  if (planTimer == 0 && !replan()) return;

  std::shared_ptr<Chara> companion = chara.lock();
  std::shared_ptr<MapMediator> hub = companion ? companion->getHub() : nullptr;
  if (!hub) return;
  const Point<int> cell = hub->getCellOf(*companion);

  const auto index = static_cast<std::size_t>(pathIndex);
  if (pathEntryIs(index, cell)) {
    // Still on the entry it steers by.
  } else if (pathEntryIs(index + 1, cell) || pathEntryIs(index + 2, cell)) {
    pathIndex += pathEntryIs(index + 1, cell) ? 1 : 2;
  } else {
    planTimer = 0;
    if (!replan()) return;
  }
  if (std::shared_ptr<Player> heroine = hub->getPlayer(); heroine && keepDistance(*companion, *heroine)) {
    ++planTimer;
    return;
  }
  if (path.empty() || (cell.x == goalCol && cell.y == goalRow)) {
    // In the heroine's cell: she has arrived and lets go. Keys still held
    // from the way here would run her on past the heroine, and against a
    // wall she would stay jumping for good. The timer runs on, so that when
    // the heroine walks off a plan within 30 steps sends her after her
    // (standing still, her cell always matches and nothing else would).
    keys.setHeld(kLeftKey, 0);
    keys.setHeld(kRightKey, 0);
    keys.setHeld(kJumpKey, 0);
    ++planTimer;
    return;
  }
  const auto at = static_cast<std::size_t>(pathIndex);
  if (at + 1 >= path.size()) {
    // The path leaves out her own cell, so its last entry has no step after
    // it: she steers from her own cell into the next one toward the heroine.
    // Standing on that last entry, the next one is the entry before it (taken
    // as her own cell, it would read as a step straight down the column and
    // hop her on the flat); beside the path it is the last entry itself.
    if (at >= path.size()) return;
    const bool onLast = pathEntryIs(at, cell) && at > 0;
    steer(*companion, cell, path[onLast ? at - 1 : at], {cell.x, cell.y});
    ++planTimer;
    return;
  }
  steer(*companion, cell, path[at], path[at + 1]);
  ++planTimer;
}

bool FriendAI::keepDistance(const Chara& companion, const Chara& heroine) {
  const Coordinates c = companion.getPos(), h = heroine.getPos();
  const bool heroineStill = lastHeroineX && std::abs(h.x - *lastHeroineX) < 0.5;
  const bool moved = !lastCompanionX || std::abs(c.x - *lastCompanionX) >= 0.2;
  lastHeroineX = h.x;
  lastCompanionX = c.x;
  const double dx = h.x - c.x;
  const bool together =
      !companion.motion().isInAir() && !heroine.motion().isInAir() && std::abs(h.y - c.y) < kSameFloor;
  if (!heroineStill) asideGaveUp = false;
  if (!together || std::abs(dx) >= kKeepDistance) {
    asideKey = 0;
    return false;
  }
  keys.setHeld(kJumpKey, 0);
  // Stepping aside: begun when the heroine stands still on her, held on
  // until they are kSpread apart, given up against a wall.
  if (asideKey == 0 && heroineStill && !asideGaveUp && std::abs(dx) < kTooClose) {
    // Away from her, or behind her back when they stand on one point.
    const bool toLeft = dx > 0 || (dx == 0 && !heroine.isDrawnLeft());
    asideKey = toLeft ? kLeftKey : kRightKey;
    asideStuck = 0;
  }
  if (asideKey != 0) {
    asideStuck = moved ? 0 : asideStuck + 1;
    if (asideStuck >= kBlockedSteps) asideGaveUp = true;
    if (std::abs(dx) >= kSpread || asideGaveUp) asideKey = 0;
  }
  const int other = asideKey == kLeftKey ? kRightKey : kLeftKey;
  if (asideKey != 0) {
    keys.setHeld(asideKey, keys.held(asideKey) + 1);
    keys.setHeld(other, 0);
  } else {
    keys.setHeld(kLeftKey, 0);
    keys.setHeld(kRightKey, 0);
  }
  return true;
}

void FriendAI::steer(const Chara& companion, const Point<int>& cell, std::pair<int, int> p,
                     std::pair<int, int> q) {
  const double columnLeft = cell.x * static_cast<double>(MapMediator::kCellSize);
  const double landingX = companion.physics().lastLandPos.x;
  if (q.first == p.first + 1 || q.second == p.second - 1) {
    // Onward to the left (or up): a jump from near the column's left edge.
    keys.setHeld(kLeftKey, keys.held(kLeftKey) + 1);
    keys.setHeld(kRightKey, 0);
    keys.setHeld(kJumpKey, landingX - columnLeft <= 10 ? 1 : 0);
  } else if (q.first == p.first) {
    // Straight down the column.
    keys.setHeld(kLeftKey, 0);
    keys.setHeld(kRightKey, 0);
    keys.setHeld(kJumpKey, 1);
  } else if (q.first == p.first - 1) {
    // Onward to the right: a jump from near the column's right edge.
    keys.setHeld(kLeftKey, 0);
    keys.setHeld(kRightKey, keys.held(kRightKey) + 1);
    keys.setHeld(kJumpKey, columnLeft + MapMediator::kCellSize - landingX <= 10 ? 1 : 0);
  }
}
