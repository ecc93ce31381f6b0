// A scene that shows every draw operation, every blend mode, shapes and
// Japanese text, and echoes the input it reads.
#pragma once

#include <string>
#include <vector>

#include "app/Scene.h"
#include "platform/Platform.h"

namespace app {

class DemoScene : public Scene {
 public:
  bool init() override;
  bool frame() override;

 private:
  void makePictures();
  void drawOperations();
  void drawBlendModes();
  void drawShapes();
  void drawTextureAndArea();
  void drawInput();
  void label(float x, float y, const std::string& textCp932);

  long frame_ = 0;
  platform::Handle sprite_ = platform::kNone;
  platform::Handle tile_ = platform::kNone;
  platform::Handle thumb_ = platform::kNone;
  platform::Handle titleFont_ = platform::kNone;
  platform::Handle smallFont_ = platform::kNone;
  int wheel_ = 0;
};

}  // namespace app
