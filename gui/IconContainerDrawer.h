// The icon grid with its looks: the highlighted cursor cell, the scroll bar
// whose thumb can be dragged, and the drawing passes an owner calls in its
// own draw step (background, elements, grid lines, scroll bar, cursor). Each
// grid says how one of its cells is drawn (drawCell).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "services/graphics/DxImage.h"
#include "gui/IconContainer.h"

namespace icondraw {
// Alpha of a grid that fades in over 10 frames.
inline int fadeAlpha(int frame) { return std::clamp(frame * 255 / 10, 0, 255); }
void box(const IconArea& area, int r, int g, int b, int alpha);
// Draws under alpha blending inside `area` (the whole screen when null).
void begin(int alpha, const IconArea* area);
void end();
void line(int x1, int y1, int x2, int y2, int grey);
// The filled additive cursor box of a cell size.
std::shared_ptr<DxImage> makeCursorImage(std::uint32_t cellWidth, std::uint32_t cellHeight);
}  // namespace icondraw

template <class T>
class IconContainerDrawer : public IconContainer<T> {
 public:
  using Base = IconContainer<T>;

  IconContainerDrawer(std::uint32_t columns, std::uint32_t visibleRows, std::int32_t x, std::int32_t y,
                      std::uint32_t cellWidth, std::uint32_t cellHeight, bool arrowsSelectFirst, bool sortsOnKeyC,
                      typename Base::Less sortLess = {})
      : Base(columns, visibleRows, x, y, cellWidth, cellHeight, arrowsSelectFirst, sortsOnKeyC, std::move(sortLess)),
        cursorImage(icondraw::makeCursorImage(this->cellWidth, this->cellHeight)) {
    placeCursor();
  }

  // The input of one update step: keys, pointer, scroll and sort.
  void update() {
    const std::shared_ptr<T> old = this->selected.lock();
    this->moveCursorByKeys();
    this->selectUnderMouse();
    const std::shared_ptr<T> now = this->selected.lock();
    if (now != old) {
      this->selectionChanged = true;
      if (now) iconinput::playSE("container_select");
    } else {
      this->selectionChanged = false;
    }
    this->scroll();
    const iconinput::Pointer p = iconinput::pointer();
    if ((this->sortsOnKeyC && keyFiresByRepeat(iconinput::kSortKey)) || p.middlePressed) {
      this->sort();
      iconinput::playSE("sort");
    }
  }

  // The wheel, then the thumb of the scroll bar: pressed on the thumb it
  // follows the pointer's vertical movement for as long as the button is
  // held, wherever the pointer goes.
  bool scroll() override {
    if (Base::scrollByWheel()) return true;
    if (this->fitsInView()) {
      this->scrollRow = 0;
      return false;
    }
    const iconinput::Pointer p = iconinput::pointer();
    const bool onThumb = this->getBarLeft() <= p.x && p.x <= this->getBarRight() && this->getThumbTop() <= p.y &&
                         p.y <= this->getThumbBottom();
    barState = onThumb ? 1 : 0;
    if (p.leftPressed) {
      if (onThumb) {
        barState = 2;
        dragAnchor = {p.x, p.y};
      }
      return false;
    }
    if (p.leftHeldFrames == 0) {
      if (p.leftReleased) dragAnchor = {-1, -1};
      return false;
    }
    if (dragAnchor == std::pair<int, int>{-1, -1}) return false;
    // At least one pixel a row, so that a very long list cannot divide by 0.
    const int pixelsPerRow = std::max(1, this->getTrackHeight() / std::max(1, this->getRowCount()));
    const double moved = this->scrollRow + static_cast<double>(p.y - dragAnchor.second) / pixelsPerRow;
    this->scrollRow = std::clamp(moved, 0.0, static_cast<double>(std::max(0, this->getLastScrollRow())));
    dragAnchor = {p.x, p.y};
    barState = 2;
    this->clearSelection();
    return true;
  }

  // ---- Drawing, in this order in the owner's draw step.
  void drawBackground() { drawBackgroundAt(255); }
  void drawElements() { drawElementsAt(255); }
  void drawGrid() { drawGridAt(255); }
  void drawScrollbar() { drawScrollbarAt(255); }
  // The fading forms: `frame` frames since the grid appeared.
  void drawBackgroundFade(int frame) { drawBackgroundAt(icondraw::fadeAlpha(frame)); }
  void drawElementsFade(int frame) { drawElementsAt(icondraw::fadeAlpha(frame)); }
  void drawGridFade(int frame) { drawGridAt(icondraw::fadeAlpha(frame)); }
  void drawScrollbarFade(int frame) { drawScrollbarAt(icondraw::fadeAlpha(frame)); }
  // Adds the highlight over the selected cell; nothing without a selection.
  void drawCursor() {
    placeCursor();
    cursorImage->draw();
  }

  static int getBarColor(int state) { return state == 2 ? 250 : state == 1 ? 200 : 150; }

  std::shared_ptr<DxImage> cursorImage;
  // The pointer of the previous update while the thumb is dragged.
  std::pair<int, int> dragAnchor{-1, -1};
  // 0 idle, 1 pointer over the thumb, 2 thumb pressed or dragged.
  std::int32_t barState = 0;

 protected:
  // One cell: its element at the cell centre, clipped to `area`.
  virtual void drawCell(T& element, int cellX, int cellY, const IconArea& area, int alpha) = 0;

 private:
  void placeCursor() {
    const IconArea a = this->getGridArea();
    cursorImage->screenX = this->cursorX;
    cursorImage->screenY = this->cursorY;
    cursorImage->clipX1 = a.x1, cursorImage->clipY1 = a.y1, cursorImage->clipX2 = a.x2, cursorImage->clipY2 = a.y2;
  }

  void drawBackgroundAt(int alpha) { icondraw::box(this->getGridArea(), 50, 50, 50, alpha); }

  void drawElementsAt(int alpha) {
    const IconArea area = this->getGridArea();
    icondraw::begin(alpha, &area);
    for (std::size_t i = 0; i < this->size(); ++i) {
      // A cell may change the list (an item used up): hold the element.
      const std::shared_ptr<T> element = (*this)[i];
      if (element) drawCell(*element, this->getCellX(i), this->getCellY(i), area, alpha);
    }
    icondraw::end();
  }

  void drawGridAt(int alpha) {
    const IconArea area = this->getGridArea();
    icondraw::begin(alpha, &area);
    const int left = this->getLeft(), top = this->getTop();
    const int lineBottom = this->getTrackBottom();
    for (std::uint32_t k = 0; k <= this->columns; ++k) {
      const int lx = left + static_cast<int>(k * this->cellWidth);
      icondraw::line(lx, top, lx, lineBottom, 100);
    }
    // The rows' lines move with the fraction of a dragged scroll.
    const double fraction = this->scrollRow - std::floor(this->scrollRow);
    for (std::uint32_t k = 0; k <= this->visibleRows + 1; ++k) {
      const int ly = Base::trunc(top + (k - fraction) * this->cellHeight);
      icondraw::line(left, ly, this->getRight(), ly, 100);
    }
    icondraw::end();
  }

  void drawScrollbarAt(int alpha) {
    const IconArea track{this->getTrackLeft(), this->getTop(), this->getTrackRight(), this->getTrackBottom()};
    icondraw::box(track, 50, 50, 50, alpha);
    if (static_cast<int>(this->visibleRows) < this->getRowCount()) {
      const int g = getBarColor(barState);
      icondraw::box({this->getBarLeft(), this->getThumbTop(), this->getBarRight(), this->getThumbBottom()}, g, g, g,
                    alpha);
    }
  }
};
