#include "platform/sdl/SdlRendererChoice.h"

#include <dirent.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>

namespace platform::sdl {

bool drawsOnGpu(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE)) return false;
  if (!info.name || std::strncmp(info.name, "opengl", 6) != 0) return true;
  // The renderer's GL context is current once it is made.
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned kGlRenderer = 0x1F01;
  const auto* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
  if (!name) return true;
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
    if (std::strstr(name, software)) return false;
  return true;
}

bool gpuReachable(const std::string& devices) {
  auto usable = [](const std::string& path) { return ::access(path.c_str(), R_OK | W_OK) == 0; };
  if (usable(devices + "/nvidiactl")) return true;
  DIR* dri = ::opendir((devices + "/dri").c_str());
  if (!dri) return false;
  bool found = false;
  while (const dirent* e = ::readdir(dri))
    if (std::strncmp(e->d_name, "renderD", 7) == 0 && usable(devices + "/dri/" + e->d_name)) {
      found = true;
      break;
    }
  ::closedir(dri);
  return found;
}

RendererChoice chooseRenderer(const char* hint, bool gpu) {
  if (hint && *hint) return SDL_strcasecmp(hint, "software") == 0 ? RendererChoice::Software : RendererChoice::InProcess;
  return gpu ? RendererChoice::InProcess : RendererChoice::Software;
}

}  // namespace platform::sdl
