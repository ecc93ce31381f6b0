// What every program of the project shares on its command line: the
// --version line, the lone --help or --version of a tool, and the check
// that what a program wrote on standard output reached it.
#pragma once

#include <string>
#include <vector>

namespace cli {

// "PROGRAM VERSION".
std::string versionLine(const std::string& program);

// A tool's --help or --version, each of which is given alone.
enum class StandardOption { None, Help, Version };
// Reads `args` (without the program's name): --help or --version as the
// only argument answers Help or Version; either of them beside other
// arguments is a mistake, told in `why`; anything else is None and left to
// the tool.
StandardOption standardOption(const std::vector<std::string>& args, std::string& why);

// Flushes standard output (the C++ stream and C's). When what was written
// did not reach it (a full disk, /dev/full), writes one line on standard
// error and answers 1; otherwise `status`. A program calls it before it
// ends whenever it wrote something there.
int finishOutput(const std::string& program, int status);

}  // namespace cli
