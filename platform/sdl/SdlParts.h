// How the pieces of the SDL implementation meet. The system piece owns the
// window, the renderer and the 1280 x 720 frame target; input, sound and
// movies are separate pieces made through the functions below.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/Audio.h"
#include "platform/Input.h"

namespace platform::sdl {

struct Context {
  SDL_Window* window = nullptr;      // null in headless runs without a window
  SDL_Renderer* renderer = nullptr;
  // The 1280 x 720 frame everything draws into, as the render target to set:
  // a target texture on a GPU renderer; null on the software renderer, whose
  // own target is the frame (frameSurface).
  SDL_Texture* frame = nullptr;
  // The software renderer's frame: its pixels are read and written straight
  // once what the renderer has queued has landed (SDL_RenderFlush).
  SDL_Surface* frameSurface = nullptr;
  bool headless = false;
  // The renderer draws on the CPU (headless runs, a software GL driver, or
  // no GPU renderer found).
  bool softwareRenderer = false;
  // A frame to draw into.
  bool ready() const { return renderer && (frame || frameSurface); }
  // A big decoded picture was freed: its memory goes back to the system at
  // the end of the frame (once, not after each of a frame's loads).
  bool trimDue = false;
  // Maps a window pixel to the logical 1280 x 720 frame (letterboxing).
  std::function<void(int wx, int wy, int& lx, int& ly)> windowToLogical;
  // Maps a logical point to a window pixel (for the warp).
  std::function<void(int lx, int ly, int& wx, int& wy)> logicalToWindow;
};

// The SDL input piece. The system piece forwards every SDL event it pumps to
// handleEvent(); the key, pad and mouse state come from those events, so
// synthetic events pushed by automated runs behave like real ones.
class SdlInputBase : public Input {
 public:
  virtual void handleEvent(const SDL_Event& e) = 0;
};
std::shared_ptr<SdlInputBase> makeInput(Context& ctx);

// The SDL sound piece (SDL2_mixer; the dummy driver in headless runs).
std::shared_ptr<Audio> makeAudio(bool headless);

// Blocking playback of an Ogg Theora file into ctx.frame, centred at an
// integer scale, presenting each picture through `present`. `pump` processes
// window messages and returns false once the window is gone. Headless runs
// return at once. false when the movie cannot be opened.
bool playMovie(Context& ctx, const std::string& path, int scale, int playType,
               const std::function<void()>& present, const std::function<bool()>& pump);

}  // namespace platform::sdl
