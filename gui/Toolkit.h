// The least of the screen toolkit the title screen stands on: screens with a
// button table and named item maps, items with an animation counter, one
// rectangular button, the striped rectangle and the meshed picture. The full
// toolkit (focus movement, button sounds, the other shapes) replaces this.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include <boost/shared_array.hpp>

#include "shell/DxImage.h"
#include "shell/Image.h"
#include "shell/Text.h"

class GUI;
class UI;

// Hit-test shape of a button, relative to the button's centre.
class RectShape {
 public:
  RectShape(int width_, int height_) : width(width_), height(height_) {}
  bool contains(int dx, int dy) const {
    return dx >= -width / 2 && dx < width - width / 2 && dy >= -height / 2 && dy < height - height / 2;
  }
  int width;
  int height;
};

class Button {
 public:
  class Action {
   public:
    virtual ~Action() = default;
    virtual void act(Button& button) = 0;
  };

  Button(int x_, int y_, std::shared_ptr<RectShape> shape_) : x(x_), y(y_), shape(std::move(shape_)) {}
  bool isUnder(int mx, int my) const { return shape && shape->contains(mx - x, my - y); }

  int x;
  int y;
  std::shared_ptr<RectShape> shape;
  std::shared_ptr<Action> mouseDown;
};

class UI {
 public:
  UI(bool usesKeyNavigation_, bool playsSounds_)
      : usesKeyNavigation(usesKeyNavigation_), playsSounds(playsSounds_) {}
  virtual ~UI() = default;

  virtual void update() = 0;
  virtual void closeStep() {}
  virtual void open() {
    isVisible = true;
    isClosing = false;
  }
  virtual int getFrameCount() { return 0; }
  virtual void build() = 0;
  virtual void onCancel() = 0;

  void setButton(int column, int row, std::shared_ptr<Button> button);
  // The input of one update: the button under the pointer (or the focused
  // one) takes a left click, the configured confirm key or Enter; a cancel
  // input goes to onCancel.
  void updateButtons();

  std::map<std::pair<int, int>, std::shared_ptr<Button>> buttonTable;
  Button* hovered = nullptr;
  int focusColumn = -1;
  int focusRow = -1;
  bool usesKeyNavigation;
  bool isClosing = false;
  bool isVisible = false;
  bool isInputLocked = false;
  bool playsSounds;
};

class GUIItem {
 public:
  explicit GUIItem(GUI* owner_) : owner(owner_) {}
  virtual ~GUIItem() = default;
  virtual int update(int phase) = 0;
  virtual void hideItem() = 0;

  GUI* owner;
  int counter = 0;
  // Registered for drawing by the item itself.
  bool shown = false;
};

class GUIImage : public Image, public GUIItem {
 public:
  // A missing record leaves an image without frames, which draws nothing.
  GUIImage(GUI* owner, const std::string& directory, const std::string& file);
  void show() override;
  void hide() override;
  void showFrame(int n) override;
  void hideItem() override { hide(); }
  void setPosition(double px, double py);
};

class GUIDxImage : public DxImage, public GUIItem {
 public:
  GUIDxImage(GUI* owner, int layer) : DxImage(1.0, layer), GUIItem(owner) {}
  void show() override;
  void hide() override;
  void hideItem() override { hide(); }
};

class GUIText : public FontText, public GUIItem {
 public:
  // The title form: everything from the font record, no typing sound.
  GUIText(int layer, GUI* owner, const std::string& fontKey);
  void show() override;
  void hide() override;
  void hideItem() override { hide(); }
};

class GUI : public UI {
 public:
  GUI(bool usesKeyNavigation, bool playsSounds) : UI(usesKeyNavigation, playsSounds) {}
  ~GUI() override;

  void updateItems();
  void updateItemsClosing();
  void hideAllItems();

  std::map<std::string, std::shared_ptr<GUIImage>> images;
  std::map<std::string, std::shared_ptr<GUIDxImage>> dxImages;
  std::map<std::string, std::shared_ptr<GUIText>> texts;
  std::map<std::string, Button*> namedButtons;

 private:
  void updateAll(int phase);
};

// Diagonal stripes over a screen rectangle; solid from a fill ratio of 1.
class DrawObj_stripedRect : public DxImage::DxDrawObj {
 public:
  explicit DrawObj_stripedRect(DxImage* owner) : DxDrawObj(owner) {}
  int draw() override;

  double offset = 0.0;
  double fillRatio = 0.5;
  int colour = -1;
  int x1 = 0;
  int y1 = 0;
  int x2 = 1280;
  int y2 = 720;
};

// A picture cut into cells, each with its own visible window.
class MeshedImageSetter {
 public:
  struct ImageCell {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int graph = -1;
  };

  MeshedImageSetter(int columns, int rows, int cellWidth, int cellHeight, int sourceGraph);
  void setMesh(double leftStart, double topStart, double leftRowStep, double topRowStep, double leftColumnStep,
               double topColumnStep, double rightStart, double bottomStart, double rightRowStep,
               double bottomRowStep, double rightColumnStep, double bottomColumnStep);

  int columns;
  int rows;
  int cellWidth;
  int cellHeight;
  boost::shared_array<ImageCell> cells;
};
