#include "platform/Log.h"

#include <cstdio>

#include "platform/Encoding.h"

namespace platform {
namespace {
LogCapture*& activeCapture() {
  static LogCapture* c = nullptr;
  return c;
}
// Read by every trace call, set once by the program before the game
// starts: a plain flag on the main thread.
bool verboseLog = false;
LogRouter logRouter = nullptr;
// Whether the router is at work on this thread: what it writes is written.
thread_local bool routing = false;
}  // namespace

void setLogRouter(LogRouter router) { logRouter = router; }

void setVerbose(bool on) { verboseLog = on; }
bool isVerbose() { return verboseLog; }

LogCapture::LogCapture(bool quiet) : quiet_(quiet), previous_(activeCapture()) { activeCapture() = this; }
LogCapture::~LogCapture() { activeCapture() = previous_; }

bool LogCapture::contains(const std::string& frag) const {
  for (const auto& l : lines_)
    if (l.find(frag) != std::string::npos) return true;
  return false;
}

}  // namespace platform

std::string cutCp932(const std::string& text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t step =
        platform::isCp932LeadByte(static_cast<unsigned char>(text[end])) && end + 1 < text.size() ? 2 : 1;
    if (end + step > bytes) break;
    end += step;
  }
  return text.substr(0, end);
}

void logLine(const std::string& cp932Line) {
  if (platform::logRouter && !platform::routing) {
    platform::routing = true;
    bool taken = false;
    try {
      taken = platform::logRouter(cp932Line);
    } catch (...) {
      platform::routing = false;
      throw;
    }
    platform::routing = false;
    if (taken) return;
  }
  writeLogLine(cp932Line);
}

void writeLogLine(const std::string& cp932Line) {
  if (cp932Line.size() > kMostLogLineBytes) {
    writeLogLine(cutCp932(cp932Line, kMostLogLineBytes));
    return;
  }
  platform::LogCapture* cap = platform::activeCapture();
  if (cap) {
    cap->lines_.push_back(cp932Line);
    if (cap->quiet_) return;
  }
  std::string utf8 = platform::cp932ToUtf8(cp932Line);
  utf8.push_back('\n');
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

void logTrace(const std::string& cp932Line) {
  // A trace is no complaint, whoever writes it.
  if (platform::isVerbose()) writeLogLine(cp932Line);
}

void flushLog() { std::fflush(stdout); }
