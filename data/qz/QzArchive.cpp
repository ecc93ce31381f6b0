/*
 * Opens a keyed archive file and finds, lists and reads the entries in it. Archive::open settles
 * the key and version, checks the header's offsets and keeps the whole un-keyed info block in
 * memory. Lookups and the tree walk then work on that block alone, with each offset checked
 * against its size before use. File contents are fetched from the descriptor with pread and
 * un-keyed by their position. An entry must pass dataValid before readStored or readKeyed is used
 * on it, while readWhole and loadCompressed make that check themselves.
 */
#include "data/qz/QzArchive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

namespace qz {
namespace {

// a + b, or false when it overflows or passes `limit`.
bool fits(std::uint64_t a, std::uint64_t b, std::uint64_t limit) {
  // The sum is tested for wrapping before it is compared, so a huge offset cannot come out small
  // and pass. With a limit of 15, 10 + 5 fits and 10 + 6 does not.
  std::uint64_t end;
  if (__builtin_add_overflow(a, b, &end)) return false;
  return end <= limit;
}

// The largest output a coded stream of n bytes can give: a 4-byte match
// token yields at most kMaxMatch bytes.
std::uint64_t maxDecodedSize(std::uint64_t coded) {
  // The factor is kMaxMatch / 4 rounded up, so the bound never falls below what the tokens can
  // give. On overflow the result is kNone instead of a wrapped, too small number.
  std::uint64_t m;
  if (__builtin_mul_overflow(coded, std::uint64_t{(kMaxMatch + 3) / 4}, &m)) return kNone;
  return m;
}

}  // namespace

Archive::~Archive() {
  if (fd_ >= 0) ::close(fd_);
}

// Reads all n bytes or fails: short reads are continued, and reaching the end of the file counts
// as failure. readKeyed differs by returning a short count there.
bool Archive::readAt(std::uint64_t offset, void* buf, std::size_t n) const {
  auto* p = static_cast<std::uint8_t*>(buf);
  while (n > 0) {
    ssize_t got = ::pread(fd_, p, n, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    n -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
  return true;
}

// Takes ownership of fd: the caller must not close it, even when nullptr comes back.
std::shared_ptr<Archive> Archive::open(int fd, std::string path, const Key& key) {
  std::shared_ptr<Archive> a(new Archive);
  a->fd_ = fd;  // closed by the destructor whatever happens below
  a->path_ = std::move(path);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  a->fileSize_ = static_cast<std::uint64_t>(st.st_size);

  // Has to be at least as large as headerSize() of any version accepted below.
  std::uint8_t head[48];
  if (a->fileSize_ < 4 || !a->readAt(0, head, 4)) return nullptr;
  a->key_ = key;
  // The key is tried on a copy, so head still holds the stored bytes when the second key gets its
  // turn.
  std::uint8_t probe[4];
  std::memcpy(probe, head, 4);
  applyKey(probe, 4, a->key_, 0);
  if (getLE(probe, 2) != kMagic) {
    a->key_ = secondKey();
    std::memcpy(probe, head, 4);
    applyKey(probe, 4, a->key_, 0);
    if (getLE(probe, 2) != kMagic) return nullptr;
  }
  int version = static_cast<int>(getLE(probe + 2, 2));
  if (version < 1 || version > kMaxVersion) return nullptr;
  std::size_t hs = headerSize(version);
  if (a->fileSize_ < hs || !a->readAt(4, head + 4, hs - 4)) return nullptr;
  std::memcpy(head, probe, 4);
  // The key stream depends on position, so the rest of the header continues at 4, where the probe
  // stopped.
  applyKey(head + 4, hs - 4, a->key_, 4);
  a->header_ = parseHeader(head, version);
  a->rule_ = a->header_.rule();

  const Header& h = a->header_;
  const std::size_t dirSize = dirRecordSize(version);
  // These checks come before the resize, so the info block is never allocated larger than the
  // file. They also ensure that the root directory record lies inside it.
  if (!fits(h.infoOffset, h.infoSize, a->fileSize_) || h.dataOffset > a->fileSize_ ||
      h.fileTableOffset > h.infoSize || !fits(h.dirTableOffset, dirSize, h.infoSize))
    return nullptr;
  a->info_.resize(static_cast<std::size_t>(h.infoSize));
  if (!a->info_.empty() && !a->readAt(h.infoOffset, a->info_.data(), a->info_.size())) return nullptr;
  // Up to version 4 the key position is the offset in the file, later it counts from the start of
  // the block. With infoOffset 1000, the first byte is keyed at 1000 in version 4 and at 0 in
  // version 5.
  applyKey(a->info_.data(), a->info_.size(), a->key_, version <= 4 ? h.infoOffset : 0);
  return a;
}

// The offset is relative to the directory table. A record is four fields, so 32 bytes in version 6
// and 16 otherwise.
bool Archive::dirRecord(std::uint64_t offset, DirRecord& out) const {
  const std::size_t w = header_.version == 6 ? 8 : 4;
  std::uint64_t at;
  if (__builtin_add_overflow(header_.dirTableOffset, offset, &at) || !fits(at, 4 * w, info_.size()))
    return false;
  const std::uint8_t* p = info_.data() + at;
  out.ownEntry = getLE(p, w);
  out.parent = getLE(p + w, w);
  // The 4-byte form of "no parent" is widened to kNone, so findDirectory has one value to test.
  if (w == 4 && out.parent == 0xFFFFFFFFu) out.parent = kNone;
  out.count = getLE(p + 2 * w, w);
  out.first = getLE(p + 3 * w, w);
  return true;
}

// entrySize() must cover the fields read here: 40 bytes in version 1, 64 in version 6 and 44 in
// the others.
bool Archive::entryAt(std::uint64_t tableOffset, Entry& out) const {
  const int v = header_.version;
  std::uint64_t at;
  if (__builtin_add_overflow(header_.fileTableOffset, tableOffset, &at) ||
      !fits(at, entrySize(v), info_.size()))
    return false;
  const std::uint8_t* p = info_.data() + at;
  const std::size_t w = v == 6 ? 8 : 4;
  out.nameOffset = getLE(p, w);
  out.attributes = getLE(p + w, w);
  out.created = getLE(p + 2 * w, 8);
  out.accessed = getLE(p + 2 * w + 8, 8);
  out.written = getLE(p + 2 * w + 16, 8);
  const std::uint8_t* q = p + 2 * w + 24;
  out.dataOffset = getLE(q, w);
  out.dataSize = getLE(q + w, w);
  out.storedSize = kNone;
  // Version 1 entries have no stored size field, so theirs stays kNone.
  if (v >= 2) {
    std::uint64_t stored = getLE(q + 2 * w, w);
    if (!(w == 4 && stored == 0xFFFFFFFFu)) out.storedSize = stored;
  }
  return true;
}

// dir.first is a byte offset into the file table, not an index. With first 88 and 44-byte entries,
// entry 2 is at 88 + 2 * 44 = 176.
bool Archive::dirEntry(const DirRecord& dir, std::uint64_t i, Entry& out) const {
  std::uint64_t rel, off;
  if (i >= dir.count || __builtin_mul_overflow(i, std::uint64_t{entrySize(header_.version)}, &rel) ||
      __builtin_add_overflow(dir.first, rel, &off))
    return false;
  return entryAt(off, out);
}

bool Archive::entryName(const Entry& e, std::string& out) const {
  if (!fits(e.nameOffset, 4, info_.size())) return false;
  std::uint64_t units = getLE(info_.data() + e.nameOffset, 2);
  // A name record is a 2-byte unit count, a 2-byte sum, units * 4 bytes of padded name and then
  // this NUL-terminated string. At nameOffset 100 with 3 units it starts at 100 + 4 + 12 = 116.
  std::uint64_t mixed = e.nameOffset + 4 + units * 4;
  if (mixed >= info_.size()) return false;
  const auto* begin = reinterpret_cast<const char*>(info_.data() + mixed);
  const void* nul = std::memchr(begin, 0, info_.size() - mixed);
  if (!nul) return false;
  out.assign(begin, static_cast<const char*>(nul));
  return true;
}

bool Archive::matches(const Entry& e, const NameKey& key) const {
  // The bound uses the key's padded length, which is also the length memcmp reads, so the
  // comparison stays inside the block whatever count the record claims.
  if (!fits(e.nameOffset, 4 + key.padded.size(), info_.size())) return false;
  const std::uint8_t* p = info_.data() + e.nameOffset;
  return getLE(p, 2) == key.units && getLE(p + 2, 2) == key.sum &&
         std::memcmp(p + 4, key.padded.data(), key.padded.size()) == 0;
}

bool Archive::lookup(std::uint64_t dirOffset, std::string_view name, bool wantDirectory, Entry& out) const {
  DirRecord dir;
  if (!dirRecord(dirOffset, dir)) return false;
  NameKey key;
  hashName(name, rule_, key);
  // dir.count comes from the file unchecked; the failing dirEntry below is what ends an overlong
  // run.
  for (std::uint64_t i = 0; i < dir.count; ++i) {
    Entry e;
    if (!dirEntry(dir, i, e)) return false;  // the rest of the run lies outside the table too
    if (e.isDirectory() == wantDirectory && matches(e, key)) {
      out = e;
      return true;
    }
  }
  return false;
}

bool Archive::findDirectory(std::string_view path, std::uint64_t& dirOffset) const {
  std::vector<std::string> parts = splitPath(path, rule_);
  std::uint64_t cur = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    // An empty component goes back to the root, wherever in the path it stands.
    if (p.empty()) {
      if (i > 0 || parts.size() > 1) cur = 0;  // "" alone is the root as well
      continue;
    }
    if (p == ".") continue;
    if (p == "..") {
      DirRecord d;
      if (!dirRecord(cur, d) || d.parent == kNone) return false;
      cur = d.parent;
      continue;
    }
    Entry e;
    if (!lookup(cur, p, true, e)) return false;
    // For a directory entry, dataOffset is the offset of its record in the directory table, not a
    // place in the file data.
    cur = e.dataOffset;
  }
  dirOffset = cur;
  return true;
}

bool Archive::findFile(std::string_view path, Entry& out) const {
  std::vector<std::string> parts = splitPath(path, rule_);
  std::uint64_t dir = 0;
  if (parts.size() > 1) {
    // Everything before the last component names the directory.
    std::size_t cut = path.size() - parts.back().size() - 1;
    // For "maps/a.txt" the cut is 10 - 5 - 1 = 4, leaving "maps". This relies on splitPath keeping
    // the last component's byte length and on a one-byte separator.
    if (!findDirectory(path.substr(0, cut), dir)) return false;
  }
  if (parts.back().empty()) return false;
  return lookup(dir, parts.back(), false, out);
}

bool Archive::dataValid(const Entry& e) const {
  if (e.isDirectory()) return false;
  std::uint64_t start;
  if (__builtin_add_overflow(header_.dataOffset, e.dataOffset, &start)) return false;
  if (!e.compressed()) return fits(start, e.dataSize, fileSize_);
  if (e.storedSize < kCompressedHeaderSize || !fits(start, e.storedSize, fileSize_)) return false;
  // loadCompressed allocates dataSize bytes, so a size the coded bytes could not produce is
  // refused first.
  return e.dataSize <= maxDecodedSize(e.storedSize - kCompressedHeaderSize);
}

// With a data area at 1000, an entry at 200 and pos 10, version 4 gives 1210. Later versions
// ignore the location: an entry of 5000 bytes gives 5010.
std::uint64_t Archive::keyPosition(const Entry& e, std::uint64_t pos) const {
  if (header_.version <= 4) return header_.dataOffset + e.dataOffset + pos;
  return e.dataSize + pos;
}

// A long read goes a piece at a time, each piece un-keyed right after the
// read has brought it in, while it is still in the core's own cache: one
// read of the whole and a keying pass after it would bring a buffer bigger
// than that cache in from memory a second time.
std::int64_t Archive::readStored(const Entry& e, std::uint64_t pos, void* buf, std::size_t n) const {
  constexpr std::size_t kPiece = std::size_t{256} << 10;
  auto* p = static_cast<std::uint8_t*>(buf);
  std::size_t done = 0;
  while (done < n) {
    // A 600 KiB read goes as 256, 256 and 88 KiB.
    const std::size_t want = std::min(kPiece, n - done);
    const std::int64_t got = readKeyed(e, pos + done, p + done, want);
    if (got < 0) return -1;
    unKey(e, pos + done, p + done, p + done, static_cast<std::size_t>(got));
    done += static_cast<std::size_t>(got);
    // A short piece means the end of the entry or of the file, so the bytes gathered so far are
    // returned as the count.
    if (static_cast<std::size_t>(got) < want) break;
  }
  return static_cast<std::int64_t>(done);
}

// pos is the place of the first byte within the entry. readStored passes the same buffer as from
// and to, so applyKey must work in place.
void Archive::unKey(const Entry& e, std::uint64_t pos, const std::uint8_t* from, std::uint8_t* to,
                    std::size_t n) const {
  applyKey(from, to, n, key_, keyPosition(e, pos));
}

std::int64_t Archive::readKeyed(const Entry& e, std::uint64_t pos, void* buf, std::size_t n) const {
  if (pos >= e.dataSize) return 0;
  if (n > e.dataSize - pos) n = static_cast<std::size_t>(e.dataSize - pos);
  const std::uint64_t at = header_.dataOffset + e.dataOffset + pos;  // checked by dataValid
  auto* p = static_cast<std::uint8_t*>(buf);
  std::size_t done = 0;
  while (done < n) {
    ssize_t got = ::pread(fd_, p + done, n - done, static_cast<off_t>(at + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;  // the file shrank under us
    done += static_cast<std::size_t>(got);
  }
  return static_cast<std::int64_t>(done);
}

bool Archive::loadCompressed(const Entry& e, std::vector<std::uint8_t>& out) const {
  if (!e.compressed() || !dataValid(e)) return false;
  std::vector<std::uint8_t> stored(static_cast<std::size_t>(e.storedSize));
  if (!readAt(header_.dataOffset + e.dataOffset, stored.data(), stored.size())) return false;
  // The whole stored block is un-keyed as one run from position 0, its compression header
  // included, before decompress sees it.
  applyKey(stored.data(), stored.size(), key_, keyPosition(e, 0));
  out.resize(static_cast<std::size_t>(e.dataSize));
  if (!decompress(stored.data(), stored.size(), out.data(), out.size())) {
    out.clear();
    return false;
  }
  return true;
}

bool Archive::readWhole(const Entry& e, std::vector<std::uint8_t>& out) const {
  if (!dataValid(e)) return false;
  if (e.compressed()) return loadCompressed(e, out);
  out.resize(static_cast<std::size_t>(e.dataSize));
  // A short count is a failure here, and out may then hold only part of the entry.
  return readStored(e, 0, out.data(), out.size()) == static_cast<std::int64_t>(out.size());
}

namespace {

// Deeper trees are taken for damage rather than risk the stack.
constexpr int kMaxDepth = 256;

// Visits a directory's entry before its contents. False means damage or too deep a tree; a stop
// asked for by fn sets stopped and still returns true.
bool walkDir(const Archive& a, std::uint64_t dirOffset, const std::string& prefix, int depth,
             std::set<std::uint64_t>& seen, const std::function<bool(const std::string&, const Entry&)>& fn,
             bool& stopped) {
  // Each directory record once: a damaged archive whose directories loop or
  // share records would otherwise never end.
  if (!seen.insert(dirOffset).second || depth > kMaxDepth) return false;
  DirRecord dir;
  if (!a.dirRecord(dirOffset, dir)) return false;
  for (std::uint64_t i = 0; i < dir.count && !stopped; ++i) {
    Entry e;
    std::string name;
    if (!a.dirEntry(dir, i, e) || !a.entryName(e, name)) return false;
    std::string path = prefix.empty() ? name : prefix + "/" + name;
    if (!fn(path, e)) {
      stopped = true;
      break;
    }
    if (e.isDirectory() && !walkDir(a, e.dataOffset, path, depth + 1, seen, fn, stopped)) return false;
  }
  return true;
}

}  // namespace

bool Archive::walk(const std::function<bool(const std::string& path, const Entry& e)>& fn) const {
  std::set<std::uint64_t> seen;
  bool stopped = false;
  // The root record is at offset 0, and its empty prefix gives paths without a leading slash.
  return walkDir(*this, 0, "", 0, seen, fn, stopped);
}

}  // namespace qz
