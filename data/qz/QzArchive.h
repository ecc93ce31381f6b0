// One open packed archive: its header, the un-keyed information block and
// the file it reads from. Every offset and size taken from the file is
// checked before use, so a damaged archive or entry only fails.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/qz/QzFormat.h"

namespace qz {

struct Entry {
  std::uint64_t nameOffset = 0;
  std::uint64_t attributes = 0;
  std::uint64_t created = 0;  // Windows FILETIME
  std::uint64_t accessed = 0;
  std::uint64_t written = 0;
  std::uint64_t dataOffset = 0;  // files: in the data area; directories: their record
  std::uint64_t dataSize = 0;
  std::uint64_t storedSize = kNone;  // kNone: not compressed
  bool isDirectory() const { return (attributes & kAttrDirectory) != 0; }
  bool compressed() const { return storedSize != kNone; }
};

struct DirRecord {
  std::uint64_t ownEntry = 0;
  std::uint64_t parent = kNone;
  std::uint64_t count = 0;
  std::uint64_t first = 0;
};

class Archive {
 public:
  // Reads the archive open on `fd` (taken over: closed with the archive or
  // on failure). The magic must show under `key` or the second fixed key.
  // nullptr when the file is not a readable archive.
  static std::shared_ptr<Archive> open(int fd, std::string path, const Key& key);
  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  const Header& header() const { return header_; }
  const std::string& path() const { return path_; }
  LeadRule rule() const { return rule_; }

  // Directory records by their offset in the directory table (0 = root).
  bool dirRecord(std::uint64_t offset, DirRecord& out) const;
  // The i-th entry of a directory.
  bool dirEntry(const DirRecord& dir, std::uint64_t i, Entry& out) const;
  // Mixed-case name of an entry; false when its name record is damaged.
  bool entryName(const Entry& e, std::string& out) const;
  bool matches(const Entry& e, const NameKey& key) const;

  // Walks a directory path from the root: "." stays, ".." goes up (failing
  // at the root), an empty component after a separator goes to the root.
  bool findDirectory(std::string_view path, std::uint64_t& dirOffset) const;
  // Finds a file (never a directory) by its path inside the archive.
  bool findFile(std::string_view path, Entry& out) const;

  // True when the entry's stored bytes lie inside the file and its sizes are
  // possible.
  bool dataValid(const Entry& e) const;
  // Reads up to n bytes of a stored entry from position `pos`, un-keyed.
  // Returns the count read, or -1 on a read error.
  std::int64_t readStored(const Entry& e, std::uint64_t pos, void* buf, std::size_t n) const;
  // The same in two steps, for readers that keep the bytes a while: the
  // bytes as the file holds them, then un-keyed on their way to `to`
  // (`from` holds the entry's bytes from position `pos`).
  std::int64_t readKeyed(const Entry& e, std::uint64_t pos, void* buf, std::size_t n) const;
  void unKey(const Entry& e, std::uint64_t pos, const std::uint8_t* from, std::uint8_t* to, std::size_t n) const;
  // Reads and decodes a compressed entry whole. False when damaged.
  bool loadCompressed(const Entry& e, std::vector<std::uint8_t>& out) const;
  // Any file entry whole.
  bool readWhole(const Entry& e, std::vector<std::uint8_t>& out) const;

  // Visits every entry below the root, depth first, with its path inside the
  // archive ('/' between components). Stops when `fn` returns false; false
  // when the tables are damaged (including directories that loop or share
  // a record).
  bool walk(const std::function<bool(const std::string& path, const Entry& e)>& fn) const;

 private:
  Archive() = default;
  bool entryAt(std::uint64_t tableOffset, Entry& out) const;
  // Finds `name` (one component) in a directory; directories or files only.
  bool lookup(std::uint64_t dirOffset, std::string_view name, bool wantDirectory, Entry& out) const;
  bool readAt(std::uint64_t offset, void* buf, std::size_t n) const;
  std::uint64_t keyPosition(const Entry& e, std::uint64_t pos) const;

  int fd_ = -1;
  std::string path_;
  std::uint64_t fileSize_ = 0;
  Header header_;
  LeadRule rule_ = LeadRule::ShiftJis;
  Key key_{};
  std::vector<std::uint8_t> info_;
};

}  // namespace qz
