#include "platform/Log.h"

#include <cstdio>

#include "platform/Encoding.h"

namespace platform {
namespace {
LogCapture*& activeCapture() {
  static LogCapture* c = nullptr;
  return c;
}
}  // namespace

LogCapture::LogCapture(bool quiet) : quiet_(quiet), previous_(activeCapture()) { activeCapture() = this; }
LogCapture::~LogCapture() { activeCapture() = previous_; }

bool LogCapture::contains(const std::string& frag) const {
  for (const auto& l : lines_)
    if (l.find(frag) != std::string::npos) return true;
  return false;
}

}  // namespace platform

void logLine(const std::string& cp932Line) {
  platform::LogCapture* cap = platform::activeCapture();
  if (cap) {
    cap->lines_.push_back(cp932Line);
    if (cap->quiet_) return;
  }
  std::string utf8 = platform::cp932ToUtf8(cp932Line);
  utf8.push_back('\n');
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

void flushLog() { std::fflush(stdout); }
