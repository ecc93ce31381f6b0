// Which renderer a window gets, decided without loading a GL driver into the
// game's process when the answer is the software renderer: making a GPU
// renderer maps the driver (under Xvfb Mesa's software rasteriser and LLVM,
// some 50 MiB), and SDL keeps it mapped after the renderer is destroyed. So
// a short-lived child process makes a hidden window and a GPU renderer and
// tells whether it draws on a GPU; only then does the game make one itself.
#pragma once

#include <SDL.h>
#include <sys/types.h>

namespace platform::sdl {

// True unless the renderer draws on the CPU: the software renderer, or a GL
// driver that rasterises in software (Mesa's llvmpipe and softpipe, the
// classic swrast).
bool drawsOnGpu(SDL_Renderer* r);

// What a window's renderer should be.
enum class RendererChoice {
  Gpu,       // a GPU renderer draws on a GPU
  Software,  // no GPU behind a GPU renderer: the software renderer
  // Made and looked at in the game's process: the renderer
  // SDL_RENDER_DRIVER names, or any when no child process could be started.
  InProcess,
};

// The choice SDL_RENDER_DRIVER makes, if it names a renderer: Software for
// "software", InProcess for any other; false when it is not set.
bool rendererNamed(const char* hint, RendererChoice& out);

class RendererProbe {
 public:
  RendererProbe() = default;
  ~RendererProbe();
  RendererProbe(const RendererProbe&) = delete;
  RendererProbe& operator=(const RendererProbe&) = delete;

  // Starts the child process, which asks SDL's video (not yet started in
  // this process) for a hidden window and a GPU renderer; `inChild` answers
  // in its place (tests). False when no process could be started.
  using ChildAnswer = RendererChoice (*)();
  bool start(ChildAnswer inChild = nullptr);
  bool started() const { return pid_ > 0; }
  pid_t child() const { return pid_; }
  // The child's answer, waited for up to `timeoutMs` from now. A child that
  // fails, crashes or runs out of time answers Software: a GL driver that
  // cannot make a renderer in time would not serve the game either.
  RendererChoice answer(int timeoutMs);

 private:
  void reap(bool kill);

  pid_t pid_ = -1;
  int fd_ = -1;
};

}  // namespace platform::sdl
