/*
 * Serves game file paths that may point into a packed archive standing in for a folder, and falls
 * back to plain files when no archive covers the path. An open goes from openArchived through
 * findArchiveFor, which splits the path, looks for an archive beside each folder and returns a
 * counted slot; the stream built on that slot gives the reference back when it is destroyed.
 * findFiles takes the same route for listings. The slots, caches and counts sit in one State, and
 * the helpers that receive it expect its lock to be held already.
 */
#include "data/qz/QzReader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>
#include <set>
#include <unordered_map>
#include <utility>

#include "data/qz/QzArchive.h"
#include "data/qz/QzMessages.h"
#include "platform/Log.h"

namespace qz {
namespace {

// A slot with a null archive is free. With refs at 0 the archive stays open, so the next file from
// it needs no new header read; dropUnused is what closes it.
struct Slot {
  std::shared_ptr<Archive> archive;
  int refs = 0;
  std::string path;  // the archive file's real path, the slot's identity
};

// The archive-like names of one folder. A scan is trusted while the folder's
// times stay the same and were already some seconds old when it was made:
// file times are coarse, so a change in the same tick as the scan must not
// go unseen.
struct DirListing {
  timespec mtime{};
  timespec ctime{};
  std::time_t scannedAt = 0;
  std::string ext;
  std::vector<std::pair<std::string, std::string>> names;  // upper-cased, as on disk

