// A uniform grid through which attack boxes find the enemies they may hit.
// Its owner files its objects once per field step instead of following
// every move, so a query costs only the cells under the box; an object that
// stays in its cells is not written again.
#pragma once

#include <algorithm>
#include <array>
#include <boost/multi_array.hpp>
#include <list>
#include <map>
#include <memory>
#include <optional>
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
  // Entries in key order, each the key and the object filed. The grid holds
  // no reference: its owner files only objects it holds, takes each out
  // (remove) before letting it go, and resets the grid before it lets go of
  // all of them at once.
  struct Entry {
    int key;
    E* object;
  };
  using Cell = std::vector<Entry>;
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
    filed.clear();
  }
  // Empties every cell; the objects filed count as never filed. The grid
  // stays allocated and only the cells of filed objects are visited.
  void reset() {
    if (cells)
      for (E* object : filed) {
        forCells(object->cellRange, [&](Cell& cell) { cell.clear(); });
        object->cellRange = kNotFiled;
      }
    filed.clear();
  }

  // Files the object in every cell its box covers now and records that
  // range. An object filed before moves only when its range changed, so a
  // crowd that stays in its cells costs no writes to the grid.
  void insert(E& object) {
    if (!cells) allocate();
    const Spatialized<T>& s = object;
    const std::array<int, 4> r = getCellRange(s.getLeft(), s.getBottom(), s.getRight(), s.getTop());
    const std::array<int, 4> old = object.cellRange;
    if (old == r && old != kNotFiled) return;
    const int key = s.getKey();
    if (old == kNotFiled) {
      filed.push_back(&object);
    } else {
      forCells(old, [&](Cell& cell) { erase(cell, key); });
    }
    object.cellRange = r;
    forCells(r, [&](Cell& cell) { file(cell, key, object); });
  }
  void insert(const std::shared_ptr<E>& object) {
    if (object) insert(*object);
  }
  // Takes the object out of every cell it was filed in.
  void remove(E& object) {
    if (!cells || object.cellRange == kNotFiled) return;
    const int key = static_cast<const Spatialized<T>&>(object).getKey();
    forCells(object.cellRange, [&](Cell& cell) { erase(cell, key); });
    object.cellRange = kNotFiled;
    std::erase(filed, &object);
  }

  // Every entry of the cells under the rectangle, columns outer and rows
  // inner, each cell in key order; an object filed in several of the cells
  // comes once per cell. The corners may come in any order.
  std::vector<E*> query(T left, T bottom, T right, T top) const {
    std::vector<E*> out;
    visit(left, bottom, right, top, [&](E& entry) { out.push_back(&entry); });
    return out;
  }
  // The same entries in the same order, handed to `f` one by one without
  // building a list (the attack searches, many a step).
  template <class F>
  void visit(T left, T bottom, T right, T top, F&& f) const {
    if (!cells) return;
    std::array<int, 4> r = getCellRange(left, bottom, right, top);
    for (int c = r[0]; c <= r[2]; ++c) {
      const auto column = (*cells)[c];
      for (int w = r[1]; w <= r[3]; ++w)
        for (const Entry& entry : column[w]) f(*entry.object);
    }
  }

  // The same, except that cells of more than `most` entries hand on only
  // `most` of them together when fromKey() (asked only then) names a key:
  // those whose keys follow it in the first such cell, going round to the
  // cell's first, then the next cell's for what is left. Over a crowd at
  // one spot (filed alike in the same few cells) every member meets the
  // same few neighbours after it, and each is met by as many before it,
  // where visiting all of them made the crowd's searches grow with its
  // square.
  template <class F, class K>
  void visitSome(T left, T bottom, T right, T top, std::size_t most, K&& fromKey, F&& f) const {
    if (!cells) return;
    std::array<int, 4> r = getCellRange(left, bottom, right, top);
    std::optional<int> key;
    bool asked = false;
    std::size_t left_over = most;
    for (int c = r[0]; c <= r[2]; ++c) {
      const auto column = (*cells)[c];
      for (int w = r[1]; w <= r[3]; ++w) {
        const Cell& cell = column[w];
        if (cell.size() > most && !asked) {
          key = fromKey();
          asked = true;
        }
        if (cell.size() <= most || !key) {
          for (const Entry& entry : cell) f(*entry.object);
          continue;
        }
        std::size_t at = static_cast<std::size_t>(
            std::upper_bound(cell.begin(), cell.end(), *key, [](int k, const Entry& entry) { return k < entry.key; }) -
            cell.begin());
        for (; left_over > 0; --left_over, ++at) f(*cell[at % cell.size()].object);
      }
    }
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
  static constexpr std::array<int, 4> kNotFiled{-1, -1, -1, -1};

  template <class F>
  void forCells(const std::array<int, 4>& r, F&& f) {
    for (int c = r[0]; c <= r[2]; ++c) {
      auto column = (*cells)[c];
      for (int w = r[1]; w <= r[3]; ++w) f(column[w]);
    }
  }

  // Files under the key, replacing an entry of the same key. Objects come
  // mostly in key order, so the place is nearly always the end.
  static void file(Cell& cell, int key, E& object) {
    auto at = cell.end();
    if (!cell.empty() && cell.back().key >= key)
      at = std::lower_bound(cell.begin(), cell.end(), key, [](const Entry& entry, int k) { return entry.key < k; });
    if (at != cell.end() && at->key == key)
      at->object = &object;
    else
      cell.insert(at, Entry{key, &object});
  }
  static void erase(Cell& cell, int key) {
    auto at = std::lower_bound(cell.begin(), cell.end(), key, [](const Entry& entry, int k) { return entry.key < k; });
    if (at != cell.end() && at->key == key) cell.erase(at);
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
  // The objects filed, for a reset.
  std::vector<E*> filed;
};
