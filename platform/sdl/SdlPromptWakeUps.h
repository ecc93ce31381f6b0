// What a thread that must wake on time may ask of the machine without
// privileges, and give back: a short slice from the kernel, and the higher
// priority a desktop grants a game's thread where it can. The window's
// thread asks it while the window is up.
#pragma once

#include <cstdint>

namespace platform::sdl {

class PromptWakeUps {
 public:
  // The slice asked for: the kernel's shortest.
  static constexpr std::uint64_t kSliceNs = 100'000;

  // Asks for the calling thread. A shorter slice is a latency hint: the
  // thread's deadlines come sooner, so when it wakes on a busy core it takes
  // the core from a task on a longer slice at once instead of waiting for
  // that task's slice to end (Linux 6.12 on; older kernels accept the call
  // and ignore it). The priority is SDL's "high" thread priority: a lower
  // nice value where the user may set one, else through RealtimeKit where a
  // desktop runs it, else nothing. A thread the user runs as batch or idle
  // work, or at a nice value of their own, is left as it is. Threads
  // started from the thread afterwards get neither.
  void ask();
  // Gives back what ask() took, on the same thread: the kernel's default
  // slice and the nice value the thread had.
  void giveBack();
  // Whether the kernel took the slice (it reads it back).
  bool shortSlice() const { return shortSlice_; }

 private:
  bool asked_ = false;
  bool shortSlice_ = false;
  int nice_ = 0;
};

}  // namespace platform::sdl
