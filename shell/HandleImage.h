// A ready picture handle drawn in screen pixels, centred on (x, y): item
// icons and the screenshots that menus show behind themselves. For now the
// plain draw only; tint, clip and stretch come with the image classes.
#pragma once

#include "shell/Drawed.h"

class HandleImage : public Drawed<HandleImage> {
 public:
  // A screenshot: the picture is screen-sized.
  HandleImage(int handle, int layer) : handle(handle), layer(layer) {}

  void draw() override;
  double getDepth() const override { return 1.0; }
  int getLayer() const override { return layer; }
  bool isScreenSpace() const override { return true; }

  int handle;
  int layer;
  int width = 1280;
  int height = 720;
  int x = 0;
  int y = 0;
};
