// The window, the renderer with its 1280 x 720 frame, the clock and the
// message pump over SDL. Headless runs, and windows without a GPU, draw with
// the software renderer into a frame in memory; headless runs keep a fake
// clock.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/System.h"
#include "platform/sdl/SdlEndSignals.h"
#include "platform/sdl/SdlParts.h"
#include "platform/sdl/SdlPromptWakeUps.h"
#include "platform/sdl/SdlQuestion.h"

namespace platform::sdl {

// Where the 1280 x 720 frame sits, scaled as large as it fits and centred, in
// an area of the given size.
SDL_Rect letterboxRect(int width, int height);

class SdlSystem : public System {
 public:
  // `headless` is also taken on when SDL_VIDEODRIVER names the offscreen or
  // dummy driver. `headlessAnswer` answers every yes/no box of a headless run.
  SdlSystem(std::shared_ptr<Context> ctx, bool headless, Answer headlessAnswer = Answer::Yes);
  ~SdlSystem() override;

  bool init(const WindowConfig& cfg) override;
  void shutdown() override;
  int processMessages() override;

  void setCaption(const std::string& captionCp932) override;
  void setWindowMode(bool windowed) override;
  bool isWindowed() const override;
  void showCursor(bool shown) override;

  bool closeRequested() const override;
  void resetCloseRequest() override;
  Answer askYesNo(const std::string& textCp932, const std::string& captionCp932) override;

  std::int64_t millis() override;
  void waitFrame() override;

  void setBackgroundColor(int r, int g, int b) override;
  void clearScreen() override;
  void present() override;

  void setAsyncLoad(bool on) override;
  bool asyncLoad() const override;
  int pendingLoads() override;
  int loadStatus(Handle h) override;

  bool playMovie(const std::string& path, int scale, int playType) override;

  // Wiring done by the factory.
  void setInput(std::shared_ptr<SdlInputBase> input) { input_ = std::move(input); }
  // Called before the renderer goes away, so textures are freed first.
  void addReleaseHook(std::function<void()> hook) { releaseHooks_.push_back(std::move(hook)); }
  // Called at each frame wait of a headless run, which keeps a fake clock.
  void setHeadlessFrameHook(std::function<void()> hook) { headlessFrameHook_ = std::move(hook); }
  // Makes the box a yes/no question is asked in (drawn in the frame).
  using QuestionMaker =
      std::function<std::unique_ptr<QuestionBox>(const std::string& textCp932, const std::string& captionCp932)>;
  void setQuestionMaker(QuestionMaker maker) { questionMaker_ = std::move(maker); }
  // Shows the question in the frame until it is answered, taking the window's
  // events meanwhile (the game's input sees only releases and pointer moves);
  // Other when the process is told to end first.
  Answer ask(QuestionBox& box);
  // Tells loadStatus which handles exist.
  void setHandleQuery(std::function<bool(Handle)> known) { known_ = std::move(known); }

  bool headless() const { return headless_; }
  Context& context() { return *ctx_; }
  // Frames presented so far.
  std::int64_t presentedFrames() const { return presented_; }
  // When a window last showed a frame (the monotonic clock, in ns; 0 before
  // the first).
  std::int64_t lastShownNs() const { return shownNs_; }
  // The tick that frame was due at, and when its show began (after the wait
  // for the tick): the show's own time is lastShownNs() - lastShowBeganNs().
  std::int64_t lastTickNs() const { return shownTickNs_; }
  std::int64_t lastShowBeganNs() const { return showBeganNs_; }
  // Counts, from now on, how long the window's thread waits for a core
  // during each show (from the kernel's scheduler statistics of the calling
  // thread, which must be the window's). False where the kernel keeps none.
  bool countShowWaits();
  // How long the last show waited for a core, in ns (0 when not counted):
  // before its request went out, the frame waited with it; after the X
  // server's answer, only the game's thread did (the window held the frame).
  std::int64_t lastShowWaitNs() const { return showWaitNs_; }
  // Whether the kernel took the short slice asked for the window's thread.
  bool shortSliceTaken() const { return wakeUps_.shortSlice(); }

 private:
  void letterbox(SDL_Rect& out) const;
  void applyWindowMode();
  void makeSoftwareFrame();
  // The frame presented, made ready for the window and shown in it at the
  // next tick.
  void prepareSoftwareFrame();
  void waitForTick();
  void show();
  void showFrame();

  std::shared_ptr<Context> ctx_;
  std::shared_ptr<SdlInputBase> input_;
  std::vector<std::function<void()>> releaseHooks_;
  std::function<bool(Handle)> known_;
  std::function<void()> headlessFrameHook_;
  QuestionMaker questionMaker_;
  bool headless_;
  Answer headlessAnswer_;
  bool started_ = false;
  bool gone_ = false;
  bool windowed_ = true;
  bool closeRequested_ = false;
  EndSignalHandlers endSignals_;
  bool async_ = false;
  Uint32 sdlFlags_ = 0;
  // The software renderer's frame, and the frame in the window surface's
  // format for a stretched present.
  SDL_Surface* frameSurface_ = nullptr;
  SDL_Surface* staging_ = nullptr;
  std::uint8_t bgR_ = 0, bgG_ = 0, bgB_ = 0;
  std::int64_t fakeFrames_ = 0;  // waits so far in a headless run
  std::int64_t nextTickNs_ = 0;  // monotonic-clock time of the next frame, in ns
  std::int64_t wakeLateNs_ = 0;  // how late the sleeps end, lately (see waitForTick)
  int spinBackOff_ = 0;          // frames left without spinning
  PromptWakeUps wakeUps_;        // asked for the window's thread while it is up
  bool showDue_ = false;         // a frame presented waits for the tick
  std::int64_t shownNs_ = 0;
  std::int64_t shownTickNs_ = 0;
  std::int64_t showBeganNs_ = 0;
  std::int64_t showWaitNs_ = 0;
  int coreWaitFd_ = -1;          // the window thread's scheduler statistics, when counted
  std::int64_t coreWaitNs() const;
  bool surfaceReady_ = false;    // the window's surface holds it
  std::int64_t presented_ = 0;
};

}  // namespace platform::sdl
