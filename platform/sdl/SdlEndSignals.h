// SIGTERM and SIGINT end the game as a quit does, with status 0, and soon.
// SDL would turn them into the same quit event as the close box (which asks
// first), so its own handlers are off (see makeSdlServices) and these only
// raise the end request (platform::endRequest): the loop answers it at its
// next frame, a running script is stopped at once (the script hosts look at
// it), the start-up stops at its next stage. From the first signal the game
// has kEndBoundMs to end its own way, the release of what it holds
// included; whatever still holds it then (a long load, a thread the end
// waits for, a call that does not look) the process ends at once with
// status 0, as it was asked to: records are written whole or not at all. A
// second signal ends it at once the default way (the one who sends it
// insists).
#pragma once

#include <signal.h>

namespace platform::sdl {

constexpr long kEndBoundMs = 200;

// The handlers, the bound's timer and what they replaced.
class EndSignalHandlers {
 public:
  EndSignalHandlers() = default;
  EndSignalHandlers(const EndSignalHandlers&) = delete;
  EndSignalHandlers& operator=(const EndSignalHandlers&) = delete;
  ~EndSignalHandlers() { restore(); }

  // Installs them, with no end requested yet; false when already installed
  // (here or by another holder: the first holds them).
  bool install();
  // Puts back what they replaced and drops a bound that is running.
  void restore();
  bool installed() const { return installed_; }

 private:
  bool installed_ = false;
  struct sigaction oldTerm_ {};
  struct sigaction oldInt_ {};
  struct sigaction oldAlarm_ {};
};

// The program's own handlers, for its whole run: a program makes one first
// thing in main, so that a signal during its start-up ends it as one in play
// does. Its end puts the handlers back: what runs after main returns (the
// sanitizers' leak check) is not the game's end. A system started meanwhile
// leaves them be; one started without them installs its own until its
// shutdown.
class EndSignals {
 public:
  EndSignals() { handlers_.install(); }

 private:
  EndSignalHandlers handlers_;
};

}  // namespace platform::sdl
