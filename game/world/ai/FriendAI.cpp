#include "game/world/ai/FriendAI.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "game/world/actors/Chara.h"
#include "game/world/actors/Player.h"
#include "game/world/map/GroundLine.h"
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

// ------------------------------------------------------------------ the search

int FriendAI::Search::heuristic(int col, int row) const {
  return std::abs(col - goal_.first) + std::abs(row - goal_.second);
}

void FriendAI::Search::begin(Cell start, Cell goal, int gridRows) {
  start_ = start;
  goal_ = goal;
  gridRows_ = gridRows;
  open(PathNode{start.first, start.second, -1, -1, heuristic(start.first, start.second), 0});
}

void FriendAI::Search::clear() {
  open_.clear();
  closed_.clear();
}

const FriendAI::PathNode* FriendAI::Search::openNode(int col, int row) const {
  auto it = open_.find(keyOf(col, row));
  return it == open_.end() ? nullptr : &it->second;
}

bool FriendAI::Search::run(const LineGrid& grid) {
  for (int expanded = 0;;) {
    if (open_.empty()) return false;
    const PathNode* best = nullptr;
    int bestValue = kScoreLimit;
    for (const auto& [key, node] : open_) {
      const int value = heuristic(node.col, node.row) + node.cost;
      if (value < bestValue) {
        bestValue = value;
        best = &node;
      }
    }
    if (!best) return false;
    const PathNode node = *best;
    const int key = keyOf(node.col, node.row);
    closed_.emplace(key, node);
    open_.erase(key);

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

bool FriendAI::Search::relaxNeighbour(const LineGrid& grid, const PathNode& node, int dx, int dy) {
  const int col = node.col + dx, row = node.row + dy;
  const int kind = cellKind(grid, col, row);
  if (kind == BLOCKED || kind == CEILING) return false;
  const int cost = node.cost + 1;
  const int score = heuristic(col, row) + cost;
  const int key = keyOf(col, row);
  if (auto open = open_.find(key); open != open_.end()) {
    if (score < open->second.score) {
      open->second.parentCol = node.col;
      open->second.parentRow = node.row;
      open->second.score = score;
      open->second.cost = cost;
    }
    return false;
  }
  const PathNode next{col, row, node.col, node.row, score, cost};
  if (auto closed = closed_.find(key); closed != closed_.end()) {
    if (score < closed->second.score) {
      open_[key] = next;
      closed_.erase(closed);
    }
    return false;
  }
  open_[key] = next;
  return node.col == goal_.first && node.row == goal_.second;
}

FriendAI::Search::Walk FriendAI::Search::walkBack() const {
  Walk walk;
  auto [col, row] = goal_;
  while (true) {
    if (col == start_.first && row == start_.second) {
      walk.reachedStart = true;
      break;
    }
    auto it = closed_.find(keyOf(col, row));
    if (it == closed_.end() || walk.cells.size() >= closed_.size()) break;
    walk.cells.emplace_back(col, row);
    col = it->second.parentCol;
    row = it->second.parentRow;
  }
  return walk;
}

std::string FriendAI::Search::trace(const Walk& walk) const {
  // Not built at all unless it is written.
  if (!platform::isVerbose()) return {};
  std::string trace = walk.reachedStart ? "開始ノード>" : "";
  for (auto it = walk.cells.rbegin(); it != walk.cells.rend(); ++it) {
    if (*it == goal_) {
      trace += "ゴール";
    } else {
      char cell[32];
      std::snprintf(cell, sizeof cell, "(%d,%d)>", it->first, it->second);
      trace += cell;
    }
  }
  return trace;
}

// ------------------------------------------------------------------ the plan

int FriendAI::planPath() {
  if (plan_.count > 0) {
    plan_.path.clear();
    search_.clear();
  }
  std::shared_ptr<Chara> companion = chara.lock();
  std::shared_ptr<MapMediator> hub = companion ? companion->getHub() : nullptr;
  std::shared_ptr<Player> heroine = hub ? hub->getPlayer() : nullptr;
  if (!hub || !companion || !heroine) {
    ++plan_.count;
    return 0;
  }
  const Point<int> goal = hub->getCellOf(*heroine), start = hub->getCellOf(*companion);
  plan_.goal = {goal.x, goal.y};
  const LineGrid& grid = hub->getGroundLineGrid();
  // A companion outside the map has no cell to start from.
  if (!insideGrid(grid, start.x, start.y)) {
    logTrace("無限ループ");
    return 1;
  }
  search_.begin({start.x, start.y}, plan_.goal,
                static_cast<int>(grid[static_cast<std::size_t>(start.x)].size()));
  if (!search_.run(grid)) {
    logTrace("無限ループ");
    return 1;
  }
  logTrace("発見");
  Search::Walk walk = search_.walkBack();
  logTrace(search_.trace(walk));
  plan_.path.insert(plan_.path.end(), walk.cells.begin(), walk.cells.end());
  ++plan_.count;
  return 0;
}

bool FriendAI::pathEntryIs(std::size_t index, const Point<int>& cell) const {
  return index < plan_.path.size() && plan_.path[index].first == cell.x && plan_.path[index].second == cell.y;
}

bool FriendAI::replan() {
  if (planPath() == 1) return false;
  plan_.index = 0;
  return true;
}

void FriendAI::update() {
  plan_.timer %= kReplanSteps;
  if (plan_.timer == 0 && !replan()) return;

  std::shared_ptr<Chara> companion = chara.lock();
  std::shared_ptr<MapMediator> hub = companion ? companion->getHub() : nullptr;
  if (!hub) return;
  const Point<int> cell = hub->getCellOf(*companion);

  const auto index = static_cast<std::size_t>(plan_.index);
  if (pathEntryIs(index, cell)) {
    // Still on the entry it steers by.
  } else if (pathEntryIs(index + 1, cell) || pathEntryIs(index + 2, cell)) {
    plan_.index += pathEntryIs(index + 1, cell) ? 1 : 2;
  } else {
    plan_.timer = 0;
    if (!replan()) return;
  }
  if (std::shared_ptr<Player> heroine = hub->getPlayer(); heroine && keepDistance(*companion, *heroine)) {
    ++plan_.timer;
    return;
  }
  if (plan_.path.empty() || (cell.x == plan_.goal.first && cell.y == plan_.goal.second)) {
    // In the heroine's cell: she has arrived and lets go. Keys still held
    // from the way here would run her on past the heroine, and against a
    // wall she would stay jumping for good. The timer runs on, so that when
    // the heroine walks off a plan within 30 steps sends her after her
    // (standing still, her cell always matches and nothing else would).
    keys.setHeld(kLeftKey, 0);
    keys.setHeld(kRightKey, 0);
    keys.setHeld(kJumpKey, 0);
    ++plan_.timer;
    return;
  }
  const auto at = static_cast<std::size_t>(plan_.index);
  if (at + 1 >= plan_.path.size()) {
    // The path leaves out her own cell, so its last entry has no step after
    // it: she steers from her own cell into the next one toward the heroine.
    // Standing on that last entry, the next one is the entry before it (taken
    // as her own cell, it would read as a step straight down the column and
    // hop her on the flat); beside the path it is the last entry itself.
    if (at >= plan_.path.size()) return;
    const bool onLast = pathEntryIs(at, cell) && at > 0;
    steer(*companion, cell, plan_.path[onLast ? at - 1 : at], {cell.x, cell.y});
    ++plan_.timer;
    return;
  }
  steer(*companion, cell, plan_.path[at], plan_.path[at + 1]);
  ++plan_.timer;
}

bool FriendAI::keepDistance(const Chara& companion, const Chara& heroine) {
  const Coordinates c = companion.getPos(), h = heroine.getPos();
  const bool heroineStill = aside_.lastHeroineX && std::abs(h.x - *aside_.lastHeroineX) < 0.5;
  const bool moved = !aside_.lastCompanionX || std::abs(c.x - *aside_.lastCompanionX) >= 0.2;
  aside_.lastHeroineX = h.x;
  aside_.lastCompanionX = c.x;
  const double dx = h.x - c.x;
  const bool together =
      !companion.motion().isInAir() && !heroine.motion().isInAir() && std::abs(h.y - c.y) < kSameFloor;
  if (!heroineStill) aside_.gaveUp = false;
  if (!together || std::abs(dx) >= kKeepDistance) {
    aside_.key = 0;
    return false;
  }
  keys.setHeld(kJumpKey, 0);
  // Stepping aside: begun when the heroine stands still on her, held on
  // until they are kSpread apart, given up against a wall.
  if (aside_.key == 0 && heroineStill && !aside_.gaveUp && std::abs(dx) < kTooClose) {
    // Away from her, or behind her back when they stand on one point.
    const bool toLeft = dx > 0 || (dx == 0 && !heroine.isDrawnLeft());
    aside_.key = toLeft ? kLeftKey : kRightKey;
    aside_.stuck = 0;
  }
  if (aside_.key != 0) {
    aside_.stuck = moved ? 0 : aside_.stuck + 1;
    if (aside_.stuck >= kBlockedSteps) aside_.gaveUp = true;
    if (std::abs(dx) >= kSpread || aside_.gaveUp) aside_.key = 0;
  }
  const int other = aside_.key == kLeftKey ? kRightKey : kLeftKey;
  if (aside_.key != 0) {
    keys.setHeld(aside_.key, keys.held(aside_.key) + 1);
    keys.setHeld(other, 0);
  } else {
    keys.setHeld(kLeftKey, 0);
    keys.setHeld(kRightKey, 0);
  }
  return true;
}

void FriendAI::steer(const Chara& companion, const Point<int>& cell, Cell p, Cell q) {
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
