// The packed-archive format shared by the reader and qzpack: header layouts,
// the 12-byte key and its keying, name hashing, and the LZ coding of
// compressed entries. All numbers in a file are little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qz {

inline constexpr std::uint16_t kMagic = 0x5844;  // "DX"
inline constexpr int kMaxVersion = 6;
inline constexpr std::uint64_t kAttrDirectory = 0x10;
inline constexpr std::size_t kCompressedHeaderSize = 9;
inline constexpr std::size_t kMinMatch = 4;
inline constexpr std::size_t kMaxMatch = 8195;
inline constexpr std::size_t kMaxDistance = 16777216;

inline std::size_t headerSize(int version) { return version <= 3 ? 24 : version <= 5 ? 28 : 48; }
inline std::size_t entrySize(int version) { return version == 1 ? 40 : version <= 5 ? 44 : 64; }
inline std::size_t dirRecordSize(int version) { return version <= 5 ? 16 : 32; }
// The "none" value of 64-bit fields read from narrower ones (parent of the
// root, stored size of an uncompressed entry).
inline constexpr std::uint64_t kNone = ~std::uint64_t{0};

// ---- Key ----
using Key = std::array<std::uint8_t, 12>;

// The key made from a key string; nullptr or "" means no key string.
Key makeKey(const char* keyString);
// The fixed key tried when the first one does not reveal the magic.
Key secondKey();
// XORs n bytes that start at key position `pos` (the operation is its own
// inverse).
void applyKey(std::uint8_t* p, std::size_t n, const Key& key, std::uint64_t pos);
// The same into `to`, reading the keyed bytes from `from` (one pass over
// memory instead of a copy and a second pass). `from` and `to` are the same
// or do not overlap.
void applyKey(const std::uint8_t* from, std::uint8_t* to, std::size_t n, const Key& key, std::uint64_t pos);
// The forms of the above this processor can run, the one applyKey uses
// first (the last, with 16-byte lanes, runs anywhere).
using KeyFunction = void (*)(const std::uint8_t* from, std::uint8_t* to, std::size_t n, const Key& key,
                             std::uint64_t pos);
std::vector<KeyFunction> keyFunctions();

// ---- Names ----
enum class LeadRule { ShiftJis, AllHigh };
LeadRule leadRuleFor(std::uint32_t codePage);
inline bool isLeadByte(LeadRule r, std::uint8_t c) {
  return r == LeadRule::AllHigh ? c >= 0x80 : ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC));
}
inline bool isSeparator(char c) { return c == '/' || c == '\\'; }

// The form a name record is compared in: upper-case bytes zero-padded to a
// multiple of 4 (always at least one zero byte), their length in 4-byte
// units and the 16-bit sum of the unpadded bytes.
struct NameKey {
  std::uint16_t units = 0;
  std::uint16_t sum = 0;
  std::string padded;
};
// Hashes the first path component of `s` (up to its end, '/' or '\\');
// returns the number of bytes the component takes.
std::size_t hashName(std::string_view s, LeadRule rule, NameKey& out);

// Splits a path into its components at '/' and '\\', keeping double-byte
// characters whole. Empty components are kept.
std::vector<std::string> splitPath(std::string_view path, LeadRule rule);

// ---- Little-endian helpers ----
inline std::uint64_t getLE(const std::uint8_t* p, std::size_t width) {
  std::uint64_t v = 0;
  for (std::size_t i = width; i-- > 0;) v = (v << 8) | p[i];
  return v;
}
inline void putLE(std::uint8_t* p, std::uint64_t v, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// ---- Header ----
struct Header {
  int version = 0;
  std::uint64_t infoSize = 0;
  std::uint64_t dataOffset = 0;
  std::uint64_t infoOffset = 0;
  std::uint64_t fileTableOffset = 0;
  std::uint64_t dirTableOffset = 0;
  std::uint32_t codePage = 0;
  std::uint32_t flags = 0;
  LeadRule rule() const;
};
// Reads an un-keyed header of headerSize(version) bytes; the version must
// already be known valid (1 to 6).
Header parseHeader(const std::uint8_t* p, int version);
// Writes it un-keyed into headerSize(h.version) bytes.
void writeHeader(const Header& h, std::uint8_t* p);

// ---- Compression ----
// Decodes one compressed entry: `src` holds its stored bytes (un-keyed),
// `dst` must have exactly the entry's data size. Fails on any inconsistency:
// header sizes that disagree with srcSize or dstSize, a truncated stream, a
// distance reaching before the output start, a distance-size code of 3, or
// output that does not fill dst exactly.
bool decompress(const std::uint8_t* src, std::size_t srcSize, std::uint8_t* dst, std::size_t dstSize);
// Encodes `n` bytes into the compressed form, header included.
std::vector<std::uint8_t> compress(const std::uint8_t* src, std::size_t n);

}  // namespace qz
