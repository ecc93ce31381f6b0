#include "core/CommandLine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "LakesongVersion.h"

namespace cli {

std::string versionLine(const std::string& program) { return program + " " + kLakesongVersion; }

StandardOption standardOption(const std::vector<std::string>& args, std::string& why) {
  for (const std::string& a : args) {
    if (a != "--help" && a != "--version") continue;
    if (args.size() == 1) return a == "--help" ? StandardOption::Help : StandardOption::Version;
    for (const std::string& other : args) {
      if (other != a && other.starts_with("-")) {
        why = "unknown option " + other + " beside " + a;
        return StandardOption::None;
      }
    }
    why = a + " takes no other argument";
    return StandardOption::None;
  }
  return StandardOption::None;
}

int finishOutput(const std::string& program, int status) {
  errno = 0;
  std::cout.flush();
  bool failed = !std::cout;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) failed = true;
  if (!failed) return status;
  const int error = errno;
  std::cerr << program << ": cannot write to standard output" << (error ? std::string(": ") + std::strerror(error) : "")
            << std::endl;
  return 1;
}

}  // namespace cli
