#include "shell/HandleImage.h"

#include "platform/Platform.h"

void HandleImage::draw() {
  platform::graphics().draw(static_cast<float>(x - width / 2), static_cast<float>(y - height / 2), handle, true);
}
