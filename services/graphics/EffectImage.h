// A short-lived animated sprite (a slash, a spark, a magic circle): an image
// of the image table moved every update step by its own velocities, possibly
// tied to an owner whose position and facing it follows, ending after a
// fixed number of update steps.
#pragma once

#include <algorithm>
#include <memory>
#include <string>

#include "services/graphics/Drawed.h"

class Image;
class ImageData;
class Anchor;

class EffectImage : public Drawed<EffectImage> {
 public:
  // `record` is the image record found for the picture's directory and name,
  // or null: the effect then has no picture and never draws.
  EffectImage(ImageData* record, const std::string& name, int lifetime, bool animate, bool loop,
              bool followOwner, bool followOwnerFacing, int layer, int xImageBias, int yImageBias, bool turn,
              int blendMode, bool screenSpace, bool keep, bool freezeInEvents, double scaleX, double scaleY,
              double rot, const std::shared_ptr<Anchor>& owner, double depth);

  void draw() override;
  void update() override;
  double getDepth() const override { return depth; }
  int getLayer() const override { return layer; }
  bool isScreenSpace() const override { return screenSpace; }

  // One step of the motion; the picture's own animation is stepped by update.
  void move();
  // A script advancing the animation by hand.
  void stepAnimation();
  // Timed (as made): each frame of the picture shows for its own time. Not
  // timed: the picture moves on by one frame at every update.
  void setTimedFrames(bool timed);
  // -1 while the effect takes the facing of an owner that faces left.
  double facingSign() const;

  void addPosX(double d) { x += facingSign() * d; }
  void setPosX(double v) { x = v; }
  void addPosY(double d) { y += d; }
  void setPosY(double v) { y = v; }
  void addPos(double dx, double dy) {
    x += facingSign() * dx;
    y += dy;
  }
  void setPos(double v, double w) {
    x = v;
    y = w;
  }
  void addVelX(double d) { vx += facingSign() * d; }
  void setVelX(double v) { vx = facingSign() * v; }
  void addVelY(double d) { vy += d; }
  void setVelY(double v) { vy = v; }
  void setVel(double v, double w) {
    vx = facingSign() * v;
    vy = w;
  }
  void addRot(double d) { rot += d; }
  void setRot(double v) { rot = v; }
  void addRotSpeed(double d) { rotSpeed += d; }
  void setRotSpeed(double v) { rotSpeed = v; }
  void addScaleX(double d) { scaleX += d; }
  void setScaleX(double v) { scaleX = v; }
  void addScaleY(double d) { scaleY += d; }
  void setScaleY(double v) { scaleY = v; }
  void addScaleSpeedX(double d) { scaleSpeedX += d; }
  void setScaleSpeedX(double v) { scaleSpeedX = v; }
  void addScaleSpeedY(double d) { scaleSpeedY += d; }
  void setScaleSpeedY(double v) { scaleSpeedY = v; }
  // The opacity never rises above 255.
  void addAlpha(double d) { alpha = std::min(alpha + d, 255.0); }
  void setAlpha(double v) { alpha = std::min(v, 255.0); }
  void addAlphaSpeed(double d) { alphaSpeed += d; }
  void setAlphaSpeed(double v) { alphaSpeed = v; }

  std::string name;
  int lifetime = 0;
  bool animate = true;
  bool loop = true;
  bool followOwner = false;
  bool followOwnerFacing = false;
  int layer = 0;
  std::weak_ptr<Anchor> owner;
  bool screenSpace = false;
  double depth = 1.0;
  int blendMode = 1;
  // Survives leaving the field state.
  bool keep = false;
  // Stands still while an event scene runs.
  bool freezeInEvents = false;
  // The owner's position when the effect was made, for effects that do not follow.
  double anchorX = 0.0;
  double anchorY = 0.0;
  double scaleX = 1.0;
  double scaleY = 1.0;
  int xImageBias = 0;
  int yImageBias = 0;
  double rot = 0.0;
  bool turn = false;
  double alpha = 255.0;
  int age = 0;
  bool finished = false;
  std::shared_ptr<Image> picture;
  // Offset from the anchor.
  double x = 0.0;
  double y = 0.0;
  double vx = 0.0;
  double vy = 0.0;
  double rotSpeed = 0.0;
  double scaleSpeedX = 0.0;
  double scaleSpeedY = 0.0;
  double alphaSpeed = 0.0;
};
