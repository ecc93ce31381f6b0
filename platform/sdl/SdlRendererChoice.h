// Which renderer a window gets, decided at once when the window is made:
// nothing in the start-up waits on another process or thread for it, so the
// first picture comes as soon as the game has drawn it, however busy the
// machine. Where no GPU can be reached the software renderer is taken
// without a GL driver ever loaded (under Xvfb Mesa's software rasteriser and
// LLVM, some 50 MiB, which SDL keeps mapped once a GPU renderer was made).
// Where one can, a GPU renderer is made in the game's process and kept only
// if it draws on a GPU.
#pragma once

#include <SDL.h>

#include <string>

namespace platform::sdl {

// True unless the renderer draws on the CPU: the software renderer, or a GL
// driver that rasterises in software (Mesa's llvmpipe and softpipe, the
// classic swrast).
bool drawsOnGpu(SDL_Renderer* r);

// True when a GPU driver could serve this process: a DRM render node
// (dri/renderD*) or NVIDIA's control device (nvidiactl) under `devices` that
// it may open for reading and writing. Without one, every GL driver draws on
// the CPU.
bool gpuReachable(const std::string& devices = "/dev");

// What a window's renderer should be.
enum class RendererChoice {
  Software,  // the software renderer, with no GL driver loaded
  // Made in the game's process: the renderer SDL_RENDER_DRIVER names, or
  // else a GPU renderer, kept only when it draws on a GPU.
  InProcess,
};

// The choice for SDL_RENDER_DRIVER's value `hint` (null or empty when it is
// not set) on a machine where a GPU is reachable or not: "software" or no GPU
// without a named renderer is the software renderer.
RendererChoice chooseRenderer(const char* hint, bool gpu);

}  // namespace platform::sdl
