#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/Fonts.h"
#include "platform/Input.h"
#include "platform/Services.h"
#include "platform/System.h"
#include "platform/sdl/SdlEndSignals.h"
#include "platform/sdl/SdlServices.h"

using namespace platform;

namespace {

// SIGTERM and SIGINT end the game at once: processMessages reports the end,
// and no close request is raised for the loop to ask about. The handlers
// are the process's own again after shutdown (whatever they were: other tests
// in this program may have started SDL with its own handlers).
TEST(SdlServices, EndSignalsEndTheGameWithoutACloseRequest) {
  for (int sig : {SIGTERM, SIGINT}) {
    struct sigaction before {};
    sigaction(sig, nullptr, &before);
    Services s = sdl::makeSdlServices(sdl::SdlOptions{true, Answer::No});
    ASSERT_TRUE(s.system->init(WindowConfig{}));
    ASSERT_EQ(s.system->processMessages(), 0);
    EXPECT_EQ(platform::endRequest(), 0);
    std::raise(sig);
    // Seen at once by whatever looks (a running script's hook), before the
    // loop answers.
    EXPECT_EQ(platform::endRequest(), sig);
    EXPECT_NE(s.system->processMessages(), 0) << sig;
    EXPECT_FALSE(s.system->closeRequested()) << sig;
    s.system->shutdown();
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    EXPECT_EQ(now.sa_handler, before.sa_handler) << sig;
  }
}

// Sleeps a whole `ms` of the monotonic clock, whatever wakes it.
void nap(long ms) {
  timespec until{};
  clock_gettime(CLOCK_MONOTONIC, &until);
  until.tv_nsec += ms * 1'000'000L;
  until.tv_sec += until.tv_nsec / 1'000'000'000L;
  until.tv_nsec %= 1'000'000'000L;
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

// The process is gone soon after one signal, with status 0, whatever holds
// it: a loop that cannot answer (a hung script), or an end that takes long
// once the loop has answered, is cut at the bound. A second signal ends it
// at once the default way. A program that holds the handlers from its
// start keeps a signal that came before the system started: the first pump
// answers it. Each case runs in a child process, which says through a pipe
// when it sends itself the first signal, then naps, saying each nap it has
// slept through: only the bound ends it with status 0, and how many naps it
// finished says how soon, in the child's own clock (a busy machine can only
// make its naps longer, never more of them fit before the bound).
TEST(SdlServices, EndSignalsEndTheProcessWithinTheBound) {
  enum class Case { Twice, Unanswered, AnsweredThenStuck, BeforeTheSystem };
  struct Row {
    Case what;
    int sig;
    bool killed;
  };
  const Row rows[] = {
      {Case::Twice, SIGTERM, true},
      {Case::Twice, SIGINT, true},
      {Case::Unanswered, SIGTERM, false},
      {Case::AnsweredThenStuck, SIGINT, false},
      {Case::BeforeTheSystem, SIGTERM, false},
  };
  constexpr long kNapMs = 20;
  // Stuck far past the bound, however busy the machine: only the signal may
  // end the child (its own end is a status the rows do not expect).
  constexpr int kStuckNaps = 30'000 / kNapMs;
  for (const Row& row : rows) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeEnds[0]);
      const char sent = 1;
      if (row.what == Case::BeforeTheSystem) {
        static sdl::EndSignals program;
        if (write(pipeEnds[1], &sent, 1) != 1) _exit(4);
        std::raise(row.sig);
      }
      Services s = sdl::makeSdlServices(sdl::SdlOptions{true, Answer::No});
      if (!s.system->init(WindowConfig{})) _exit(2);
      if (row.what == Case::BeforeTheSystem) {
        if (s.system->processMessages() == 0) _exit(3);
      } else {
        if (write(pipeEnds[1], &sent, 1) != 1) _exit(4);
        std::raise(row.sig);
        if (row.what == Case::Twice) std::raise(row.sig);
        if (row.what == Case::AnsweredThenStuck && s.system->processMessages() == 0) _exit(3);
      }
      const char slept = 2;
      for (int i = 0; i < kStuckNaps; ++i) {
        nap(kNapMs);
        if (write(pipeEnds[1], &slept, 1) != 1) _exit(4);
      }
      _exit(5);
    }
    close(pipeEnds[1]);
    char sent = 0;
    ASSERT_EQ(read(pipeEnds[0], &sent, 1), 1);
    // The naps it finished, until it ends (and its end of the pipe with it).
    long naps = 0;
    char said[64];
    for (ssize_t n; (n = read(pipeEnds[0], said, sizeof said)) != 0;) {
      if (n > 0) naps += n;
      if (n < 0 && errno != EINTR) break;
    }
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const int which = static_cast<int>(row.what);
    if (row.killed) {
      ASSERT_TRUE(WIFSIGNALED(status)) << which << " status " << status;
      EXPECT_EQ(WTERMSIG(status), row.sig);
    } else {
      ASSERT_TRUE(WIFEXITED(status)) << which << " status " << status;
      EXPECT_EQ(WEXITSTATUS(status), 0) << which;
    }
    // Within the bound of the signal: about as many naps as fit in it (the
    // bound's alarm may go to another of the child's threads, which a busy
    // machine can keep waiting a few naps), never the stuck child's.
    EXPECT_LE(naps, 2 * sdl::kEndBoundMs / kNapMs) << which;
  }
}

