// Builds the SDL implementation of every platform piece, wired together.
#pragma once

#include "platform/Services.h"
#include "platform/System.h"

namespace platform::sdl {

struct SdlOptions {
  // Draw into memory with the software renderer and keep a fake clock. Also
  // on when SDL_VIDEODRIVER names the offscreen or dummy driver.
  bool headless = false;
  // What every yes/no box answers in a headless run.
  Answer headlessAnswer = Answer::Yes;
};

Services makeSdlServices(const SdlOptions& options);

}  // namespace platform::sdl
