// The one diagnostic-line function: a CP932 line goes out as UTF-8 on
// standard output. A failing script writes lines every step, so the output
// is flushed once a frame (the platform's frame wait calls flushLog) and at
// exit rather than line by line. Tests can capture the lines.
//
// Lines tell of real problems (a missing file, a failing script, a refused
// save). What only a developer follows (the companion's path search, map
// loading, an enemy's hit points) is a trace: written only in a verbose run
// (`lakesong --verbose`), off by default.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The longest line written: a longer one (a script's error that quotes a
// string it built, a name it passed) is cut to its first characters that
// fit, so that no script can flood the console one line at a time.
inline constexpr std::size_t kMostLogLineBytes = 4096;
// The first characters of the CP932 text that fit in `bytes` (a two-byte
// character is never split).
std::string cutCp932(const std::string& text, std::size_t bytes);

// Writes one line (no newline in `cp932Line` needed), cut at
// kMostLogLineBytes.
void logLine(const std::string& cp932Line);
// Writes one line as it is, past the router below: for what routes lines
// (its own lines would come back to it) and what must be written whatever
// runs (a script's own print).
void writeLogLine(const std::string& cp932Line);
// Writes one developer trace line: the same as logLine in a verbose run,
// nothing otherwise.
void logTrace(const std::string& cp932Line);
// Sends the lines written so far on their way.
void flushLog();

namespace platform {

// Where logLine sends a line before it is written: the script host routes
// what a host function writes about a script's call through its one report
// (core/ScriptReport.h), said once with the script's place. The router
// answers true when it took the line, which it writes with writeLogLine.
// One router for the program (null: none); lines are written on the game's
// thread.
using LogRouter = bool (*)(const std::string& cp932Line);
void setLogRouter(LogRouter router);

// Whether developer traces are written (off at start).
void setVerbose(bool on);
bool isVerbose();

// Traces on while alive (tests that read a trace), as they were after.
class VerboseLog {
 public:
  VerboseLog() : was_(isVerbose()) { setVerbose(true); }
  ~VerboseLog() { setVerbose(was_); }
  VerboseLog(const VerboseLog&) = delete;
  VerboseLog& operator=(const VerboseLog&) = delete;

 private:
  bool was_;
};

// Captures every logged line (as CP932) while alive; lines still go to
// standard output unless `quiet`.
class LogCapture {
 public:
  explicit LogCapture(bool quiet = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(const std::string& cp932Fragment) const;
  void clear() { lines_.clear(); }

 private:
  friend void ::writeLogLine(const std::string&);
  std::vector<std::string> lines_;
  bool quiet_;
  LogCapture* previous_;
};

}  // namespace platform
