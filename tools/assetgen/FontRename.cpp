/*
 * Rebuilds a whole font file in memory around a rewritten name table. renameFontFamily walks the
 * table directory, sends the name table through rewriteNames with the family converted to UTF-16,
 * and copies the other tables unchanged apart from four zeroed bytes in head. It then lays the
 * tables out again, fills in the directory and computes the whole-file checksum last, because that
 * sum covers everything written before it. Input that fails a check raises std::runtime_error, so
 * no half-built font is returned.
 */
#include "tools/assetgen/FontRename.h"

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>
#include <tuple>

namespace assetgen {

namespace {

uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t get32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
void put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(static_cast<uint8_t>(x >> 8));
  v.push_back(static_cast<uint8_t>(x));
}
void set32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(x >> (24 - 8 * i));
}

// Decodes one code point per pass and appends it as big-endian UTF-16. For example é, bytes C3 A9,
// gives 3 from the lead byte, then 3 << 6 | 0x29 = 0xE9, written as 00 E9.
std::vector<uint8_t> utf8ToUtf16be(const std::string& s) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A stray continuation byte gets length 0, and a sequence cut off by the end of the string is
    // caught before its bytes are read.
    if (len == 0 || i + len > s.size()) throw std::runtime_error("the family name is not valid UTF-8");
    uint32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
      unsigned char t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) throw std::runtime_error("the family name is not valid UTF-8");
      cp = cp << 6 | (t & 0x3F);
    }
    i += len;
    if (cp >= 0x10000) {
      // Values beyond 16 bits need a surrogate pair: U+1F600 leaves 0xF600, whose upper bits give
      // 0xD83D and whose low ten bits give 0xDE00.
      cp -= 0x10000;
      put16(out, static_cast<uint16_t>(0xD800 | cp >> 10));
      put16(out, static_cast<uint16_t>(0xDC00 | (cp & 0x3FF)));
    } else {
      put16(out, static_cast<uint16_t>(cp));
    }
  }
  return out;
}

struct Table {
  uint32_t tag;
  std::vector<uint8_t> data;
};

std::vector<uint8_t> rewriteNames(const uint8_t* p, size_t size, const std::vector<uint8_t>& family) {
  if (size < 6) throw std::runtime_error("name table too short");
  uint16_t count = get16(p + 2), strings = get16(p + 4);
  if (6 + size_t(count) * 12 > size || strings > size) throw std::runtime_error("name table out of bounds");
  struct Record {
    uint16_t platform, encoding, language, id;
    std::vector<uint8_t> text;
  };
  std::vector<Record> records;
  for (uint16_t i = 0; i < count; ++i) {
    const uint8_t* r = p + 6 + i * 12;
    Record rec{get16(r), get16(r + 2), get16(r + 4), get16(r + 6), {}};
    // A text offset counts from the string storage, not from the start of the table, so both are
    // added before the bounds check.
    size_t len = get16(r + 8), off = size_t(strings) + get16(r + 10);
    if (off + len > size) throw std::runtime_error("name record out of bounds");
    bool familyName = rec.id == 1 || rec.id == 4 || rec.id == 16;
    if (familyName && rec.platform == 1) continue;  // Mac Roman cannot hold the new name
    if (familyName && (rec.platform == 3 || rec.platform == 0))
      rec.text = family;
    else
      rec.text.assign(p + off, p + off + len);
    records.push_back(std::move(rec));
  }
  // Records must stay sorted by platform, encoding, language and name id.
  std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
    return std::tie(a.platform, a.encoding, a.language, a.id) <
           std::tie(b.platform, b.encoding, b.language, b.id);
  });
  std::vector<uint8_t> out;
  put16(out, 0);
  put16(out, static_cast<uint16_t>(records.size()));
  put16(out, static_cast<uint16_t>(6 + records.size() * 12));
  // Texts gather here while the records are written; a record's offset is the pool size just
  // before its own text is added.
  std::vector<uint8_t> pool;
  for (const Record& r : records) {
    put16(out, r.platform);
    put16(out, r.encoding);
    put16(out, r.language);
    put16(out, r.id);
    put16(out, static_cast<uint16_t>(r.text.size()));
    put16(out, static_cast<uint16_t>(pool.size()));
    pool.insert(pool.end(), r.text.begin(), r.text.end());
    // A text length cut to 16 bits above never gets out, since the pool is then past the limit
    // too.
    if (pool.size() > 0xFFFF) throw std::runtime_error("name table too large");
  }
  out.insert(out.end(), pool.begin(), pool.end());
  return out;
}