  // With a folder last changed at second 100, a scan made at 102 is not trusted (100 + 2 < 102 is
  // false), while one made at 103 is.
  bool fresh(const struct stat& st, const std::string& upperExt) const {
    auto same = [](const timespec& a, const timespec& b) {
      return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    // scannedAt is 0 in an entry that the map has just created, which forces its first scan.
    return scannedAt != 0 && ext == upperExt && same(mtime, st.st_mtim) && same(ctime, st.st_ctim) &&
           std::max(mtime.tv_sec, ctime.tv_sec) + kSettleSeconds < scannedAt;
  }
  static constexpr std::time_t kSettleSeconds = 2;
};
// Above this many remembered folders the whole table is emptied, which bounds its memory without
// tracking which entry is oldest.
constexpr std::size_t kMaxListings = 4096;

struct State {
  std::mutex lock;
  bool use = false;
  std::string ext;
  std::string key;  // empty: no key
  // Grown as archives open, up to kMaxArchives (a slot's index is its name).
  std::vector<Slot> slots;
  // Counts archive and plain streams together. openArchived raises it once a stream exists, and
  // the stream's destructor lowers it.
  int openFiles = 0;
  // The last archive found and the folder (absolute path) it stands for.
  int cacheSlot = -1;
  // For the archive "/game/data.dxa" this is "/game/data". It means something only while cacheSlot
  // is not negative, so the two are set and cleared together.
  std::string cachePrefix;
  // Archives already reported as damaged, so the line appears once.
  std::set<std::string> reported;
  std::unordered_map<std::string, DirListing> listings;
};

// Never destroyed: streams may close during static destruction.
State& state() {
  static State* s = new State;
  return *s;
}

// Paths in the game are CP932: a-z are upper-cased outside double-byte
// characters.
std::string upperName(const std::string& s) {
  std::string r = s;
  for (std::size_t i = 0; i < r.size(); ++i) {
    auto c = static_cast<std::uint8_t>(r[i]);
    if (isLeadByte(LeadRule::ShiftJis, c) && i + 1 < r.size())
      ++i;
    else if (c >= 'a' && c <= 'z')
      r[i] = static_cast<char>(c - 'a' + 'A');
  }
  return r;
}

// Joins the half-open range from..to; an empty range gives an empty string.
std::string joinPath(const std::vector<std::string>& parts, std::size_t from, std::size_t to) {
  std::string r;
  for (std::size_t i = from; i < to; ++i) {
    if (i > from) r += '/';
    r += parts[i];
  }
  return r;
}

// The absolute components of a path: relative paths start from the current
// directory, "." is dropped and ".." removes the previous component. Empty
// components (doubled separators) are kept: no archive is looked for past
// them.
std::vector<std::string> absoluteComponents(const std::string& path) {
  std::vector<std::string> parts;
  // Splitting by the Shift-JIS rule keeps a trail byte equal to '\\' from being taken as a
  // separator.
  std::vector<std::string> given = splitPath(path, LeadRule::ShiftJis);
  std::size_t start = 0;
  if (!path.empty() && isSeparator(path[0])) {
    // "/x" splits into "" and "x", so the leading empty component is skipped. The loop below stops
    // before the last component, so start stays a valid index even for "//".
    start = 1;
    while (start < given.size() - 1 && given[start].empty()) ++start;  // "//x" is "/x" here
  } else {
    char buf[4096];
    if (!::getcwd(buf, sizeof buf)) return {};  // no archive can be placed then
    std::string cwd = buf;
    // The current directory begins with '/', so scanning starts just after it. Only '/' separates
    // here, because this is a host path and not a game path.
    std::size_t i = 1;
    while (i <= cwd.size()) {
      std::size_t j = cwd.find('/', i);
      if (j == std::string::npos) j = cwd.size();
      if (j > i) parts.push_back(cwd.substr(i, j - i));
      i = j + 1;
    }
  }
  for (std::size_t i = start; i < given.size(); ++i) {
    const std::string& c = given[i];
    if (c == ".") continue;
    if (c == "..") {
      // Going up from the root stays at the root, as the file system itself does.
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(c);
  }
  return parts;
}

// Finds `name` in directory `dir`, comparing without regard to a-z case.
// Directory scans are remembered by the directory's change time, so that
// looking for archives that are not there costs a stat per folder.
bool findCaseless(State& s, const std::string& dir, const std::string& name, const std::string& ext,
                  std::string& real) {
  struct stat st;
  // The name exactly as given is tried first, since it costs one stat and no scan. An empty dir
  // gives "/name", which is the root folder.
  std::string exact = dir + "/" + name;
  if (::stat(exact.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    real = exact;
    return true;
  }
  const std::string scanDir = dir.empty() ? "/" : dir;
  if (::stat(scanDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;

  const std::string upperExt = "." + upperName(ext);
  // Creates an empty listing for a folder seen for the first time; fresh() rejects it, so it is
  // filled below.
  DirListing& l = s.listings[scanDir];
  if (!l.fresh(st, upperExt)) {
    if (s.listings.size() > kMaxListings) {
      s.listings.clear();
      // clear() has destroyed the listing that l refers to, so the search starts again. The table
      // then holds a single entry, so this recursion goes one level deep.
      return findCaseless(s, dir, name, ext, real);
    }
    l = DirListing{};
    // These times come from the stat made before the folder is read. A change during the scan
    // therefore leaves the folder with newer times than the stored ones, and the next lookup scans
    // again.
    l.mtime = st.st_mtim;
    l.ctime = st.st_ctim;
    l.ext = upperExt;
    l.scannedAt = std::time(nullptr);
    if (DIR* d = ::opendir(scanDir.c_str())) {
      while (dirent* e = ::readdir(d)) {
        std::string upper = upperName(e->d_name);
        // The strict comparison leaves out a file called just ".DXA", which has no name before the
        // extension.
        if (upper.size() > upperExt.size() &&
            upper.compare(upper.size() - upperExt.size(), upperExt.size(), upperExt) == 0)
          l.names.emplace_back(std::move(upper), e->d_name);
      }
      ::closedir(d);
    }
  }
  const std::string want = upperName(name);
  // If several names differ only in case, the first regular file in the order the folder was read
  // wins.
  for (const auto& [upper, onDisk] : l.names) {
    if (upper != want) continue;
    std::string candidate = dir + "/" + onDisk;
    // The listing holds names only, so a folder that happens to carry the archive extension is
    // ruled out here.
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      real = candidate;
      return true;
    }
  }
  return false;
}

void reportOnce(State& s, const std::string& archivePath) {
  if (s.reported.insert(archivePath).second) logLine(std::string(msg::kBadArchive) + archivePath);
}

void dropUnused(State& s) {
  // Slots are emptied in place and not erased: open streams and cacheSlot refer to them by index,
  // and erasing would shift the later ones.
  for (std::size_t i = 0; i < s.slots.size(); ++i) {
    Slot& slot = s.slots[i];
    if (slot.archive && slot.refs <= 0) {
      slot = Slot{};
      // The cache must not point at an emptied slot, because a cache hit uses the slot without
      // checking its archive.
      if (s.cacheSlot == static_cast<int>(i)) {
        s.cacheSlot = -1;
        s.cachePrefix.clear();
      }
    }
  }
}

// Finds or opens the archive at `path` and counts a reference; -1 when it
// cannot be opened.
int openSlot(State& s, const std::string& path) {
  // Repeated opens mostly hit the same archive, so the cached slot is compared before the full
  // search. An archive found open is reused with the key it was opened with; a changed key string
  // affects later opens only.
  if (s.cacheSlot >= 0 && s.slots[static_cast<std::size_t>(s.cacheSlot)].path == path) {
    ++s.slots[static_cast<std::size_t>(s.cacheSlot)].refs;
    return s.cacheSlot;
  }
  for (std::size_t i = 0; i < s.slots.size(); ++i)
    if (s.slots[i].archive && s.slots[i].path == path) {
      ++s.slots[i].refs;
      return static_cast<int>(i);
    }
  auto freeSlot = [&] {
    return std::find_if(s.slots.begin(), s.slots.end(), [](const Slot& x) { return !x.archive; });
  };
  // A free slot is secured before the file is opened. Unused archives are closed only when the
  // table is at its limit, and if every slot is still referenced the open fails.
  auto it = freeSlot();
  if (it == s.slots.end() && s.slots.size() >= static_cast<std::size_t>(kMaxArchives)) {
    dropUnused(s);
    it = freeSlot();
    if (it == s.slots.end()) return -1;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  Key key = makeKey(s.key.empty() ? nullptr : s.key.c_str());
  std::shared_ptr<Archive> a = Archive::open(fd, path, key);
  if (!a) {
    // Only a file that opens but does not read as an archive is reported; a failed open() above
    // returns silently.
    reportOnce(s, path);
    return -1;
  }
  // Nothing since freeSlot() has changed the vector, so the iterator is still valid. The vector
  // grows only when it is below kMaxArchives.
  if (it == s.slots.end()) it = s.slots.emplace(s.slots.end());
  it->archive = std::move(a);
  it->refs = 1;
  it->path = path;
  return static_cast<int>(it - s.slots.begin());
}

// Gives back one reference counted by openSlot or findArchiveFor. Reaching 0 does not close the
// archive.
void releaseSlot(State& s, int slot) {
  if (slot < 0) return;
  Slot& x = s.slots[static_cast<std::size_t>(slot)];
  if (x.refs > 0) --x.refs;
}

// The archive a path lies in (a counted reference) and the path's rest
// inside it; -1 when it lies in none.
int findArchiveFor(State& s, const std::string& path, std::string& inner) {
  std::vector<std::string> parts = absoluteComponents(path);
  if (parts.empty()) return -1;
  const std::string full = "/" + joinPath(parts, 0, parts.size());

  // The '/' after the prefix must be present: with "/game/data" cached, "/game/data/a.png" hits
  // and gives "a.png", but "/game/data2/a.png" does not. The comparison is case-sensitive, so
  // another spelling takes the long way and reaches the same slot through openSlot.
  if (s.cacheSlot >= 0 && full.size() > s.cachePrefix.size() + 1 &&
      full.compare(0, s.cachePrefix.size(), s.cachePrefix) == 0 && full[s.cachePrefix.size()] == '/') {
    ++s.slots[static_cast<std::size_t>(s.cacheSlot)].refs;
    inner = full.substr(s.cachePrefix.size() + 1);
    return s.cacheSlot;
  }

  const std::string ext = s.ext.empty() ? std::string("DXA") : s.ext;
  std::string dir;  // "" is the root folder
  // For "/game/data/bg/a.png" this tries "/game.DXA", "/game/data.DXA" and "/game/data/bg.DXA" in
  // that order, so the outermost archive wins. The last component is the file itself and is not
  // tried.
  for (std::size_t k = 0; k + 1 < parts.size(); ++k) {
    if (parts[k].empty()) return -1;
    std::string real;
    if (findCaseless(s, dir, parts[k] + "." + ext, ext, real)) {
      // An archive that cannot be opened does not end the search; the loop goes on into the folder
      // of the same name.
      int slot = openSlot(s, real);
      if (slot >= 0) {
        s.cacheSlot = slot;
        s.cachePrefix = dir + "/" + parts[k];
        inner = joinPath(parts, k + 1, parts.size());
        return slot;
      }
    }
    dir += "/" + parts[k];
  }
  return -1;
}

// A read position over one archive entry. Compressed entries are decoded whole before construction
// and served from data_; stored ones are read from the archive on demand. The shared pointer keeps
// the archive alive for as long as the stream exists.
class ArchiveFileStream : public platform::AssetStream {
 public:
  // Takes over the slot reference its creator holds; the destructor releases it.
  ArchiveFileStream(std::shared_ptr<Archive> a, int slot, const Entry& e, std::vector<std::uint8_t> data)
      : archive_(std::move(a)), slot_(slot), entry_(e), data_(std::move(data)) {}
  // Takes the state lock, so a stream must not be destroyed by a thread that already holds it.
  ~ArchiveFileStream() override {
    State& s = state();
    std::lock_guard<std::mutex> g(s.lock);
    releaseSlot(s, slot_);
    --s.openFiles;
  }

  std::size_t read(void* buf, std::size_t n) override {
    const std::uint64_t size = entry_.dataSize;
    if (pos_ >= size || n == 0) return 0;
    // The subtraction cannot wrap, because pos_ is known to be below size here.
    if (n > size - pos_) n = static_cast<std::size_t>(size - pos_);
    std::size_t got;
    if (entry_.compressed()) {
      std::memcpy(buf, data_.data() + pos_, n);
      got = n;
    } else if (n >= kAhead) {
      // Large reads go straight into the caller's buffer; passing them through the window would
      // only add a copy.
      std::int64_t r = archive_->readStored(entry_, pos_, buf, n);
      if (r < 0) return 0;
      got = static_cast<std::size_t>(r);
    } else {
      got = readSmall(static_cast<std::uint8_t*>(buf), n);
    }
    pos_ += got;
    return got;
  }
  std::int64_t seek(std::int64_t offset, int whence) override {
    const auto size = static_cast<std::int64_t>(entry_.dataSize);
    std::int64_t base = whence == SEEK_CUR ? static_cast<std::int64_t>(pos_) : whence == SEEK_END ? size : 0;
    std::int64_t p;
    // A sum that overflows is replaced by the end it was heading for, then clamped like any other.
    // With a size of 100, seeking to -10 gives 0 and to 500 gives 100, so pos_ stays within the
    // entry.
    if (__builtin_add_overflow(base, offset, &p)) p = offset < 0 ? 0 : size;
    pos_ = static_cast<std::uint64_t>(std::clamp<std::int64_t>(p, 0, size));
    return static_cast<std::int64_t>(pos_);
  }
  std::int64_t tell() const override { return static_cast<std::int64_t>(pos_); }
  std::int64_t size() const override { return static_cast<std::int64_t>(entry_.dataSize); }

 private:
  // Small reads of a stored entry come from a window read ahead, so that a
  // reader taking a few kilobytes at a time does not make a system call
  // each time; the bytes stay keyed in the window and are un-keyed as they
  // are copied out.
  static constexpr std::size_t kAhead = std::size_t{64} << 10;
  // Copies from the window and refills it where it runs out. With the window at 0 to 65535, a read
  // of 2000 bytes at 65000 takes 536, refills at 65536 and takes the other 1464.
  std::size_t readSmall(std::uint8_t* out, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
      const std::uint64_t at = pos_ + done;
      // aheadLen_ starts at 0, so the first small read falls in here and fills the window.
      if (at < aheadPos_ || at >= aheadPos_ + aheadLen_) {
        ahead_.resize(kAhead);
        std::int64_t r = archive_->readKeyed(entry_, at, ahead_.data(), kAhead);
        // Bytes already copied are still returned, as a short count.
        if (r <= 0) break;
        aheadPos_ = at;
        aheadLen_ = static_cast<std::size_t>(r);
      }
      const std::size_t offset = static_cast<std::size_t>(at - aheadPos_);
      const std::size_t take = std::min(n - done, aheadLen_ - offset);
      // The key stream depends on the position within the entry, so the entry position is passed
      // and not the offset in the window.
      archive_->unKey(entry_, at, ahead_.data() + offset, out + done, take);
      done += take;
    }
    return done;
  }

  std::shared_ptr<Archive> archive_;
  int slot_;
  Entry entry_;
  std::vector<std::uint8_t> data_;  // the whole file, for compressed entries
  std::uint64_t pos_ = 0;
  std::vector<std::uint8_t> ahead_;
  std::uint64_t aheadPos_ = 0;
  std::size_t aheadLen_ = 0;
};

// A plain file opened through the archive layer counts as an open file too.
class CountedPlainStream : public platform::AssetStream {
 public:
  explicit CountedPlainStream(std::unique_ptr<platform::AssetStream> f) : f_(std::move(f)) {}
  ~CountedPlainStream() override {
    State& s = state();
    std::lock_guard<std::mutex> g(s.lock);
    --s.openFiles;
  }
  std::size_t read(void* buf, std::size_t n) override { return f_->read(buf, n); }
  std::int64_t seek(std::int64_t offset, int whence) override { return f_->seek(offset, whence); }
  std::int64_t tell() const override { return f_->tell(); }
  std::int64_t size() const override { return f_->size(); }

 private:
  std::unique_ptr<platform::AssetStream> f_;
};

std::int64_t fileTimeToUnix(std::uint64_t ft) {
  constexpr std::int64_t kEpochDiff = 11644473600LL;  // 1601-01-01 to 1970-01-01 in seconds
  // FILETIME counts 100-nanosecond steps, 10,000,000 to the second: 116444736000000000 gives 0.
  // Dividing before the cast keeps the value within the signed range.
  return static_cast<std::int64_t>(ft / 10000000ULL) - kEpochDiff;
}

// '?' matches one character, '*' skips to the first occurrence of the
// pattern's next character; both strings are upper-cased CP932.
bool wildcardMatch(const std::string& pat, const std::string& name) {
  // The byte length of the character at i. A lead byte at the very end counts as 1, so neither
  // index can step past its string.
  auto charLen = [](const std::string& s, std::size_t i) {
    return isLeadByte(LeadRule::ShiftJis, static_cast<std::uint8_t>(s[i])) && i + 1 < s.size() ? 2u : 1u;
  };
  std::size_t i = 0, j = 0;
  while (i < pat.size()) {
    if (pat[i] == '*') {
      ++i;
      if (i == pat.size()) return true;
      // A '*' directly before another wildcard stands for nothing: "**" acts like "*", and "*?"
      // matches names of exactly one character.
      if (pat[i] == '?' || pat[i] == '*') continue;
      std::size_t len = charLen(pat, i);
      while (j < name.size() && name.compare(j, len, pat, i, len) != 0) j += charLen(name, j);
      if (j >= name.size()) return false;
      // The character found is not consumed here; the literal comparison below takes it. There is
      // no second attempt further on, so "A*.PNG" does not match "A.B.PNG": the star stops at the
      // first dot.
      continue;
    }
    if (j >= name.size()) return false;
    if (pat[i] == '?') {
      j += charLen(name, j);
      ++i;
      continue;
    }
    std::size_t len = charLen(pat, i);
    if (name.compare(j, len, pat, i, len) != 0) return false;
    i += len;
    j += len;
  }
  return j == name.size();
}

bool listArchive(const Archive& a, const std::string& innerPattern, std::vector<FindResult>& out) {
  std::vector<std::string> parts = splitPath(innerPattern, LeadRule::ShiftJis);
  std::string namePattern = upperName(parts.back());
  std::string dirPath = joinPath(parts, 0, parts.size() - 1);
  std::uint64_t dirOffset;
  DirRecord dir;
  if (!a.findDirectory(dirPath, dirOffset) || !a.dirRecord(dirOffset, dir)) return false;
  // The dot entries are added without testing the pattern, and ".." is left out at the root, which
  // has no parent.
  out.push_back({".", true, 0, 0, 0});
  if (dir.parent != kNone) out.push_back({"..", true, 0, 0, 0});
  for (std::uint64_t i = 0; i < dir.count; ++i) {
    Entry e;
    std::string name;
    // An unreadable entry ends the listing but keeps what was found so far; an entry whose name is
    // damaged is merely skipped.
    if (!a.dirEntry(dir, i, e)) break;
    if (!a.entryName(e, name) || !wildcardMatch(namePattern, upperName(name))) continue;
    out.push_back({name, e.isDirectory(), e.isDirectory() ? 0 : e.dataSize, fileTimeToUnix(e.created),
                   fileTimeToUnix(e.written)});
  }
  return true;
}

bool listPlain(const std::string& pattern, std::vector<FindResult>& out) {
  std::size_t cut = std::string::npos;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    auto c = static_cast<std::uint8_t>(pattern[i]);
    if (isLeadByte(LeadRule::ShiftJis, c) && i + 1 < pattern.size())
      ++i;
    else if (isSeparator(pattern[i]) || pattern[i] == ':')
      cut = i;
  }
  std::string dir = cut == std::string::npos ? "." : pattern.substr(0, cut);
  if (dir.empty()) dir = "/";
  for (char& c : dir)
    if (c == '\\') c = '/';
  std::string namePattern = upperName(cut == std::string::npos ? pattern : pattern.substr(cut + 1));
  DIR* d = ::opendir(dir.c_str());
  if (!d) return false;
  std::vector<FindResult> found;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    bool dots = name == "." || name == "..";
    if (!dots && !wildcardMatch(namePattern, upperName(name))) continue;
    struct stat st;
    FindResult r{name, false, 0, 0, 0};
    // If stat fails, for example on a dangling link, the name is still listed with zero size and
    // times.
    if (::stat((dir + "/" + name).c_str(), &st) == 0) {
      r.directory = S_ISDIR(st.st_mode);
      r.size = r.directory ? 0 : static_cast<std::uint64_t>(st.st_size);
      // POSIX stat has no creation time, so the status-change time takes its place.
      r.created = st.st_ctime;
      r.written = st.st_mtime;
    }
    found.push_back(r);
  }
  ::closedir(d);
  // readdir gives no defined order, so the names are sorted by bytes to make the result
  // repeatable.
  std::sort(found.begin(), found.end(),
            [](const FindResult& x, const FindResult& y) { return x.name < y.name; });
  out.insert(out.end(), found.begin(), found.end());
  return true;
}

}  // namespace

void setUseArchive(bool on) {
  State& s = state();
  {
    std::lock_guard<std::mutex> g(s.lock);
    // Setting the same value again leaves the installed opener alone.
    if (s.use == on) return;
    s.use = on;
  }
  if (on)
    platform::setAssetOpener(openArchived);
  else
    platform::setAssetOpener({});
}

bool useArchive() {
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  return s.use;
}

void setArchiveExtension(const std::string& ext) {
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  // The extension is given without its dot, which the lookup adds. An empty one, or one of 64
  // bytes or more, brings back the default.
  s.ext = !ext.empty() && ext.size() < 64 ? ext : std::string();
}

std::string archiveExtension() {
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  return s.ext.empty() ? std::string("DXA") : s.ext;
}

void setArchiveKeyString(const char* keyString) {
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  // Bytes beyond the 12 of a key are dropped; makeKey repeats a shorter string to fill them. Null
  // clears the key.
  s.key = keyString ? std::string(keyString).substr(0, 12) : std::string();
}

std::unique_ptr<platform::AssetStream> openArchived(const std::string& path) {
  State& s = state();
  // Held for the whole open, including reading and decoding a compressed entry, so opens run one
  // at a time.
  std::lock_guard<std::mutex> g(s.lock);
  // This layer answers for every path, plain files included.
  const auto fail = [] { return platform::refusedAsset(); };
  if (s.openFiles >= kMaxOpenFiles) {
    logLine(msg::kTooManyFiles);
    return fail();
  }
  std::string inner;
  // From here on the slot carries a counted reference, which each way out must either release or
  // hand to the stream.
  int slot = findArchiveFor(s, path, inner);
  if (slot < 0) {
    auto plain = platform::openPlainFile(path);
    if (!plain) return fail();
    try {
      auto wrapped = std::make_unique<CountedPlainStream>(std::move(plain));
      ++s.openFiles;
      return wrapped;
    } catch (const std::bad_alloc&) {
      // The allocation failed before the wrapper took the file over, so plain still owns it and
      // releases it on return.
      logLine(msg::kNoMemory);
      return fail();
    }
  }
  const std::shared_ptr<Archive> archive = s.slots[static_cast<std::size_t>(slot)].archive;
  Entry e;
  // Once an archive covers the path, its answer is final: a plain file of the same path is not
  // tried.
  if (!archive->findFile(inner, e)) {
    logLine(msg::kNotInArchive);
    releaseSlot(s, slot);
    return fail();
  }
  try {
    std::vector<std::uint8_t> data;
    // The offsets and sizes are checked first, so loadCompressed runs only on an entry that
    // passed.
    if (!archive->dataValid(e) || (e.compressed() && !archive->loadCompressed(e, data))) {
      logLine(std::string(msg::kBadEntry) + archive->path() + "/" + inner);
      releaseSlot(s, slot);
      return fail();
    }
    auto stream = std::make_unique<ArchiveFileStream>(archive, slot, e, std::move(data));
    ++s.openFiles;
    return stream;
  } catch (const std::bad_alloc&) {
    logLine(msg::kNoMemory);
    // No stream was constructed, so no destructor will return this reference.
    releaseSlot(s, slot);
    return fail();
  }
}

bool findFiles(const std::string& pattern, std::vector<FindResult>& out) {
  out.clear();
  State& s = state();
  std::unique_lock<std::mutex> g(s.lock);
  std::string inner;
  int slot = s.use ? findArchiveFor(s, pattern, inner) : -1;
  if (slot < 0) {
    // Listing a plain folder uses nothing from State, so other threads need not wait for it.
    g.unlock();
    return listPlain(pattern, out);
  }
  std::shared_ptr<Archive> archive = s.slots[static_cast<std::size_t>(slot)].archive;
  bool ok = listArchive(*archive, inner, out);
  releaseSlot(s, slot);
  return ok;
}

// Archives with open streams stay open. Forgetting the listings and reports as well means that
// folders are scanned anew and a damaged archive is logged again.
void releaseUnusedArchives() {
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  dropUnused(s);
  s.cacheSlot = -1;
  s.cachePrefix.clear();
  s.reported.clear();
  s.listings.clear();
}

}  // namespace qz
