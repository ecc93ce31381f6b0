// Stand-ins for the input, sound and movie pieces until they land; they keep
// the programs linking and do nothing.
#include "platform/sdl/SdlParts.h"

namespace platform::sdl {
namespace {

class NullInput : public SdlInputBase {
 public:
  void handleEvent(const SDL_Event&) override {}
  void keyState(std::uint8_t out[kKeyCount]) override {
    for (int i = 0; i < kKeyCount; ++i) out[i] = 0;
  }
  std::uint32_t padState() override { return 0; }
  void mousePosition(int& x, int& y) override { x = y = 0; }
  void warpMouse(int, int) override {}
  int mouseButtons() override { return 0; }
  int takeWheel() override { return 0; }
};

class NullAudio : public Audio {
 public:
  Handle loadSound(const std::string&, int, bool) override { return kNone; }
  Handle duplicateSound(Handle, int) override { return kNone; }
  bool play(Handle, PlayType, bool) override { return false; }
  void stop(Handle) override {}
  bool isPlaying(Handle) override { return false; }
  void setVolume(Handle, int) override {}
  void setPan(Handle, int) override {}
  void deleteSound(Handle) override {}
  void pauseAll() override {}
  void resumeAll() override {}
};

}  // namespace

std::shared_ptr<SdlInputBase> makeInput(Context&) { return std::make_shared<NullInput>(); }
std::shared_ptr<Audio> makeAudio(bool) { return std::make_shared<NullAudio>(); }
bool playMovie(Context&, const std::string&, int, int, const std::function<void()>&, const std::function<bool()>&) {
  return false;
}

}  // namespace platform::sdl