constexpr uint32_t tagOf(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
         uint8_t(s[3]);
}

}  // namespace

// Overflow wraps modulo 2^32. The bytes 00 00 00 01 02 sum to 1 + 0x02000000 = 0x02000001.
uint32_t sfntChecksum(const uint8_t* data, size_t size) {
  uint32_t sum = 0;
  size_t i = 0;
  for (; i + 4 <= size; i += 4) sum += get32(data + i);
  if (i < size) {
    uint8_t last[4] = {0, 0, 0, 0};
    std::copy(data + i, data + size, last);
    sum += get32(last);
  }
  return sum;
}

std::vector<uint8_t> renameFontFamily(const std::vector<uint8_t>& font, const std::string& family) {
  const uint8_t* p = font.data();
  if (font.size() < 12) throw std::runtime_error("not a TrueType font");
  uint32_t version = get32(p);
  if (version != 0x00010000 && version != tagOf("OTTO") && version != tagOf("true"))
    throw std::runtime_error("not a single TrueType font");
  uint16_t numTables = get16(p + 4);
  if (12 + size_t(numTables) * 16 > font.size()) throw std::runtime_error("table directory out of bounds");

  // Tables keep their original order in the file; the directory is sorted by tag.
  std::vector<std::pair<uint32_t, Table>> byOffset;
  bool haveName = false, haveHead = false;
  for (uint16_t i = 0; i < numTables; ++i) {
    const uint8_t* d = p + 12 + i * 16;
    uint32_t tag = get32(d), off = get32(d + 8), len = get32(d + 12);
    if (size_t(off) + len > font.size()) throw std::runtime_error("table out of bounds");
    Table t{tag, {}};
    if (tag == tagOf("name")) {
      t.data = rewriteNames(p + off, len, utf8ToUtf16be(family));
      haveName = true;
    } else {
      t.data.assign(p + off, p + off + len);
      if (tag == tagOf("head")) {
        if (len < 12) throw std::runtime_error("head table too short");
        set32(t.data, 8, 0);  // checkSumAdjustment is computed over the finished file
        haveHead = true;
      }
    }
    byOffset.emplace_back(off, std::move(t));
  }
  if (!haveName || !haveHead) throw std::runtime_error("the font has no name or head table");
  std::stable_sort(byOffset.begin(), byOffset.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });

  // The 12-byte header can be copied as it is because the number of tables does not change. Space
  // for the directory is set aside now, so the offsets recorded below are final.
  std::vector<uint8_t> out(p, p + 12);
  out.resize(12 + size_t(numTables) * 16);
  std::map<uint32_t, std::array<uint32_t, 3>> directory;  // tag -> checksum, offset, length
  size_t headAt = 0;
  for (auto& [off, t] : byOffset) {
    size_t at = out.size();
    if (directory.count(t.tag)) throw std::runtime_error("a table appears twice");
    if (t.tag == tagOf("head")) headAt = at;
    directory[t.tag] = {sfntChecksum(t.data.data(), t.data.size()), static_cast<uint32_t>(at),
                        static_cast<uint32_t>(t.data.size())};
    out.insert(out.end(), t.data.begin(), t.data.end());
    // Tables start on multiples of four: 5 bytes grow to 8, while the directory keeps the unpadded
    // length 5.
    out.resize((out.size() + 3) & ~size_t(3), 0);
  }
  size_t d = 12;
  // The map iterates in ascending tag order, which is the order the directory needs.
  for (auto& [tag, e] : directory) {
    set32(out, d, tag);
    set32(out, d + 4, e[0]);
    set32(out, d + 8, e[1]);
    set32(out, d + 12, e[2]);
    d += 16;
  }
  // The field was zero while summing, so storing this difference makes the finished file sum to
  // 0xB1B0AFBA.
  set32(out, headAt + 8, 0xB1B0AFBAu - sfntChecksum(out.data(), out.size()));
  return out;
}

}  // namespace assetgen
