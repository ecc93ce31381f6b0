// Writing packed archives (used by qzpack and by tests; the game only
// reads them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/qz/QzFormat.h"

namespace qz {

struct PackNode {
  std::string name;  // bytes as stored (CP932 for the game's files)
  bool directory = false;
  std::vector<std::uint8_t> data;
  std::vector<PackNode> children;
  std::int64_t time = 0;  // last write, seconds since 1970 UTC
};

struct PackOptions {
  int version = 6;
  Key key = makeKey(nullptr);
  bool store = false;  // never compress
  std::uint32_t codePage = 932;
};

// Builds the whole archive for the tree below `root` (a directory; its own
// name is not stored). False with `error` set when the tree cannot be held by
// the version (sizes past 32 bits, a name with '\\' or '/').
bool buildArchive(const PackNode& root, const PackOptions& opt, std::vector<std::uint8_t>& out,
                  std::string& error);

// Reads a folder of the file system into a tree.
bool readTree(const std::string& dir, PackNode& root, std::string& error);

inline std::uint64_t unixToFileTime(std::int64_t t) {
  return static_cast<std::uint64_t>(t + 11644473600LL) * 10000000ULL;
}

}  // namespace qz
