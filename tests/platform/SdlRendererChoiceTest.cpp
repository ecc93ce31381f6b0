// A window's renderer, chosen at once: the software renderer where no GPU
// can be reached or SDL_RENDER_DRIVER asks for it, else a renderer made in
// the process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sdl/SdlRendererChoice.h"

using platform::sdl::chooseRenderer;
using platform::sdl::gpuReachable;
using platform::sdl::RendererChoice;

namespace {

TEST(RendererChoice, TheNamedRendererElseTheGpuDecides) {
  struct Case {
    const char* hint;
    bool gpu;
    RendererChoice want;
  };
  const Case cases[] = {
      {nullptr, false, RendererChoice::Software}, {nullptr, true, RendererChoice::InProcess},
      {"", false, RendererChoice::Software},      {"", true, RendererChoice::InProcess},
      {"software", true, RendererChoice::Software}, {"Software", true, RendererChoice::Software},
      {"opengl", false, RendererChoice::InProcess}, {"opengles2", true, RendererChoice::InProcess},
  };
  for (const Case& c : cases)
    EXPECT_EQ(chooseRenderer(c.hint, c.gpu), c.want) << (c.hint ? c.hint : "(unset)") << ", gpu " << c.gpu;
}

// A device folder as the kernel lays it out: a render node or NVIDIA's
// control device is a GPU; a display-only card (simpledrm, a VM's frame
// buffer) is not.
TEST(RendererChoice, AGpuIsARenderNodeOrNvidiasDevice) {
  namespace fs = std::filesystem;
  const fs::path dev = fs::path(::testing::TempDir()) / "renderer-choice-dev";
  struct Case {
    const char* what;
    std::initializer_list<const char*> files;
    bool want;
  };
  const Case cases[] = {
      {"nothing", {}, false},
      {"no dri folder, other devices", {"null", "fb0"}, false},
      {"a display-only card", {"dri/card0"}, false},
      {"a render node", {"dri/card0", "dri/renderD128"}, true},
      {"NVIDIA's control device", {"nvidiactl", "nvidia0"}, true},
  };
  for (const Case& c : cases) {
    fs::remove_all(dev);
    fs::create_directories(dev);
    for (const char* f : c.files) {
      fs::create_directories((dev / f).parent_path());
      std::ofstream(dev / f).put('\0');
    }
    EXPECT_EQ(gpuReachable(dev.string()), c.want) << c.what;
  }
  fs::remove_all(dev);
}

}  // namespace
