// Shapes computed rather than loaded: arcs, rings, pie slices and boxes
// drawn by a DxImage through an exchangeable draw object, and the free
// primitives that the GUI's own draw objects (gauges, circles, highlight
// boxes) use as well.
#pragma once

#include <memory>

#include "services/graphics/Drawed.h"

class DxImage : public Drawed<DxImage> {
 public:
  // What a DxImage draws. The GUI derives its own.
  class DxDrawObj {
   public:
    explicit DxDrawObj(DxImage* image_) : image(image_) {}
    virtual ~DxDrawObj() = default;
    // 1 when it drew, -1 when it was culled.
    virtual int draw() = 0;

   protected:
    DxImage* image;  // the owner, not owned
  };

  DxImage(double depth, int layer);

  void setDrawObj(std::shared_ptr<DxDrawObj> obj) { drawObj = std::move(obj); }
  const std::shared_ptr<DxDrawObj>& getDrawObj() const { return drawObj; }

  void draw() override { drawShapes(); }
  // The draw object's result; -1 without one.
  int drawShapes();
  double getDepth() const override { return depth; }
  int getLayer() const override { return layer; }
  bool isScreenSpace() const override { return screenSpace; }
  // Registers only when not registered yet.
  void show() override;

  // The scale of the shapes: the depth on the screen, the camera's zoom in
  // the world.
  double scale() const;

  double depth;
  int layer;
  // The point on the screen the shapes are drawn around.
  float screenX = 0.0f;
  float screenY = 0.0f;
  int alpha = 255;
  int blendMode = 1;
  int clipX1 = 0;
  int clipY1 = 0;
  int clipX2 = 1280;
  int clipY2 = 720;
  bool screenSpace = true;

 private:
  std::shared_ptr<DxDrawObj> drawObj;
};

// An arc of a ring around the image point; the band spans radius - thickness
// to radius + thickness (pixels before scaling). Angles in degrees.
class ArcDrawObj : public DxImage::DxDrawObj {
 public:
  ArcDrawObj(DxImage* image, double radius, double thickness, double startAngle, double endAngle, int colour);
  int draw() override;

  double radius;
  double thickness;
  double startAngle;
  double endAngle;
  int colour;
};

// A filled box; the corners are offsets from the image point with y up.
class RectDrawObj : public DxImage::DxDrawObj {
 public:
  RectDrawObj(DxImage* image, float x1, float y1, float x2, float y2, int colour);
  int draw() override;

  double x1;
  double y1;
  double x2;
  double y2;
  int colour;
};

// Free primitives: screen pixels, y down, angles in radians (growing angles
// turn clockwise on the screen). Every point is truncated to whole pixels.
// Lines of thickness 1 when t <= 1, else filled triangles over the band
// r - t .. r + t; nothing when t <= 0, r <= 0 or a0 == a1.
void drawArc(double cx, double cy, double r, double a0, double a1, double t, int colour);
void drawRing(double cx, double cy, double r, double t, int colour);
// A filled sector with its apex at the centre, at most one full turn.
void drawPie(double cx, double cy, double r, double a0, double a1, int colour);
// A filled fan from the apex (ax, ay) to the arc of radius r around (cx, cy).
void drawArcFan(double cx, double cy, double ax, double ay, double r, double a0, double a1, int colour);
// The filled triangles (p1, p2, p3) and (p1, p4, p3).
void fillQuad(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
              int colour);
