// The renderer asked of a child process: its answer, and the safe answer
// (the software renderer) when it fails, crashes or hangs, the child
// reaped in every case.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/sdl/SdlRendererProbe.h"

using platform::sdl::RendererChoice;
using platform::sdl::RendererProbe;

namespace {

double secondsNow() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

TEST(RendererProbe, TheChildsAnswerElseSoftwareAndTheChildIsGone) {
  struct Case {
    const char* what;
    RendererProbe::ChildAnswer child;
    RendererChoice want;
  };
  const Case cases[] = {
      {"a GPU", [] { return RendererChoice::Gpu; }, RendererChoice::Gpu},
      {"no GPU", [] { return RendererChoice::Software; }, RendererChoice::Software},
      {"a crash", []() -> RendererChoice { std::abort(); }, RendererChoice::Software},
      {"no answer in time",
       [] {
         ::sleep(60);
         return RendererChoice::Gpu;
       },
       RendererChoice::Software},
  };
  for (const Case& c : cases) {
    RendererProbe probe;
    ASSERT_TRUE(probe.start(c.child)) << c.what;
    const pid_t child = probe.child();
    const double start = secondsNow();
    EXPECT_EQ(probe.answer(500), c.want) << c.what;
    EXPECT_LT(secondsNow() - start, 5.0) << c.what;
    // Reaped: no such child any more.
    EXPECT_EQ(::waitpid(child, nullptr, WNOHANG), -1) << c.what;
    EXPECT_EQ(errno, ECHILD) << c.what;
    EXPECT_FALSE(probe.started()) << c.what;
  }
}

// SDL_RENDER_DRIVER decides without a child: "software" for the software
// renderer, any other name for that renderer made in the process.
TEST(RendererProbe, ANamedRendererNeedsNoChild) {
  RendererChoice c = RendererChoice::Gpu;
  EXPECT_FALSE(platform::sdl::rendererNamed(nullptr, c));
  EXPECT_FALSE(platform::sdl::rendererNamed("", c));
  ASSERT_TRUE(platform::sdl::rendererNamed("software", c));
  EXPECT_EQ(c, RendererChoice::Software);
  ASSERT_TRUE(platform::sdl::rendererNamed("opengl", c));
  EXPECT_EQ(c, RendererChoice::InProcess);
}

}  // namespace
