// The scrolling grid of the game's lists: equal cells filled row by row from
// the element list, a selection that follows the mouse pointer, arrow keys
// that move the selection by moving the pointer, wheel scrolling and sorting.
// IconContainerDrawer (gui/IconContainerDrawer.h) adds the cursor, the
// scroll-bar drag and the drawing.
//
// The grid is the element list itself: owners append, remove and reorder
// elements directly. Element i sits in column i mod columns, row i / columns.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "gui/KeyRepeat.h"
#include "platform/Keys.h"

// What the grid needs of the input and the sound control; the template stays
// free of the service headers.
namespace iconinput {
// C sorts the list in the grids that allow it.
constexpr int kSortKey = platform::keys::kC;

struct Pointer {
  int x = 0;
  int y = 0;
  int wheel = 0;
  bool leftPressed = false;
  bool leftReleased = false;
  double leftHeldFrames = 0;
  bool middlePressed = false;
};
Pointer pointer();
// The pointer moves there at the next mouse update.
void warpPointer(int x, int y);
void playSE(const char* name);
}  // namespace iconinput

// A clip rectangle in screen pixels.
struct IconArea {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
};

template <class T>
class IconContainer : public std::vector<std::shared_ptr<T>> {
 public:
  // Ascending order of the elements; `sort` uses it when set.
  using Less = std::function<bool(const T&, const T&)>;

  IconContainer(std::uint32_t columns_, std::uint32_t visibleRows_, std::int32_t x_, std::int32_t y_,
                std::uint32_t cellWidth_, std::uint32_t cellHeight_, bool arrowsSelectFirst_, bool sortsOnKeyC_,
                Less sortLess_ = {})
      : columns(std::max<std::uint32_t>(1, columns_)),
        visibleRows(visibleRows_),
        x(x_),
        y(y_),
        cellWidth(cellWidth_),
        cellHeight(std::max<std::uint32_t>(1, cellHeight_)),
        arrowsSelectFirst(arrowsSelectFirst_),
        sortsOnKeyC(sortsOnKeyC_),
        sortLess(std::move(sortLess_)) {}
  virtual ~IconContainer() = default;

  // Ascending by the grid's key; a grid without a key keeps its order.
  virtual void sort() {
    if (!sortLess) return;
    std::stable_sort(this->begin(), this->end(), [this](const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
      if (!a || !b) return a && !b;
      return sortLess(*a, *b);
    });
  }
  // The scroll of one update; the drawer adds the scroll bar to the wheel.
  virtual bool scroll() { return scrollByWheel(); }
  // Selects the cell under the pointer, or nothing when it is off the grid
  // or over an empty cell.
  virtual void selectUnderMouse() {
    const iconinput::Pointer p = iconinput::pointer();
    const double gx = centreX(), gy = centreY();
    if (trunc(gx - halfWidth()) <= p.x && p.x <= trunc(gx + halfWidth()) && trunc(gy - halfHeight()) <= p.y &&
        p.y <= trunc(gy + halfHeight())) {
      // The 0.1 puts a cell's right and bottom border pixel into that cell.
      const int column = trunc((p.x - getLeft() - 0.1) / cellWidth);
      const int row = trunc((trunc(p.y - getTop() + scrollRow * cellHeight) - 0.1) / cellHeight);
      if (selectCell(column, row)) return;
    }
    clearSelection();
  }

  // One notch toward the user scrolls down a row, one away scrolls up; a
  // reading of several notches at once does nothing.
  bool scrollByWheel() {
    if (fitsInView()) {
      scrollRow = 0;
      return false;
    }
    const int wheel = iconinput::pointer().wheel;
    if (wheel == -1) {
      scrollRow = trunc(std::min<double>(scrollRow + 1, getLastScrollRow()));
      return true;
    }
    if (wheel == 1) {
      scrollRow = trunc(std::max<double>(scrollRow - 1, 0));
      return true;
    }
    return false;
  }

  // Arrow keys (auto-repeat) move the selection one cell each, scrolling a
  // row when the new cell leaves the view, and take the pointer along.
  bool moveCursorByKeys() {
    using namespace iconinput;
    using namespace platform::keys;
    if (selectedColumn == -1 && selectedRow == -1) {
      const bool any =
          keyFiresByRepeat(kDown) || keyFiresByRepeat(kUp) || keyFiresByRepeat(kRight) || keyFiresByRepeat(kLeft);
      if (!arrowsSelectFirst || !any) return false;
      selectIndex(0);
      return true;
    }
    int column = selectedColumn, row = selectedRow;
    bool moved = false;
    if (keyFiresByRepeat(kDown)) ++row, moved = true;
    if (keyFiresByRepeat(kUp)) --row, moved = true;
    if (keyFiresByRepeat(kRight)) ++column, moved = true;
    if (keyFiresByRepeat(kLeft)) --column, moved = true;
    if (!moved || !selectCell(column, row)) return false;
    if (getTop() > cursorY) {
      scrollRow -= 1;
      selectCell(column, row);
    } else if (cursorY > getBottom()) {
      scrollRow += 1;
      selectCell(column, row);
    }
    warpPointer(trunc(cursorX), trunc(cursorY));
    return true;
  }

  // Fails, changing nothing, outside the grid or on a cell without element.
  bool selectCell(int column, int row) {
    const std::uint64_t c = static_cast<std::uint32_t>(column), r = static_cast<std::uint32_t>(row);
    if (c >= columns || r >= static_cast<std::uint64_t>(getRowCount()) || c + r * columns >= this->size())
      return false;
    const std::size_t i = static_cast<std::size_t>(c + r * columns);
    selected = (*this)[i];
    selectedColumn = column;
    selectedRow = row;
    cursorX = static_cast<float>(getCellX(i));
    cursorY = static_cast<float>(getCellY(i));
    return true;
  }

