#include "platform/sdl/SdlEndSignals.h"

#include <time.h>
#include <unistd.h>

#include <csignal>

#include "platform/System.h"

namespace platform::sdl {
namespace {

// The one set of handlers in place, whoever holds it.
const EndSignalHandlers* holder = nullptr;
timer_t boundTimer{};
bool boundTimerMade = false;

// Only async-signal-safe calls from here on.
void setBound(long ms) {
  if (!boundTimerMade) {
    // Without a timer of its own: whole seconds.
    alarm(ms > 0 ? 1 : 0);
    return;
  }
  itimerspec when{};
  when.it_value.tv_sec = ms / 1000;
  when.it_value.tv_nsec = (ms % 1000) * 1'000'000L;
  timer_settime(boundTimer, 0, &when, nullptr);
}

extern "C" void endTheDefaultWay(int sig) {
  std::signal(sig, SIG_DFL);
  // Delivered inside its own handler it would wait until that returned.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  std::raise(sig);
  _exit(128 + sig);
}

extern "C" void onEndSignal(int sig) {
  if (platform::endRequest()) endTheDefaultWay(sig);
  platform::raiseEndRequest(sig);
  setBound(kEndBoundMs);
}

extern "C" void onEndOverdue(int) {
  if (platform::endRequest()) _exit(0);
}

}  // namespace

bool EndSignalHandlers::install() {
  if (holder) return false;
  platform::clearEndRequest();
  sigevent expiry{};
  expiry.sigev_notify = SIGEV_SIGNAL;
  expiry.sigev_signo = SIGALRM;
  boundTimerMade = timer_create(CLOCK_MONOTONIC, &expiry, &boundTimer) == 0;
  struct sigaction overdue {};
  overdue.sa_handler = onEndOverdue;
  sigemptyset(&overdue.sa_mask);
  sigaction(SIGALRM, &overdue, &oldAlarm_);
  struct sigaction end {};
  end.sa_handler = onEndSignal;
  sigemptyset(&end.sa_mask);
  sigaction(SIGTERM, &end, &oldTerm_);
  sigaction(SIGINT, &end, &oldInt_);
  holder = this;
  installed_ = true;
  return true;
}

void EndSignalHandlers::restore() {
  if (!installed_) return;
  sigaction(SIGTERM, &oldTerm_, nullptr);
  sigaction(SIGINT, &oldInt_, nullptr);
  setBound(0);
  if (boundTimerMade) timer_delete(boundTimer);
  boundTimerMade = false;
  sigaction(SIGALRM, &oldAlarm_, nullptr);
  holder = nullptr;
  installed_ = false;
}

}  // namespace platform::sdl
