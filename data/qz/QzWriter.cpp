/*
 * Packs a tree of nodes into one archive image in memory, and reads a folder from disk into such a
 * tree. Packing first gives every node an entry number and every directory a directory number,
 * then compresses and places the file contents, and only then fills the tables, since these need
 * the final offsets. The image is header, file data, then the info block of names, file table and
 * directory table. Failures are found before the output vector is touched, so it keeps its old
 * contents when packing fails.
 */
#include "data/qz/QzWriter.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

namespace qz {
namespace {

struct Placed {
  explicit Placed(const PackNode* n) : node(n) {}
  const PackNode* node;
  std::uint64_t nameOffset = 0;
  std::uint64_t dataOffset = 0;  // files: in the data area; directories: record offset
  std::uint64_t dataSize = 0;
  // Keeps kNone unless the compressed form is used.
  std::uint64_t storedSize = kNone;
  std::vector<std::uint8_t> stored;
};

// Refers to entries and directories by index, since both vectors still grow; the indices become
// byte offsets when the tables are written.
struct DirPlan {
  const PackNode* node;
  std::uint64_t ownEntry;   // index in the file table
  std::uint64_t parent;     // index in the directory list, kNone for the root
  std::uint64_t first = 0;  // index of the first child entry
};

void addNameRecord(std::vector<std::uint8_t>& names, const std::string& name, LeadRule rule) {
  NameKey k;
  hashName(name, rule, k);
  std::size_t at = names.size();
  names.resize(at + 4);
  putLE(names.data() + at, k.units, 2);
  putLE(names.data() + at + 2, k.sum, 2);
  names.insert(names.end(), k.padded.begin(), k.padded.end());
  names.insert(names.end(), name.begin(), name.end());
  names.push_back(0);
}

}  // namespace

bool buildArchive(const PackNode& root, const PackOptions& opt, std::vector<std::uint8_t>& out,
                  std::string& error) {
  const int v = opt.version;
  if (v < 1 || v > kMaxVersion) {
    error = "unsupported version";
    return false;
  }
  // Up to version 3 the code page option is ignored here, and the header gets 0 for it.
  const LeadRule rule = v <= 3 ? LeadRule::ShiftJis : leadRuleFor(opt.codePage);
  const std::uint64_t es = entrySize(v), ds = dirRecordSize(v);
  const std::uint64_t limit = v == 6 ? kNone : 0xFFFFFFFFull;

  // Entries: the root's own, then each directory's children in one run, the
  // directories taken breadth first.
  std::vector<Placed> entries;
  entries.emplace_back(&root);
  std::vector<DirPlan> dirs{{&root, 0, kNone}};
  // The list grows while it is walked, so it is indexed, not iterated. A root holding folder a
  // (with file c) and file b gives entries root 0, a 1, b 2, c 3; the first child is 1 for the
  // root and 3 for a.
  for (std::size_t d = 0; d < dirs.size(); ++d) {
    std::vector<const PackNode*> kids;
    for (const PackNode& c : dirs[d].node->children) kids.push_back(&c);
    std::sort(kids.begin(), kids.end(),
              [](const PackNode* a, const PackNode* b) { return a->name < b->name; });
    dirs[d].first = entries.size();
    for (const PackNode* c : kids) {
      NameKey k;
      if (c->name.empty() || hashName(c->name, rule, k) != c->name.size() || c->name == "." ||
          c->name == "..") {
        error = "name cannot be stored: " + c->name;
        return false;
      }
      if (c->directory) {
        entries.emplace_back(c);
        // Must run before the push_back below: the current size is the index this directory is
        // about to get.
        entries.back().dataOffset = dirs.size() * ds;
        dirs.push_back({c, entries.size() - 1, d});
      } else {
        entries.emplace_back(c);
      }
    }
  }
  entries[0].dataOffset = 0;

  std::vector<std::uint8_t> names, data;
  for (Placed& e : entries) {
    e.nameOffset = names.size();
    addNameRecord(names, e.node == &root ? std::string() : e.node->name, rule);
    if (e.node->directory || e.node == &root) continue;
    const auto& raw = e.node->data;
    e.dataSize = raw.size();
    e.stored = raw;
    // Version 1 records have no stored-size field, so compression starts at version 2. A 1000-byte
    // file packed to 600 records sizes 1000 and 600; if packing saves nothing, the raw bytes stay.
    if (!opt.store && v >= 2 && raw.size() > kCompressedHeaderSize && raw.size() < 0x7FFFFFFFull) {
      std::vector<std::uint8_t> c = compress(raw.data(), raw.size());
      if (c.size() < raw.size()) {
        e.stored = std::move(c);
        e.storedSize = e.stored.size();
      }
    }
    e.dataOffset = data.size();
    data.insert(data.end(), e.stored.begin(), e.stored.end());
  }

  Header h;
  h.version = v;
  h.codePage = v >= 4 ? opt.codePage : 0;
  h.dataOffset = headerSize(v);
  h.infoOffset = h.dataOffset + data.size();
  // Table offsets count from the start of the info block, whereas infoOffset counts from the start
  // of the archive.
  h.fileTableOffset = names.size();
  h.dirTableOffset = names.size() + entries.size() * es;
  h.infoSize = h.dirTableOffset + dirs.size() * ds;
  if (h.infoSize > 0xFFFFFFFFull || h.infoOffset > limit) {
    error = "too large for this version";
    return false;
  }

  std::vector<std::uint8_t> info(names);
  info.resize(h.infoSize);
  // Width of the offset and size fields; the times stay 8 bytes. The data offset thus lies at byte
  // 32 of a record with width 4, and at 40 with width 8.
  const std::size_t w = v == 6 ? 8 : 4;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Placed& e = entries[i];
    if (e.dataSize > limit || e.dataOffset > limit) {
      error = "too large for this version";
      return false;
    }
    std::uint8_t* p = info.data() + h.fileTableOffset + i * es;
    const bool isDir = e.node->directory || e.node == &root;
    std::uint64_t ft = unixToFileTime(e.node->time);
    putLE(p, e.nameOffset, w);
    putLE(p + w, isDir ? kAttrDirectory : 0x20, w);  // 0x20: the "archive" attribute of plain files
    putLE(p + 2 * w, ft, 8);
    putLE(p + 2 * w + 8, ft, 8);
    putLE(p + 2 * w + 16, ft, 8);
    putLE(p + 2 * w + 24, e.dataOffset, w);
    putLE(p + 3 * w + 24, e.dataSize, w);
    if (v >= 2) putLE(p + 4 * w + 24, e.storedSize, w);
  }
  for (std::size_t d = 0; d < dirs.size(); ++d) {
    std::uint8_t* p = info.data() + h.dirTableOffset + d * ds;
    putLE(p, dirs[d].ownEntry * es, w);
    putLE(p + w, dirs[d].parent == kNone ? kNone : dirs[d].parent * ds, w);
    putLE(p + 2 * w, dirs[d].node->children.size(), w);
    // For an empty directory the count is 0 and this is only where its run would have begun.
    putLE(p + 3 * w, dirs[d].first * es, w);
  }

