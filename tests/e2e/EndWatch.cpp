// Runs a command and says how much processor time it spent on its way out,
// for the end-to-end checks of how soon the game ends. Wall time after a
// signal is the machine's: on a busy one the process waits for a core,
// however little it does. Its own processor time after the signal is the
// game's, and stays small when it stops at once, however busy the machine.
//
//   end-watch REPORT COMMAND [ARGS...]
//
// The command runs as the watcher's child (it dies with the watcher).
// REPORT gets "pid PID" (the child's, for looks at its window or its
// signal mask) as soon as it runs, then, when it has ended,
//   "end status S processor_ms P wall_ms W"
// with S its status as a shell gives it (the exit code, or 128 + the signal
// that killed it), P the processor time it and its children spent after
// the last mark (all of it when there was none) and W the wall time since
// that mark. SIGTERM and SIGINT sent to the watcher mark and are passed on
// to the child; SIGUSR1 only marks (the moment a test asks the game to end
// another way: a click, a key, a cut connection). The watcher exits with
// S.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

long long monotonicMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

// What the process and the children it has waited for have spent so far,
// in ms, as wait4 will count it at its end: its threads' processor clock
// (wait4's user and system time add up to it) and its children's ticks
// (cutime and cstime of /proc/PID/stat); -1 when it cannot be read.
long long processorMs(pid_t pid) {
  clockid_t clock{};
  timespec own{};
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &own) != 0) return -1;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command's name, in parentheses, may hold spaces: the fields after
  // it are counted from its closing parenthesis (state is field 3).
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  long long childTicks = 0;
  for (int n = 3; n <= 17 && fields >> field; ++n)
    if (n >= 16) childTicks += std::atoll(field.c_str());
  if (!fields) return -1;
  return static_cast<long long>(own.tv_sec) * 1000 + own.tv_nsec / 1'000'000 +
         childTicks * 1000 / sysconf(_SC_CLK_TCK);
}

long long rusageMs(const rusage& used) {
  return (static_cast<long long>(used.ru_utime.tv_sec) + used.ru_stime.tv_sec) * 1000 +
         (used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1000;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: end-watch REPORT COMMAND [ARGS...]\n");
    return 2;
  }
  FILE* report = std::fopen(argv[1], "w");
  if (!report) {
    std::perror(argv[1]);
    return 2;
  }
  // The signals are taken one at a time by sigwaitinfo, never by a handler;
  // an ignored SIGCHLD would leave no child to wait for.
  std::signal(SIGCHLD, SIG_DFL);
  sigset_t watched, before;
  sigemptyset(&watched);
  for (int sig : {SIGTERM, SIGINT, SIGUSR1, SIGCHLD}) sigaddset(&watched, sig);
  sigprocmask(SIG_BLOCK, &watched, &before);
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    return 2;
  }
  if (child == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    execvp(argv[2], argv + 2);
    std::perror(argv[2]);
    _exit(127);
  }
  std::fprintf(report, "pid %d\n", static_cast<int>(child));
  std::fflush(report);

  long long markProcessor = 0, markWall = monotonicMs();
  for (;;) {
    siginfo_t info{};
    const int sig = sigwaitinfo(&watched, &info);
    if (sig == SIGTERM || sig == SIGINT || sig == SIGUSR1) {
      const long long now = processorMs(child);
      if (now >= 0) {
        markProcessor = now;
        markWall = monotonicMs();
      }
      if (sig != SIGUSR1) kill(child, sig);
      continue;
    }
    if (sig != SIGCHLD) continue;
    int status = 0;
    rusage used{};
    const pid_t ended = wait4(child, &status, WNOHANG, &used);
    if (ended != child) continue;
    const int shellStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::fprintf(report, "end status %d processor_ms %lld wall_ms %lld\n", shellStatus,
                 rusageMs(used) - markProcessor, monotonicMs() - markWall);
    std::fclose(report);
    return shellStatus;
  }
}
