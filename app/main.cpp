// The game executable: starts the platform and runs the game in a window
// (headless when SDL_VIDEODRIVER names the offscreen or dummy driver).
#include "platform/sdl/SdlServices.h"
#include "shell/GameMain.h"

int main() {
  platform::install(platform::sdl::makeSdlServices(platform::sdl::SdlOptions{}));
  int code = startGame();
  platform::uninstall();
  return code;
}
