// The configuration page's shapes: the meter of a row (a ruler with a tick
// per step, black under white), the highlight behind a row's current
// value (a box, or a disc on a meter, breathing with the menu's clock) and
// the cursor's frame around the cell under the pointer.
#pragma once

#include <cstdint>

#include "services/graphics/DxImage.h"

class DrawObj_GUIConfigMeter : public DxImage::DxDrawObj {
 public:
  explicit DrawObj_GUIConfigMeter(DxImage* owner) : DxDrawObj(owner) {}
  // 1 when drawn, -1 when there was nothing to draw.
  int draw() override;

  double width = 0.0;
  double height = 0.0;
  std::int32_t steps = 0;
  // The step drawn with a longer tick; -1 none.
  std::int32_t markedTick = -1;
};

class DrawObj_GUIHilightBox : public DxImage::DxDrawObj {
 public:
  explicit DrawObj_GUIHilightBox(DxImage* owner) : DxDrawObj(owner) {}
  int draw() override;

  // 0 draws a disc of radius height / 2 instead of a box.
  double width = 0.0;
  double height = 0.0;
  std::int32_t colour = -1;
  // The clock the opacity breathes by (the game menu's frame); none: steady.
  const std::int32_t* clock = nullptr;
};

// A frame of two-pixel lines, a dark one outside a light one, of width x
// height centred on the item, so that it reads over bright and dark
// scenery alike.
class DrawObj_GUIConfigCursor : public DxImage::DxDrawObj {
 public:
  explicit DrawObj_GUIConfigCursor(DxImage* owner) : DxDrawObj(owner) {}
  int draw() override;

  double width = 0.0;
  double height = 0.0;
  std::int32_t colour = -1;
};
