#include "gui/Toolkit.h"

#include <algorithm>
#include <cmath>

#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/records/ImageRecords.h"
#include "data/records/SaveRecords.h"
#include "platform/Platform.h"
#include "shell/Keyboard.h"
#include "shell/Mouse.h"

namespace {
constexpr int kEnter = 28;
constexpr int kBackspace = 14;
constexpr int kEsc = 1;

bool justPressed(int code) { return code >= 0 && code < 256 && Keyboard::getInstance()->isJustPressed(code); }

ImageData& recordOrEmpty(const std::string& directory, const std::string& file) {
  if (ImageData* r = SolidDataFacade::getInstance()->getImageData(true, directory, file)) return *r;
  // One shared empty record: an image built on it has no frames.
  static ImageData empty;
  return empty;
}
}  // namespace

// ---------------------------------------------------------------------------
// UI

void UI::setButton(int column, int row, std::shared_ptr<Button> button) {
  buttonTable[{column, row}] = std::move(button);
}

void UI::updateButtons() {
  if (isInputLocked) return;
  Mouse& mouse = *Mouse::getInstance();
  hovered = nullptr;
  for (auto& [cell, button] : buttonTable) {
    if (button && button->isUnder(mouse.x, mouse.y)) {
      hovered = button.get();
      break;
    }
  }
  Button* target = hovered;
  if (!target) {
    auto it = buttonTable.find({focusColumn, focusRow});
    if (it != buttonTable.end()) target = it->second.get();
  }
  const auto& keys = SaveDataManager::getKeyConfigData();
  const bool confirmKey = justPressed(keys.eventKey) || justPressed(kEnter);
  const bool cancel = mouse.rightPressed || justPressed(keys.cancelKey) || justPressed(kBackspace) ||
                      justPressed(kEsc) || justPressed(keys.menuKey);
  if (target && target->mouseDown && ((mouse.leftPressed && target == hovered) || confirmKey)) {
    target->mouseDown->act(*target);
  } else if (cancel) {
    onCancel();
  }
}

// ---------------------------------------------------------------------------
// Items

GUIImage::GUIImage(GUI* owner, const std::string& directory, const std::string& file)
    : Image(recordOrEmpty(directory, file), true, false, nullptr, 1.0), GUIItem(owner) {}

void GUIImage::show() {
  Image::show();
  shown = true;
}

void GUIImage::hide() {
  Image::hide();
  shown = false;
}

void GUIImage::showFrame(int n) {
  Image::showFrame(n);
  shown = true;
}

void GUIImage::setPosition(double px, double py) {
  x = px;
  y = py;
  screenX = static_cast<float>(px);
  screenY = static_cast<float>(py);
}

void GUIDxImage::show() {
  DxImage::show();
  shown = true;
}

void GUIDxImage::hide() {
  DxImage::hide();
  shown = false;
}

GUIText::GUIText(int layer, GUI* owner, const std::string& fontKey)
    : FontText(-1, layer, false, "", fontKey), GUIItem(owner) {}

void GUIText::show() {
  FontText::show();
  shown = true;
}

void GUIText::hide() {
  FontText::hide();
  shown = false;
}

// ---------------------------------------------------------------------------
// GUI

GUI::~GUI() {
  namedButtons.clear();
  texts.clear();
  dxImages.clear();
  images.clear();
  buttonTable.clear();
}

void GUI::updateAll(int phase) {
  for (auto& [name, item] : images)
    if (item) static_cast<GUIItem&>(*item).update(phase);
  for (auto& [name, item] : dxImages)
    if (item) static_cast<GUIItem&>(*item).update(phase);
  for (auto& [name, item] : texts)
    if (item) static_cast<GUIItem&>(*item).update(phase);
}

void GUI::updateItems() { updateAll(0); }
void GUI::updateItemsClosing() { updateAll(2); }

void GUI::hideAllItems() {
  auto hideOne = [](GUIItem* item) {
    if (!item) return;
    item->hideItem();
    item->counter = 0;
  };
  for (auto& [name, item] : images) hideOne(item.get());
  for (auto& [name, item] : dxImages) hideOne(item.get());
  for (auto& [name, item] : texts) hideOne(item.get());
}

// ---------------------------------------------------------------------------
// Shapes

int DrawObj_stripedRect::draw() {
  const int w = x2 - x1;
  const int h = y2 - y1;
  if (fillRatio <= 0.0 || w <= 0 || h <= 0) return -1;
  platform::Graphics& g = platform::graphics();
  g.setBlend(image->blendMode, image->alpha);
  const platform::Color c = static_cast<platform::Color>(colour);
  if (fillRatio >= 1.0) {
    g.drawBox(x1, y1, x2, y2, c, true);
  } else {
    constexpr double kPeriod = 22.62741696;
    const int n = static_cast<int>(std::max(w, h) * 0.125 + 2);
    double t0 = (1.0 - offset) * 16.0 * -1.41421356;
    auto p = [&](double t) { return std::pair<double, double>(std::min(t, double(w)), std::max(0.0, t - w)); };
    auto q = [&](double t) { return std::pair<double, double>(std::max(0.0, t - h), std::min(t, double(h))); };
    for (int i = 0; i < n; ++i) {
      const double t1 = t0 + fillRatio * kPeriod;
      auto [p0x, p0y] = p(t0);
      auto [q0x, q0y] = q(t0);
      auto [p1x, p1y] = p(t1);
      auto [q1x, q1y] = q(t1);
      auto fx = [&](double v) { return static_cast<float>(static_cast<int>(v + x1)); };
      auto fy = [&](double v) { return static_cast<float>(static_cast<int>(v + y1)); };
      g.drawTriangle(fx(p0x), fy(p0y), fx(q0x), fy(q0y), fx(q1x), fy(q1y), c, true);
      g.drawTriangle(fx(p0x), fy(p0y), fx(q1x), fy(q1y), fx(p1x), fy(p1y), c, true);
      t0 += kPeriod;
    }
  }
  g.setBlend(platform::kBlendNone, 0);
  return 1;
}

MeshedImageSetter::MeshedImageSetter(int columns_, int rows_, int cellWidth_, int cellHeight_, int sourceGraph)
    : columns(columns_),
      rows(rows_),
      cellWidth(cellWidth_),
      cellHeight(cellHeight_),
      cells(new ImageCell[static_cast<std::size_t>(std::max(0, columns_ * rows_))]) {
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j)
      cells[i * columns + j].graph =
          platform::graphics().derivePicture(sourceGraph, j * cellWidth, i * cellHeight, cellWidth, cellHeight);
  setMesh(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

void MeshedImageSetter::setMesh(double l, double t, double lRow, double tRow, double lCol, double tCol, double ri,
                                double bi, double riRow, double biRow, double riCol, double biCol) {
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      ImageCell& c = cells[i * columns + j];
      c.left = static_cast<int>(l);
      c.top = static_cast<int>(t);
      c.right = static_cast<int>(std::max(l, cellWidth - ri));
      c.bottom = static_cast<int>(std::max(t, cellHeight - bi));
      l += lCol;
      t += tCol;
      ri += riCol;
      bi += biCol;
    }
    l += lRow;
    t += tRow;
    ri += riRow;
    bi += biRow;
  }
}
