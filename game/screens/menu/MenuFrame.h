// The game menu's frame pictures: the circles and striped disc at the centre,
// the outer ring and its rims, the category buttons on the ring, the cursor
// that swings towards the current category, and the central box with its
// wings. Each animates itself from its own counter (GUIItem's phases), the
// menu's current category and the steps since the last category change.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/GUI.h"

class DrawObj_GUIBox;
class DrawObj_GUICircle;
class DrawObj_stripedCircle;
class GameMenu;

// A GUI item that remembers whether it is on the drawer: several pictures
// act differently the first time they are shown.
template <class Base>
class MenuPicture : public Base {
 public:
  using Base::Base;
  void show() override {
    Base::show();
    drawn = true;
  }
  void hide() override {
    Base::hide();
    drawn = false;
  }
  bool drawn = false;

 protected:
  GameMenu& menu() const;
};

class GUII_stripedCircle : public MenuPicture<GUIDxImage> {
 public:
  explicit GUII_stripedCircle(GUI* owner);
  std::int32_t update(std::int32_t phase) override;
  std::shared_ptr<DrawObj_stripedCircle> shape;
};

class GUII_mainCircle : public MenuPicture<GUIDxImage> {
 public:
  GUII_mainCircle(GUI* owner, int index);
  std::int32_t update(std::int32_t phase) override;
  int index;
  int baseRadius = 0;
  std::shared_ptr<DrawObj_GUICircle> shape;
};

// The outer ring (rim -1) and the rims of the categories (rim 0 above the
// centre line, 1 below).
class GUII_OutCircle : public MenuPicture<GUIImage> {
 public:
  GUII_OutCircle(GUI* owner, const std::string& fileName, int rim, int category);
  std::int32_t update(std::int32_t phase) override;
  int rim;
  int category;
};

class GUII_CategBtn : public MenuPicture<GUIImage> {
 public:
  GUII_CategBtn(GUI* owner, int category);
  std::int32_t update(std::int32_t phase) override;
  int category;
  // Distance from the screen centre along the category's ring angle.
  double ringDistance = 0.0;

 private:
  void place();
};

class GUII_Triangle : public MenuPicture<GUIImage> {
 public:
  explicit GUII_Triangle(GUI* owner);
  std::int32_t update(std::int32_t phase) override;
  double angle = 0.0;  // radians
};

class GUII_mainField : public MenuPicture<GUIDxImage> {
 public:
  explicit GUII_mainField(GUI* owner);
  std::int32_t update(std::int32_t phase) override;
  double brightness = 1.0;
  std::shared_ptr<DrawObj_GUIBox> shape;
};

class GUII_mainFieldWing : public MenuPicture<GUIDxImage> {
 public:
  GUII_mainFieldWing(GUI* owner, int side, GUII_mainField* field);
  std::int32_t update(std::int32_t phase) override;
  int side;
  GUII_mainField* field;  // not owned
  std::shared_ptr<DrawObj_GUICircle> shape;
};
