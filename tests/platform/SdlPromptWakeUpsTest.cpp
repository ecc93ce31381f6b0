// What the window's thread asks of the kernel and the desktop, and gives
// back: asked only of a normal thread at the default nice value, the
// thread's policy and nice value untouched otherwise, restored after, and
// not handed down to the threads it starts.
// Each case runs on a thread of its own, so the test's own scheduling is
// left alone.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <thread>

#include "platform/sdl/SdlPromptWakeUps.h"

using platform::sdl::PromptWakeUps;

namespace {

struct Sched {
  int policy = -1;
  int nice = 0;
  std::uint64_t slice = 0;  // what the kernel reports (0 before Linux 6.12)
};

Sched current() {
  struct {
    std::uint32_t size, policy;
    std::uint64_t flags;
    std::int32_t nice;
    std::uint32_t priority;
    std::uint64_t runtime, deadline, period;
  } attr{};
  Sched s;
  if (syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) != 0) return s;
  s.policy = static_cast<int>(attr.policy);
  s.nice = attr.nice;
  s.slice = attr.runtime;
  return s;
}

template <typename F>
void onThread(F f) {
  std::thread t(f);
  t.join();
}

TEST(PromptWakeUps, ANormalThreadGetsTheSliceAndGivesItBack) {
  onThread([] {
    const Sched before = current();
    ASSERT_EQ(before.policy, SCHED_OTHER);
    ASSERT_EQ(before.nice, 0);
    PromptWakeUps w;
    w.ask();
    const Sched during = current();
    EXPECT_EQ(during.policy, SCHED_OTHER);
    // The kernel either takes the slice and says so, or has no such hint.
    if (w.shortSlice())
      EXPECT_EQ(during.slice, PromptWakeUps::kSliceNs);
    else
      EXPECT_NE(during.slice, PromptWakeUps::kSliceNs);
    // Lower only where the user may lower it (or a desktop grants it).
    EXPECT_LE(during.nice, 0);
    // A thread started meanwhile (a loader, a script's watcher) runs as any.
    onThread([&] {
      const Sched started = current();
      EXPECT_EQ(started.nice, 0);
      EXPECT_EQ(started.slice, before.slice);
    });
    w.giveBack();
    const Sched after = current();
    EXPECT_FALSE(w.shortSlice());
    EXPECT_EQ(after.policy, SCHED_OTHER);
    EXPECT_EQ(after.nice, 0);
    EXPECT_EQ(after.slice, before.slice);
  });
}

TEST(PromptWakeUps, ABatchOrNicedThreadIsLeftAsItIs) {
  struct Case {
    const char* what;
    int policy;
    int nice;
  };
  const Case cases[] = {{"batch", SCHED_BATCH, 0}, {"idle", SCHED_IDLE, 0}, {"niced", SCHED_OTHER, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    onThread([&] {
      sched_param none{};
      ASSERT_EQ(sched_setscheduler(0, c.policy, &none), 0);
      ASSERT_EQ(setpriority(PRIO_PROCESS, 0, c.nice), 0);
      const Sched before = current();
      PromptWakeUps w;
      w.ask();
      EXPECT_FALSE(w.shortSlice());
      const Sched during = current();
      EXPECT_EQ(during.policy, c.policy);
      EXPECT_EQ(during.nice, c.nice);
      EXPECT_EQ(during.slice, before.slice);
      w.giveBack();
      EXPECT_EQ(current().nice, c.nice);
    });
  }
}

}  // namespace