  void clearSelection() {
    selectedColumn = selectedRow = -1;
    selected.reset();
    cursorX = cursorY = kOffScreen;
    selectionChanged = true;
  }

  // Selects element `index` and puts the pointer on it; with `scroll` its
  // row comes to the top of the view as far as the list allows.
  void selectIndex(std::size_t index, bool scroll = true) {
    if (index >= this->size()) return;
    if (scroll)
      scrollRow = static_cast<double>(std::min<long long>(index / columns, std::max(0, getLastScrollRow())));
    selectCell(static_cast<int>(index % columns), static_cast<int>(index / columns));
    selectionChanged = true;
    iconinput::warpPointer(trunc(cursorX), trunc(cursorY));
  }

  // The element by identity; false when it is not in the list.
  bool selectElement(const std::shared_ptr<T>& element, bool scroll) {
    auto it = std::find(this->begin(), this->end(), element);
    if (!element || it == this->end()) return false;
    selectIndex(static_cast<std::size_t>(it - this->begin()), scroll);
    return true;
  }

  std::weak_ptr<T> getSelected() const { return selected; }

  // Puts the pointer back on the selection, or selects the first element.
  void focusCursor() {
    if (selectedColumn == -1 && selectedRow == -1) {
      selectIndex(0);
      return;
    }
    iconinput::warpPointer(trunc(cursorX), trunc(cursorY));
  }

  // The centre of the last cell of the first row (of the last element when
  // the first row is not full).
  std::pair<int, int> getFirstRowEndPos() const {
    const std::size_t lastColumn =
        this->empty() ? columns - 1 : std::min<std::size_t>(columns - 1, this->size() - 1) % columns;
    return {getLeft() + static_cast<int>(lastColumn * cellWidth + cellWidth / 2),
            trunc(getTop() + static_cast<int>(cellHeight / 2) - scrollRow * cellHeight)};
  }

  // ---- Geometry, recomputed from the fields on every use.
  int getLeft() const { return trunc(centreX() - halfWidth()); }
  int getRight() const { return trunc(centreX() + halfWidth()); }
  int getTop() const { return trunc(centreY() - halfHeight()); }
  int getBottom() const { return trunc(centreY() + halfHeight()); }
  int getRowCount() const { return static_cast<int>((this->size() + columns - 1) / columns); }
  // May be negative for a list that fits in the view.
  int getLastScrollRow() const {
    return (static_cast<int>(this->size()) - 1) / static_cast<int>(columns) - static_cast<int>(visibleRows) + 1;
  }
  int getCellX(std::size_t i) const { return getLeft() + static_cast<int>((i % columns) * cellWidth + cellWidth / 2); }
  int getCellY(std::size_t i) const {
    return trunc(getTop() + static_cast<int>(cellHeight / 2) - scrollRow * cellHeight) + static_cast<int>((i / columns) * cellHeight);
  }
  // What elements, cursor and grid lines are clipped to: half a cell below
  // the last visible row.
  IconArea getGridArea() const {
    return {getLeft() - 1, getTop() - 1, getRight() + 1, getBottom() + static_cast<int>(cellHeight / 2) + 1};
  }
  // The scroll bar stands right of the cells.
  int getBarX() const { return getLeft() + static_cast<int>(columns * cellWidth); }
  int getTrackLeft() const { return getBarX() + 8; }
  int getTrackRight() const { return getBarX() + 28; }
  int getTrackBottom() const { return getBottom() + static_cast<int>(cellHeight / 2); }
  int getTrackHeight() const { return getTrackBottom() - getTop(); }
  int getBarLeft() const { return getBarX() + 11; }
  int getBarRight() const { return getBarX() + 25; }
  int getThumbTop() const {
    const int rows = std::max(1, getRowCount());
    return trunc(getTrackHeight() * scrollRow / rows + getTop() + 3);
  }
  int getThumbBottom() const {
    const int rows = std::max(1, getRowCount());
    return getThumbTop() + trunc(static_cast<double>(getTrackHeight()) * visibleRows / rows - 6);
  }
  bool fitsInView() const { return this->size() <= static_cast<std::size_t>(columns) * visibleRows; }

  static constexpr float kOffScreen = std::numeric_limits<float>::max();

  // Row of the list at the top of the view; fractional while the thumb is
  // dragged.
  double scrollRow = 0.0;
  bool selectionChanged = false;
  float cursorX = kOffScreen;
  float cursorY = kOffScreen;
  std::weak_ptr<T> selected;
  std::int32_t selectedColumn = -1;
  std::int32_t selectedRow = -1;
  std::int32_t offsetX = 0;
  std::int32_t offsetY = 0;
  std::uint32_t columns;
  std::uint32_t visibleRows;
  std::int32_t x;
  std::int32_t y;
  std::uint32_t cellWidth;
  std::uint32_t cellHeight;
  bool arrowsSelectFirst;
  bool sortsOnKeyC;
  Less sortLess;

 protected:
  // Truncation toward zero; values beyond int (the off-screen cursor) clamp.
  static int trunc(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
  }
  double centreX() const { return static_cast<double>(x) + offsetX; }
  double centreY() const { return static_cast<double>(y) + offsetY; }
  double halfWidth() const { return static_cast<double>(columns) * cellWidth * 0.5; }
  double halfHeight() const { return static_cast<double>(visibleRows) * cellHeight * 0.5; }
};
