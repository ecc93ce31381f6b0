// A ready picture handle drawn in screen pixels, centred on (x, y): item
// icons (from an image record) and the screenshots that menus show behind
// themselves.
#pragma once

#include "services/graphics/Drawed.h"

class ImageData;

class HandleImage : public Drawed<HandleImage> {
 public:
  // The first picture of a record, which must have at least one frame. One
  // use of the record is held while the image lives.
  HandleImage(ImageData& record, int layer);
  // A screenshot: the picture is screen-sized and not owned.
  HandleImage(int handle, int layer) : handle(handle), layer(layer) {}
  ~HandleImage() override;
  HandleImage(const HandleImage&) = delete;
  HandleImage& operator=(const HandleImage&) = delete;

  void draw() override;
  double getDepth() const override { return 1.0; }
  int getLayer() const override { return layer; }
  bool isScreenSpace() const override { return true; }

  // Stretched into the given rectangle, with the image's blend, tint and area.
  void drawExtended(int x1, int y1, int x2, int y2);
  void setDrawArea(int x1, int y1, int x2, int y2) {
    clipX1 = x1;
    clipY1 = y1;
    clipX2 = x2;
    clipY2 = y2;
  }

  ImageData* record = nullptr;
  int handle = -1;
  int layer = 0;
  int alpha = 255;
  // Item icons of equipped items use 2 (additive).
  int blendMode = 1;
  int width = 1280;
  int height = 720;
  // Screen position of the picture's centre.
  int x = 0;
  int y = 0;
  int clipX1 = 0;
  int clipX2 = 1280;
  int clipY1 = 0;
  int clipY2 = 720;
  int red = 255;
  int green = 255;
  int blue = 255;
  double scaleX = 1.0;
  double scaleY = 1.0;

 private:
  void setDrawState();
  void resetDrawState();
};
