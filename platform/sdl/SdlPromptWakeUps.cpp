#include "platform/sdl/SdlPromptWakeUps.h"

#include <SDL.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform::sdl {
namespace {

// The kernel's sched_attr as far as its first version goes (48 bytes): a
// normal thread's nice and, since Linux 6.12, its slice in `runtime`.
struct ThreadSchedAttr {
  std::uint32_t size;
  std::uint32_t policy;
  std::uint64_t flags;
  std::int32_t nice;
  std::uint32_t priority;
  std::uint64_t runtime;
  std::uint64_t deadline;
  std::uint64_t period;
};
static_assert(sizeof(ThreadSchedAttr) == 48);
constexpr std::uint32_t kSchedNormal = 0;  // SCHED_OTHER
constexpr std::uint64_t kResetOnFork = 0x01;  // SCHED_FLAG_RESET_ON_FORK

bool readSched(ThreadSchedAttr& out) {
  out = ThreadSchedAttr{};
  return syscall(SYS_sched_getattr, 0, &out, sizeof out, 0) == 0;
}

// The calling thread's slice (0: the kernel's default), its policy, nice
// value and flags kept, `flags` added; true when the kernel reads the slice
// back.
bool setSlice(std::uint64_t ns, std::uint64_t flags = 0) {
  ThreadSchedAttr attr{};
  if (!readSched(attr) || attr.policy != kSchedNormal) return false;
  attr.size = sizeof attr;
  attr.runtime = ns;
  attr.flags |= flags;
  if (syscall(SYS_sched_setattr, 0, &attr, 0) != 0) return false;
  ThreadSchedAttr now{};
  return ns > 0 && readSched(now) && now.runtime == ns;
}

}  // namespace

void PromptWakeUps::ask() {
  if (asked_) return;
  ThreadSchedAttr was{};
  if (!readSched(was) || was.policy != kSchedNormal || was.nice != 0) return;
  asked_ = true;
  nice_ = was.nice;
  // Threads and processes started from this one start afresh, with the
  // default slice and nice value: the hints are this thread's alone.
  shortSlice_ = setSlice(kSliceNs, kResetOnFork);
  SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);
}

void PromptWakeUps::giveBack() {
  if (!asked_) return;
  asked_ = shortSlice_ = false;
  // Starting afresh stays: only a privileged process may switch it off.
  setSlice(0);
  // On Linux the nice value of PRIO_PROCESS 0 is the calling thread's.
  setpriority(PRIO_PROCESS, 0, nice_);
}

}  // namespace platform::sdl
