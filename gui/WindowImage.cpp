#include "gui/WindowImage.h"

#include <algorithm>

#include "platform/Graphics.h"

TextElement::TextElement(int colour_, int layer_, const std::string& typingSound_, const std::string& fontKey)
    : TextElement(colour_, layer_, false, typingSound_, fontKey) {}

TextElement::TextElement(int colour_, int layer_, bool keyWait, const std::string& typingSound_,
                         const std::string& fontKey)
    : FontText(colour_, layer_, keyWait, typingSound_, fontKey) {}

void TextElement::drawAt(std::int32_t x_, std::int32_t y_) {
  const std::int32_t half = getSize().first / 2;
  switch (alignment) {
    // A right-aligned block is centred like a left one so that it stays
    // inside the frame.
    case 0:
    case 2:
      setPosition(x_ - half, y_);
      break;
    case 1:
      setPosition(x_, y_);
      break;
    default:
      break;
  }
  draw();
}

ImageElement::ImageElement(ImageData& record) : Image(record, true, false, nullptr, 1.0) {}

void ImageElement::drawAt(std::int32_t x_, std::int32_t y_) {
  const float top = static_cast<float>(y_ + getHeight() / 2);
  x = x_;
  y = top;
  screenX = static_cast<float>(x_);
  screenY = top;
  draw();
}

void OneElementRow::add(std::shared_ptr<WindowElement> element) {
  rowWidth += element->getWidth();
  rowHeight = std::max(rowHeight, element->getHeight());
  elements.push_back(std::move(element));
}

void WindowImage::addRow(std::shared_ptr<OneElementRow> row) {
  contentWidth = std::max(contentWidth, row->rowWidth);
  contentHeight += row->rowHeight;
  rows.push_back(std::move(row));
}

std::pair<std::int32_t, std::int32_t> WindowImage::getOrigin() const {
  const std::int32_t halfW = contentWidth / 2;
  switch (anchorKind) {
    case kTopLeft:
      return {anchorX + halfW + margin, anchorY + margin};
    case kTopRight:
      return {anchorX - halfW - margin, anchorY + margin};
    case kContentTopCentre:
      return {anchorX, anchorY};
    case kBottomLeft:
      return {anchorX + halfW + margin, anchorY - contentHeight - margin};
    case kBottomRight:
      return {anchorX - halfW - margin, anchorY - contentHeight - margin};
    default:
      return {0, 0};
  }
}

void WindowImage::update() {
  for (const auto& row : rows)
    for (const auto& element : row->elements) element->update();
}

std::int32_t WindowImage::draw() {
  static const platform::Color fill = platform::color(1, 1, 1);
  static const platform::Color outline = platform::color(255, 255, 255);
  const auto [cx, top] = getOrigin();
  if (drawsFrame) {
    const std::int32_t halfW = contentWidth / 2;
    const int x1 = cx - halfW - margin, y1 = top - margin;
    const int x2 = cx + halfW + margin, y2 = top + contentHeight + margin;
    platform::Graphics& g = platform::graphics();
    g.setBlend(platform::kBlendAlpha, 180);
    g.drawBox(x1, y1, x2, y2, fill, true);
    g.setBlend(platform::kBlendNone, 0);
    g.drawBox(x1, y1, x2, y2, outline, false);
  }
  std::int32_t y_ = top;
  for (const auto& row : rows) {
    for (const auto& element : row->elements) element->drawAt(cx, y_);
    y_ += row->rowHeight;
  }
  return 0;
}
