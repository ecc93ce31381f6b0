// Where the test and benchmark programs find the repository and the build
// folder. The build writes the two paths into a small file of its own (the
// lakesong_build_paths library), so that the programs' sources compile the
// same in every clone and a compiler cache filled in one serves another.
#pragma once

#include <string>

namespace buildpaths {
extern const char* const kSourceDir;
extern const char* const kBinaryDir;
}  // namespace buildpaths

#define LAKESONG_SOURCE_DIR (std::string(::buildpaths::kSourceDir))
#define LAKESONG_BINARY_DIR (std::string(::buildpaths::kBinaryDir))
// The repository's test fixtures, and the team's shared fixtures beside the
// repository.
#define LAKESONG_FIXTURES (LAKESONG_SOURCE_DIR + "/tests/fixtures")
#define LAKESONG_SHARED_FIXTURES (LAKESONG_SOURCE_DIR + "/../shared/fixtures")
