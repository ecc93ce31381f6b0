// Start-up of the platform and the frame loop shared by the game and the
// automated runs.
#pragma once

#include <functional>

#include "app/Scene.h"
#include "platform/sdl/SdlServices.h"

namespace app {

// Builds and installs the SDL platform, opens the window (or the headless
// frame), registers the game's font and selects the default font. false when
// the platform cannot start.
bool startPlatform(const platform::sdl::SdlOptions& options);
void stopPlatform();

struct RunHooks {
  // Before the window messages of frame n are processed (scripted input).
  std::function<void(long n)> beforeMessages;
  // After frame n is drawn, before it is presented (screenshots).
  std::function<void(long n)> afterDraw;
  // Stop after this many frames; negative runs until the scene ends.
  long maxFrames = -1;
};

// Runs the scene until it ends, the window is gone or maxFrames have been
// shown. Returns the number of frames shown.
long runScene(Scene& scene, const RunHooks& hooks = {});

// The close box: in a window, asks whether to quit; full screen quits at
// once. true when the run should end.
bool answerCloseRequest();

}  // namespace app