  out.assign(h.dataOffset, 0);
  writeHeader(h, out.data());
  applyKey(out.data(), out.size(), opt.key, 0);
  // Must visit the files in the same order and with the same skips as the placing loop, or the
  // recorded data offsets no longer match.
  for (const Placed& e : entries) {
    if (e.node->directory || e.node == &root) continue;
    std::size_t at = out.size();
    out.insert(out.end(), e.stored.begin(), e.stored.end());
    // The key position is the place in the archive up to version 4, and afterwards the
    // uncompressed size, even for compressed data.
    applyKey(out.data() + at, e.stored.size(), opt.key, v <= 4 ? at : e.dataSize);
  }
  std::size_t at = out.size();
  out.insert(out.end(), info.begin(), info.end());
  applyKey(out.data() + at, info.size(), opt.key, v <= 4 ? at : 0);
  return true;
}

bool readTree(const std::string& dir, PackNode& root, std::string& error) {
  root.directory = true;
  root.children.clear();
  DIR* d = ::opendir(dir.c_str());
  if (!d) {
    error = "cannot open folder " + dir;
    return false;
  }
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  ::closedir(d);
  // readdir promises no order, so sorting makes the tree repeatable. The folder is already closed
  // here, so recursion holds no handles open.
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    std::string path = dir + "/" + n;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
      error = "cannot read " + path;
      return false;
    }
    PackNode node;
    node.name = n;
    node.time = st.st_mtime;
    if (S_ISDIR(st.st_mode)) {
      if (!readTree(path, node, error)) return false;
      node.name = n;
      node.time = st.st_mtime;
    } else if (S_ISREG(st.st_mode)) {
      std::FILE* f = std::fopen(path.c_str(), "rb");
      if (!f) {
        error = "cannot read " + path;
        return false;
      }
      node.data.resize(static_cast<std::size_t>(st.st_size));
      std::size_t got = node.data.empty() ? 0 : std::fread(node.data.data(), 1, node.data.size(), f);
      std::fclose(f);
      // A file that shrank since stat fails the whole read.
      if (got != node.data.size()) {
        error = "cannot read " + path;
        return false;
      }
    } else {
      continue;  // sockets, devices and the like have no place in an archive
    }
    root.children.push_back(std::move(node));
  }
  return true;
}

}  // namespace qz
