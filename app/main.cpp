// The game executable: starts the platform and runs the game in a window
// (headless when SDL_VIDEODRIVER names the offscreen or dummy driver).
#include "platform/Services.h"
#include "data/FatalDataError.h"
#include "platform/Log.h"
#include "platform/sdl/SdlServices.h"
#include "game/GameMain.h"

int main() {
  platform::install(platform::sdl::makeSdlServices(platform::sdl::SdlOptions{}));
  int code = 0;
  try {
    code = startGame();
  } catch (const FatalDataError& e) {
    // Data the game cannot go on without: say which, and stop.
    logLine(e.what());
    // The library goes now: what the game still holds must not release into it.
    gameMain.quit();
    code = 1;
  }
  tearDownGame();
  platform::uninstall();
  return code;
}
