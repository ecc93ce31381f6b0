// Small trees, temporary folders and archive files for the archive tests.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/qz/QzWriter.h"

namespace qztest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The time is fixed so that listings can be checked against a known value.
inline qz::PackNode file(const std::string& name, Bytes data) {
  qz::PackNode n;
  n.name = name;
  n.data = std::move(data);
  n.time = 1700000000;
  return n;
}
// The root of a tree is a directory with an empty name.
inline qz::PackNode dir(const std::string& name, std::vector<qz::PackNode> children) {
  qz::PackNode n;
  n.name = name;
  n.directory = true;
  n.children = std::move(children);
  n.time = 1700000000;
  return n;
}

// Text that compresses well, and bytes that do not.
inline Bytes lakeText(int lines) {
  std::string s;
  // Lines differ only in their number, so two lines give 38 bytes, 19 each.
  for (int i = 0; i < lines; ++i) s += "line " + std::to_string(i) + " of the lake\n";
  return bytesOf(s);
}
// The same size and seed give the same bytes, so a test can regenerate what it expects instead of
// keeping a copy. Bits 16 to 23 are taken because the low bits of such a generator repeat quickly.
inline Bytes noise(std::size_t n, unsigned seed) {
  Bytes b(n);
  for (auto& x : b) {
    seed = seed * 1103515245u + 12345u;
    x = static_cast<std::uint8_t>(seed >> 16);
  }
  return b;
}

// Aborts on failure, so callers can use the result unchecked.
inline Bytes build(const qz::PackNode& root, const qz::PackOptions& opt) {
  Bytes out;
  std::string error;
  if (!qz::buildArchive(root, opt, out, error)) std::abort();
  return out;
}

inline void writeBytes(const std::string& path, const Bytes& b) {
  auto parent = std::filesystem::path(path).parent_path();
  // A bare file name has no parent folder to create.
  if (!parent.empty()) std::filesystem::create_directories(parent);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (!b.empty()) std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}

// A fresh folder that is also the current directory while alive.
class TempRoot {
 public:
  TempRoot() {
    // mkdtemp writes the final name into this array, so it can't be a constant.
    char tmpl[] = "/tmp/qztest-XXXXXX";
    path_ = ::mkdtemp(tmpl);
    char buf[4096];
    old_ = ::getcwd(buf, sizeof buf);
    if (::chdir(path_.c_str()) != 0) std::abort();
  }
  ~TempRoot() {
    // The old directory is restored before the folder is removed. Objects that overlap must
    // therefore be destroyed in reverse order of creation.
    if (::chdir(old_.c_str()) != 0) std::abort();
    std::filesystem::remove_all(path_);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_, old_;
};

}  // namespace qztest
