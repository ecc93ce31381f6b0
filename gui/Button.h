// A clickable place of a screen: a position, a hit-test shape placed there
// and up to five actions (pointer over, pointer out, press, release, drag).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

class Button {
 public:
  class Action {
   public:
    virtual void act() = 0;
    virtual ~Action() = default;
  };

  class Shape {
   public:
    virtual ~Shape() = default;
    // Whether (px, py) lies in the shape placed at (x, y).
    virtual bool contains(std::pair<std::int32_t, std::int32_t> position,
                          std::pair<std::int32_t, std::int32_t> point) const = 0;
  };

  using Point = std::pair<std::int32_t, std::int32_t>;

  Button(Point position_, std::shared_ptr<Shape> shape_, std::shared_ptr<Action> mouseOver_,
         std::shared_ptr<Action> mouseOut_, std::shared_ptr<Action> mouseDown_,
         std::shared_ptr<Action> mouseUp_, std::shared_ptr<Action> mouseDrag_)
      : shape(std::move(shape_)),
        position(position_),
        mouseOver(std::move(mouseOver_)),
        mouseOut(std::move(mouseOut_)),
        mouseDown(std::move(mouseDown_)),
        mouseUp(std::move(mouseUp_)),
        mouseDrag(std::move(mouseDrag_)) {}

  // A button without a shape contains nothing.
  bool contains(Point point) const { return shape && shape->contains(position, point); }

  std::shared_ptr<Shape> shape;
  Point position;
  std::shared_ptr<Action> mouseOver;
  std::shared_ptr<Action> mouseOut;
  std::shared_ptr<Action> mouseDown;
  std::shared_ptr<Action> mouseUp;
  std::shared_ptr<Action> mouseDrag;
};

// Strictly inside a width x height rectangle centred on the position.
class RectShape : public Button::Shape {
 public:
  RectShape(double width_, double height_) : width(width_), height(height_) {}
  bool contains(Button::Point position, Button::Point point) const override;

  double width;
  double height;
};

// Inside either of two rectangles, each centred on the position plus its offset.
class DoubleRectShape : public Button::Shape {
 public:
  DoubleRectShape(double width1_, double height1_, Button::Point offset1_, double width2_, double height2_,
                  Button::Point offset2_)
      : width1(width1_),
        width2(width2_),
        height1(height1_),
        height2(height2_),
        offset1(offset1_),
        offset2(offset2_) {}
  bool contains(Button::Point position, Button::Point point) const override;

  double width1;
  double width2;
  double height1;
  double height2;
  Button::Point offset1;
  Button::Point offset2;
};

// Nearer to the position than the radius (distance in single precision).
class CircleShape : public Button::Shape {
 public:
  explicit CircleShape(double radius_) : radius(radius_) {}
  bool contains(Button::Point position, Button::Point point) const override;

  double radius;
};

// The circle on one side of a vertical and a horizontal cut: a positive cut
// keeps the part before the line, a negative one the part after it, 0 nothing.
class SlicedCircleShape : public Button::Shape {
 public:
  SlicedCircleShape(double radius_, double cutX_, double cutY_) : radius(radius_), cutX(cutX_), cutY(cutY_) {}
  bool contains(Button::Point position, Button::Point point) const override;

  double radius;
  double cutX;
  double cutY;
};
