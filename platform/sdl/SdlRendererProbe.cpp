#include "platform/sdl/SdlRendererProbe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>

#include "platform/System.h"

namespace platform::sdl {
namespace {

constexpr char kGpu = 'G', kSoftware = 'S';

// In the child: the answer of a hidden window's GPU renderer. Nothing is
// cleaned up: the process ends at once.
RendererChoice probeInChild() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return RendererChoice::Software;
  SDL_Window* w = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64, SDL_WINDOW_HIDDEN);
  if (!w) return RendererChoice::Software;
  SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  return r && drawsOnGpu(r) ? RendererChoice::Gpu : RendererChoice::Software;
}

long long nowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

}  // namespace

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

bool rendererNamed(const char* hint, RendererChoice& out) {
  if (!hint || !*hint) return false;
  out = SDL_strcasecmp(hint, "software") == 0 ? RendererChoice::Software : RendererChoice::InProcess;
  return true;
}

RendererProbe::~RendererProbe() { reap(true); }

bool RendererProbe::start(ChildAnswer inChild) {
  if (started()) return true;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (pid == 0) {
    close(fds[0]);
    const char answer = (inChild ? inChild : probeInChild)() == RendererChoice::Gpu ? kGpu : kSoftware;
    [[maybe_unused]] const ssize_t written = write(fds[1], &answer, 1);
    _exit(0);
  }
  close(fds[1]);
  pid_ = pid;
  fd_ = fds[0];
  return true;
}

RendererChoice RendererProbe::answer(int timeoutMs) {
  if (!started()) return RendererChoice::Software;
  char got = kSoftware;
  bool answered = false;
  const long long until = nowMs() + timeoutMs;
  // The process told to end waits for nothing (a signal ends the poll).
  while (!answered && !platform::endRequest()) {
    const long long left = until - nowMs();
    if (left <= 0) break;
    pollfd p{fd_, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    const ssize_t n = read(fd_, &got, 1);
    if (n < 0 && errno == EINTR) continue;
    answered = n == 1;
    break;
  }
  reap(!answered);
  return answered && got == kGpu ? RendererChoice::Gpu : RendererChoice::Software;
}

void RendererProbe::reap(bool kill) {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (pid_ <= 0) return;
  if (kill) ::kill(pid_, SIGKILL);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

}  // namespace platform::sdl
