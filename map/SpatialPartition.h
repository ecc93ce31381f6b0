// A uniform grid through which attack boxes find the enemies they may hit.
// It is thrown away and refilled once per field step instead of following
// every move, so a query costs only the cells under the box.
#pragma once

#include <algorithm>
#include <array>
#include <boost/multi_array.hpp>
#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// Anything filed in a SpatialPartition: its bounding box and the cells it
// was last filed in.
template <class T>
class Spatialized {
 public:
  Spatialized() : key(nextKey()++) {}
  Spatialized(const Spatialized&) : key(nextKey()++) {}
  Spatialized& operator=(const Spatialized&) { return *this; }
  virtual ~Spatialized() = default;

  virtual T getLeft() const = 0;
  virtual T getRight() const = 0;
  virtual T getBottom() const = 0;
  virtual T getTop() const = 0;

  int getKey() const { return key; }

  // Left column, bottom row, right column, top row; -1 until first filed.
  std::array<int, 4> cellRange{-1, -1, -1, -1};

 private:
  static int& nextKey() {
    static int next = 0;
    return next;
  }
  int key;
};

template <class T, class E>
class SpatialPartition {
 public:
  // Entries in key order. A vector rather than a tree: the grid is emptied
  // and refilled every step, and a cleared vector keeps its room, so a
  // settled field files its enemies without allocating.
  using Cell = std::vector<std::pair<int, std::weak_ptr<E>>>;
  using Grid = boost::multi_array<Cell, 2>;
  using Range = std::array<T, 4>;  // left, bottom, right, top

  // Relations of two ranges, one vertical and one horizontal flag ORed.
  enum : int {
    kBelow = 0x4,
    kTouchBelow = 0x40,
    kAbove = 0x8,
    kTouchAbove = 0x80,
    kOverlapY = 0x20,
    kLeftOf = 0x1,
    kTouchLeft = 0x100,
    kRightOf = 0x2,
    kTouchRight = 0x200,
    kOverlapX = 0x10,
  };

  SpatialPartition(int columns, int rows, int cellWidth, int cellHeight)
      : columns(std::max(columns, 1)),
        rows(std::max(rows, 1)),
        cellWidth(std::max(cellWidth, 1)),
        cellHeight(std::max(cellHeight, 1)) {}

  int getColumns() const { return columns; }
  int getRows() const { return rows; }

  void allocate() {
    cells = std::make_shared<Grid>(boost::extents[columns][rows]);
    filled.clear();
  }
  // Empties every cell. The grid stays allocated and only the cells filled
  // since the last reset are visited, since it is refilled every step.
  void reset() {
    if (cells)
      for (const auto& [c, w] : filled) (*cells)[c][w].clear();
    filled.clear();
  }

  // Files the object in every cell its box covers and records that range.
  void insert(const std::shared_ptr<E>& object) {
    if (!object) return;
    if (!cells) allocate();
    const Spatialized<T>& s = *object;
    std::array<int, 4> r = getCellRange(s.getLeft(), s.getBottom(), s.getRight(), s.getTop());
    object->cellRange = r;
    for (int c = r[0]; c <= r[2]; ++c)
      for (int w = r[1]; w <= r[3]; ++w) {
        Cell& cell = (*cells)[c][w];
        if (cell.empty()) filled.emplace_back(c, w);
        file(cell, s.getKey(), object);
      }
  }

  // Every entry of the cells under the rectangle, columns outer and rows
  // inner, each cell in key order; an object filed in several of the cells
  // comes once per cell. The corners may come in any order.
  std::shared_ptr<std::list<std::weak_ptr<E>>> query(T left, T bottom, T right, T top) const {
    auto out = std::make_shared<std::list<std::weak_ptr<E>>>();
    visit(left, bottom, right, top, [&](const std::weak_ptr<E>& entry) { out->push_back(entry); });
    return out;
  }
  // The same entries in the same order, handed to `f` one by one without
  // building a list (the attack searches, many a step).
  template <class F>
  void visit(T left, T bottom, T right, T top, F&& f) const {
    if (!cells) return;
    std::array<int, 4> r = getCellRange(left, bottom, right, top);
    for (int c = r[0]; c <= r[2]; ++c)
      for (int w = r[1]; w <= r[3]; ++w)
        for (const auto& entry : (*cells)[c][w]) f(entry.second);
  }

  // Clamped into the grid and ordered per axis.
  std::array<int, 4> getCellRange(T left, T bottom, T right, T top) const {
    int c0 = index(left, cellWidth, columns), c1 = index(right, cellWidth, columns);
    int r0 = index(bottom, cellHeight, rows), r1 = index(top, cellHeight, rows);
    return {std::min(c0, c1), std::min(r0, r1), std::max(c0, c1), std::max(r0, r1)};
  }

  static int rangeRelation(const Range& a, const Range& b) {
    const T aL = a[0], aB = a[1], aR = a[2], aT = a[3];
    const T bL = b[0], bB = b[1], bR = b[2], bT = b[3];
    int flags = 0;
    if (aT < bB)
      flags |= kBelow;
    else if (aT == bB)
      flags |= kTouchBelow;
    else if (bT < aB)
      flags |= kAbove;
    else if (bT == aB)
      flags |= kTouchAbove;
    else
      flags |= kOverlapY;
    if (aR < bL)
      flags |= kLeftOf;
    else if (aR == bL)
      flags |= kTouchLeft;
    else if (bR < aL)
      flags |= kRightOf;
    else if (bR == aL)
      flags |= kTouchRight;
    else
      flags |= kOverlapX;
    return flags;
  }

 private:
  // Files under the key, replacing an entry of the same key. Objects come
  // mostly in key order, so the place is nearly always the end.
  static void file(Cell& cell, int key, const std::shared_ptr<E>& object) {
    auto at = cell.end();
    if (!cell.empty() && cell.back().first >= key)
      at = std::lower_bound(cell.begin(), cell.end(), key,
                            [](const auto& entry, int k) { return entry.first < k; });
    if (at != cell.end() && at->first == key)
      at->second = object;
    else
      cell.emplace(at, key, object);
  }

  static int index(T e, int size, int count) {
    int i = static_cast<int>(e / size);
    return std::min(std::max(i, 0), count - 1);
  }

  int columns;
  int rows;
  int cellWidth;
  int cellHeight;
  std::shared_ptr<Grid> cells;
  // Cells that became non-empty since the last reset (a cell emptied and
  // filled again may come twice: clearing it twice is harmless).
  std::vector<std::pair<int, int>> filled;
};
