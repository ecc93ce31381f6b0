// Replacing a file whole: the bytes go to a new temporary file beside it,
// which is flushed and renamed over the old one, so a failed write (a full
// disk, a size limit) leaves the old file as it was. The temporary file is
// always created new, under a unique name, and never through a link planted
// where it is made.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Writes the bytes into an open file; answers how many were written.
using FileWriter = std::function<std::size_t(const void* data, std::size_t size, std::FILE* file)>;

struct ReplaceOptions {
  FileWriter writer;    // empty: fwrite
  bool durable = true;  // fsync before the rename
};

// Replaces `name` in the open folder `dirFd` (AT_FDCWD: the working folder).
// Answers the reason of a failure, empty on success; on failure no
// temporary file is left behind.
std::string replaceFileAt(int dirFd, const std::string& name, std::string_view bytes,
                          const ReplaceOptions& options = {});

// The same for a path; the reason starts with the file it concerns.
std::string replaceFile(const std::string& path, std::string_view bytes, const ReplaceOptions& options = {});

// Creates a new empty file `prefix` + a unique suffix in `dirFd`, exclusive
// and not through a link; answers its descriptor (or -1, errno set) and its
// name.
int createUniqueFile(int dirFd, const std::string& prefix, std::string& name);

}  // namespace platform
