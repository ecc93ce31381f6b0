// Window, clock, frame, message loop, dialogs, loading switch, movies.
#pragma once

#include "platform/Types.h"
#include <cstdint>
#include <string>

namespace platform {

struct WindowConfig {
  std::string captionCp932;
  int width = kScreenWidth;
  int height = kScreenHeight;
  bool windowed = true;
  int iconId = 103;
};

// NotShown: the box could not be shown at all (no desktop to show it on).
enum class Answer { Yes, No, Other, NotShown };

class System {
 public:
  virtual ~System() = default;

  // false when the platform cannot start (the game then ends start-up).
  virtual bool init(const WindowConfig& cfg) = 0;
  virtual void shutdown() = 0;

  // Pumps window messages. 0 while the window lives, non-zero once it is gone
  // or the process was told to end (SIGTERM, SIGINT): no question is asked then.
  virtual int processMessages() = 0;

  virtual void setCaption(const std::string& captionCp932) = 0;
  virtual void setWindowMode(bool windowed) = 0;
  virtual bool isWindowed() const = 0;
  virtual void showCursor(bool shown) = 0;

  // The close box only raises a request; the loop asks and answers it.
  virtual bool closeRequested() const = 0;
  virtual void resetCloseRequest() = 0;
  virtual Answer askYesNo(const std::string& textCp932, const std::string& captionCp932) = 0;

  // Millisecond counter. Headless runs advance a fake clock per frame.
  virtual std::int64_t millis() = 0;
  // Waits for the next 1/60 s tick (our replacement of the vertical-blank
  // wait); the frame presented before it is shown at the tick.
  virtual void waitFrame() = 0;

  virtual void setBackgroundColor(int r, int g, int b) = 0;
  virtual void clearScreen() = 0;
  // The frame is drawn: a window shows it at the next waitFrame's tick.
  virtual void present() = 0;

  // Asynchronous loading: while on, loads may report "still loading" until
  // done. Loading may be synchronous and report done at once.
  virtual void setAsyncLoad(bool on) = 0;
  virtual bool asyncLoad() const = 0;
  // Number of loads still pending; 0 when everything has arrived.
  virtual int pendingLoads() = 0;
  // 0 done, 1 still loading, -1 failed or unknown handle.
  virtual int loadStatus(Handle h) = 0;

  // Blocking playback of an Ogg Theora movie centred at an integer scale.
  // The close box only raises the request meanwhile. Returns false when the
  // movie cannot be played.
  virtual bool playMovie(const std::string& path, int scale, int playType) = 0;
};

// The installed implementation (see Services.h).
System& system();

// The process was told to end (SIGTERM, SIGINT): the signal, 0 when none.
// The implementation's signal handler raises it (raiseEndRequest is
// async-signal-safe); anything may read it at any time, also where the loop
// cannot look: a script's instruction hook stops the running script at
// once, so that the loop gets to answer.
int endRequest();
void raiseEndRequest(int sig);
void clearEndRequest();

}  // namespace platform
