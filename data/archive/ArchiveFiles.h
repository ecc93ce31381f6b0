// Reading and writing the one object a data, map or save file holds, in the
// 32-bit archive layout of data/archive/Archive32.h. This header only
// declares the two templates: the stored kinds of the game's files are
// instantiated once, per record family, in the data library (their
// declarations are in data/records/GameDataFiles.h), so a file that reads or
// writes them never parses Boost. Archiving any other type takes
// Archive32.h, which defines the templates.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// The one error for a data file that cannot be read or written.
class ArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the one top-level object a file holds. On any fault `out` is left
// untouched and ArchiveError is thrown; a partly read value is never handed
// out.
template <class T>
void readArchive(std::string_view bytes, T& out);

template <class T>
std::string writeArchive(const T& value);

namespace archive32_detail {
std::string readWholeFile(const std::string& path);
void replaceFile(const std::string& path, const std::string& bytes);
}  // namespace archive32_detail

// The file forms: the error message starts with the path.
template <class T>
void readArchiveFile(const std::string& path, T& out) {
  std::string bytes = archive32_detail::readWholeFile(path);
  try {
    readArchive(bytes, out);
  } catch (const ArchiveError& e) {
    throw ArchiveError(path + ": " + e.what());
  }
}

// Writes a temporary file beside `path` and renames it over the old one, so
// a failed write never leaves a half-written file under the real name.
template <class T>
void writeArchiveFile(const std::string& path, const T& value) {
  std::string bytes;
  try {
    bytes = writeArchive(value);
  } catch (const ArchiveError& e) {
    throw ArchiveError(path + ": " + e.what());
  }
  archive32_detail::replaceFile(path, bytes);
}

// The archives of a stored kind, instantiated in one file of the data
// library (LAKESONG_ARCHIVE_INSTANCES, beside the record family's routines)
// and declared to every other file (LAKESONG_ARCHIVE_EXTERN), so that no
// other file instantiates them again.
#define LAKESONG_ARCHIVE_EXTERN(T)                                  \
  extern template void readArchive<T>(std::string_view, T&); \
  extern template std::string writeArchive<T>(const T&)
#define LAKESONG_ARCHIVE_INSTANCES(T)                        \
  template void readArchive<T>(std::string_view, T&); \
  template std::string writeArchive<T>(const T&)