// The factory wires the pieces: events reach the input piece, load status
// asks the graphics, and textures go before the renderer at shutdown.
TEST(SdlServices, PiecesAreWiredTogether) {
  Services s = sdl::makeSdlServices(sdl::SdlOptions{true, Answer::No});
  ASSERT_TRUE(s.system && s.graphics && s.fonts && s.audio && s.input);
  ASSERT_TRUE(s.system->init(WindowConfig{}));
  EXPECT_EQ(s.system->askYesNo("a", "b"), Answer::No);

  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = SDL_SCANCODE_Z;
  SDL_PushEvent(&e);
  ASSERT_EQ(s.system->processMessages(), 0);
  std::uint8_t keys[kKeyCount] = {};
  s.input->keyState(keys);
  EXPECT_NE(keys[44], 0);

  s.graphics->drawBox(0, 0, 64, 64, color(200, 0, 0), true);
  Handle shot = s.graphics->captureScreen();
  ASSERT_NE(shot, kNone);
  EXPECT_EQ(s.system->loadStatus(shot), 0);
  s.graphics->deletePicture(shot);
  EXPECT_EQ(s.system->loadStatus(shot), -1);

  // A sound has arrived too (a map change waits for sounds as for pictures),
  // and its handle never names a picture.
  auto wav = std::filesystem::temp_directory_path() / ("lakesong_services_" + std::to_string(::getpid()) + ".wav");
  {
    const unsigned char header[] = {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                    16,  0,   0,   0,   1,  0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0,
                                    2,   0,   16,  0,   'd', 'a', 't', 'a', 4, 0, 0, 0, 0, 0, 0, 0};
    std::ofstream(wav, std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof header);
  }
  Handle pic = s.graphics->captureScreen();
  Handle snd = s.audio->loadSound(wav.string(), 3);
  std::filesystem::remove(wav);
  ASSERT_NE(snd, kNone);
  EXPECT_EQ(s.system->loadStatus(snd), 0);
  int w = 0, h = 0;
  EXPECT_FALSE(s.graphics->pictureSize(snd, w, h));
  s.audio->deleteSound(snd);
  EXPECT_EQ(s.system->loadStatus(snd), -1);
  EXPECT_EQ(s.system->loadStatus(pic), 0);
  s.graphics->deletePicture(pic);

  Handle font = s.fonts->createFont("VL Gothic", 16, -1, kFontAntialiasingEdge);
  ASSERT_NE(font, kNone);
  s.fonts->drawString(0, 0, "テスト", color(255, 255, 255), font, color(0, 0, 0));
  Handle kept = s.graphics->captureScreen();
  ASSERT_NE(kept, kNone);
  s.system->shutdown();
  EXPECT_NE(s.system->processMessages(), 0);
  // After shutdown the pieces still answer, drawing nothing.
  s.graphics->draw(0, 0, kept, true);
  s.fonts->drawString(0, 0, "a", color(255, 255, 255), font);
}

}  // namespace
