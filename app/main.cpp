// The game executable: starts the platform and runs the scene in a window
// (headless when SDL_VIDEODRIVER names the offscreen or dummy driver).
#include <clocale>

#include "app/DemoScene.h"
#include "app/Runner.h"

int main() {
  std::setlocale(LC_CTYPE, "");
  if (!app::startPlatform(platform::sdl::SdlOptions{})) return -1;
  {
    app::DemoScene scene;
    app::runScene(scene);
  }
  app::stopPlatform();
  return 1;
}
