// Archive-aware file opening: once archive use is on, every path opened
// through platform::openAsset is first looked up in "<folder>.<ext>" for
// each ancestor folder of the path. A path inside an archive is served from
// it (un-keyed, decompressed) and never from the plain file system; any
// other path is opened as a plain file.
//
// Start-up:
//   qz::setUseArchive(true);
//   qz::setArchiveExtension("qz");
//   qz::setArchiveKeyString(settings::QZ_KEY_STRING);
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/AssetFile.h"

namespace qz {

inline constexpr int kMaxOpenFiles = 32768;
inline constexpr int kMaxArchives = 4096;

// Installs the archive opener into the platform layer (on) or removes it.
void setUseArchive(bool on);
bool useArchive();
// Stored when non-empty and shorter than 64 characters; otherwise cleared,
// and "DXA" applies.
void setArchiveExtension(const std::string& ext);
std::string archiveExtension();
// nullptr or "" clears the key; otherwise the first 12 characters are kept.
void setArchiveKeyString(const char* keyString);

// What the installed opener does: the stream, or platform::refusedAsset()
// when the path cannot be opened (inside an archive a plain file never
// stands in; outside, the plain file was tried already).
std::unique_ptr<platform::AssetStream> openArchived(const std::string& path);

// One directory listing (find first / next / close in one call).
struct FindResult {
  std::string name;  // as written, mixed case
  bool directory = false;
  std::uint64_t size = 0;
  std::int64_t created = 0;  // seconds since 1970-01-01 UTC
  std::int64_t written = 0;
};
// `pattern` is a directory followed by a name pattern with '?' and '*'. The
// listing comes from the archive when the directory lies in one. False
// when the directory does not exist.
bool findFiles(const std::string& pattern, std::vector<FindResult>& out);

// Closes every archive no open file uses and forgets the lookup cache (the
// shutdown of the file layer; tests use it between cases).
void releaseUnusedArchives();

}  // namespace qz
