// A small stacked window: rows of texts and pictures, the rows one below
// the other, every element centred on the window's centre line, optionally
// in a dark half-transparent box with a white outline. Not a drawable: its
// owner updates and draws it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "services/graphics/Image.h"
#include "services/graphics/Text.h"

class ImageData;

class WindowElement {
 public:
  virtual ~WindowElement() = default;
  virtual std::int32_t getWidth() = 0;
  virtual std::int32_t getHeight() = 0;
  virtual void update() = 0;
  // Draws with the top edge at y, centred on x.
  virtual void drawAt(std::int32_t x, std::int32_t y) = 0;
};

class TextElement : public WindowElement, public FontText {
 public:
  // colour -1 takes the font's colour. The text is set later (setText, showAll).
  TextElement(int colour, int layer, const std::string& typingSound, const std::string& fontKey);
  // The same with the key-wait flag of the text.
  TextElement(int colour, int layer, bool keyWait, const std::string& typingSound,
              const std::string& fontKey);

  std::int32_t getWidth() override { return getSize().first; }
  std::int32_t getHeight() override { return getSize().second; }
  void update() override { FontText::update(); }
  void drawAt(std::int32_t x, std::int32_t y) override;
};

class ImageElement : public WindowElement, public Image {
 public:
  // In screen space at depth 1.0.
  explicit ImageElement(ImageData& record);

  std::int32_t getWidth() override { return static_cast<std::int32_t>(width * scaleX); }
  std::int32_t getHeight() override { return static_cast<std::int32_t>(height * scaleY); }
  void update() override { Image::update(); }
  void drawAt(std::int32_t x, std::int32_t y) override;
};

class OneElementRow {
 public:
  // Sizes are read now; later changes of the element do not count.
  void add(std::shared_ptr<WindowElement> element);

  std::vector<std::shared_ptr<WindowElement>> elements;
  std::int32_t rowWidth = 0;
  std::int32_t rowHeight = 0;
};

class WindowImage {
 public:
  // What (anchorX, anchorY) is.
  enum AnchorKind : std::int32_t {
    kTopLeft = 0,
    kTopRight = 1,
    kContentTopCentre = 2,
    kBottomLeft = 3,
    kBottomRight = 4,
  };

  explicit WindowImage(bool drawsFrame_) : drawsFrame(drawsFrame_) {}

  // Sizes are read now: elements added to the row later do not widen the window.
  void addRow(std::shared_ptr<OneElementRow> row);
  // The content's centre line and top edge.
  std::pair<std::int32_t, std::int32_t> getOrigin() const;
  void update();
  std::int32_t draw();

  std::int32_t margin = 20;
  std::int32_t anchorKind = kContentTopCentre;
  std::int32_t anchorX = 0;
  std::int32_t anchorY = 0;
  std::vector<std::shared_ptr<OneElementRow>> rows;
  std::int32_t contentWidth = 0;
  std::int32_t contentHeight = 0;
  bool drawsFrame;
};
