#include "data/qz/QzFormat.h"

#include <cstring>

#include "BuildSettings.h"

namespace qz {
namespace {

std::uint8_t swapNibbles(std::uint8_t b) { return static_cast<std::uint8_t>((b << 4) | (b >> 4)); }
std::uint8_t rotl(std::uint8_t b, int n) {
  n &= 7;
  return n == 0 ? b : static_cast<std::uint8_t>((b << n) | (b >> (8 - n)));
}
std::uint8_t inv(std::uint8_t b) { return static_cast<std::uint8_t>(~b); }

}  // namespace

Key makeKey(const char* keyString) {
  Key k{};
  std::size_t len = keyString ? std::strlen(keyString) : 0;
  for (std::size_t i = 0; i < k.size(); ++i)
    k[i] = len == 0 ? settings::QZ_KEY_FILL : static_cast<std::uint8_t>(keyString[i % len]);
  k[0] = inv(k[0]);
  k[1] = swapNibbles(k[1]);
  k[2] ^= settings::QZ_KEY_XOR2;
  k[3] = inv(swapNibbles(k[3]));
  k[4] = inv(k[4]);
  k[5] ^= settings::QZ_KEY_XOR5;
  k[6] = inv(k[6]);
  k[7] = inv(rotl(k[7], settings::QZ_KEY_ROT7));
  k[8] = rotl(k[8], settings::QZ_KEY_ROT8);
  k[9] ^= settings::QZ_KEY_XOR9;
  k[10] = static_cast<std::uint8_t>(swapNibbles(k[10]) ^ settings::QZ_KEY_XOR10);
  k[11] ^= settings::QZ_KEY_XOR11;
  return k;
}

Key secondKey() {
  Key k;
  k.fill(settings::QZ_SECOND_KEY);
  return k;
}

void applyKey(std::uint8_t* p, std::size_t n, const Key& key, std::uint64_t pos) { applyKey(p, p, n, key, pos); }

// With AVX2 where the processor has it: the loop is bound by how many bytes
// one instruction moves.
__attribute__((target_clones("avx2", "default"))) void applyKey(const std::uint8_t* from, std::uint8_t* to,
                                                                 std::size_t n, const Key& key,
                                                                 std::uint64_t pos) {
  // 192 bytes hold the 12-byte key a whole number of times, so the bulk
  // goes 192 bytes at a time, in six 32-byte vectors.
  typedef std::uint8_t V32 __attribute__((vector_size(32)));
  constexpr std::size_t kBlock = 192, kVectors = kBlock / 32;
  std::uint8_t run[kBlock + 12];
  for (std::size_t r = 0; r < sizeof run / 12; ++r) std::memcpy(run + 12 * r, key.data(), 12);
  const std::uint8_t* pattern = run + pos % 12;
  std::size_t i = 0;
  if (n >= kBlock) {
    V32 k[kVectors];
    std::memcpy(k, pattern, sizeof k);
    for (; i + kBlock <= n; i += kBlock)
      for (std::size_t v = 0; v < kVectors; ++v) {
        V32 d;
        std::memcpy(&d, from + i + 32 * v, 32);
        d ^= k[v];
        std::memcpy(to + i + 32 * v, &d, 32);
      }
  }
  for (std::size_t j = 0; i < n; ++i, ++j) to[i] = from[i] ^ pattern[j];
}

LeadRule leadRuleFor(std::uint32_t codePage) {
  return codePage == 936 || codePage == 949 || codePage == 950 ? LeadRule::AllHigh : LeadRule::ShiftJis;
}

std::size_t hashName(std::string_view s, LeadRule rule, NameKey& out) {
  out.padded.clear();
  std::uint32_t sum = 0;
  std::size_t i = 0;
  while (i < s.size() && !isSeparator(s[i])) {
    auto c = static_cast<std::uint8_t>(s[i]);
    if (isLeadByte(rule, c) && i + 1 < s.size()) {
      out.padded.push_back(s[i]);
      out.padded.push_back(s[i + 1]);
      sum += c + static_cast<std::uint8_t>(s[i + 1]);
      i += 2;
      continue;
    }
    if (c >= 'a' && c <= 'z') c = static_cast<std::uint8_t>(c - 'a' + 'A');
    out.padded.push_back(static_cast<char>(c));
    sum += c;
    ++i;
  }
  out.padded.resize((out.padded.size() / 4 + 1) * 4, '\0');
  out.units = static_cast<std::uint16_t>(out.padded.size() / 4);
  out.sum = static_cast<std::uint16_t>(sum);
  return i;
}

std::vector<std::string> splitPath(std::string_view path, LeadRule rule) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < path.size(); ++i) {
    auto c = static_cast<std::uint8_t>(path[i]);
    if (isLeadByte(rule, c) && i + 1 < path.size()) {
      parts.back().push_back(path[i]);
      parts.back().push_back(path[++i]);
    } else if (isSeparator(path[i])) {
      parts.emplace_back();
    } else {
      parts.back().push_back(path[i]);
    }
  }
  return parts;
}

LeadRule Header::rule() const {
  if (version <= 3) return LeadRule::ShiftJis;
  if (version == 6 && flags != 0) return LeadRule::ShiftJis;
  return leadRuleFor(codePage);
}

Header parseHeader(const std::uint8_t* p, int version) {
  Header h;
  h.version = version;
  h.infoSize = getLE(p + 4, 4);
  if (version <= 5) {
    h.dataOffset = getLE(p + 8, 4);
    h.infoOffset = getLE(p + 12, 4);
    h.fileTableOffset = getLE(p + 16, 4);
    h.dirTableOffset = getLE(p + 20, 4);
    if (version >= 4) h.codePage = static_cast<std::uint32_t>(getLE(p + 24, 4));
  } else {
    h.dataOffset = getLE(p + 8, 8);
    h.infoOffset = getLE(p + 16, 8);
    h.fileTableOffset = getLE(p + 24, 8);
    h.dirTableOffset = getLE(p + 32, 8);
    h.codePage = static_cast<std::uint32_t>(getLE(p + 40, 4));
    h.flags = static_cast<std::uint32_t>(getLE(p + 44, 4));
  }
  return h;
}

void writeHeader(const Header& h, std::uint8_t* p) {
  std::memset(p, 0, headerSize(h.version));
  putLE(p, kMagic, 2);
  putLE(p + 2, static_cast<std::uint64_t>(h.version), 2);
  putLE(p + 4, h.infoSize, 4);
  if (h.version <= 5) {
    putLE(p + 8, h.dataOffset, 4);
    putLE(p + 12, h.infoOffset, 4);
    putLE(p + 16, h.fileTableOffset, 4);
    putLE(p + 20, h.dirTableOffset, 4);
    if (h.version >= 4) putLE(p + 24, h.codePage, 4);
  } else {
    putLE(p + 8, h.dataOffset, 8);
    putLE(p + 16, h.infoOffset, 8);
    putLE(p + 24, h.fileTableOffset, 8);
    putLE(p + 32, h.dirTableOffset, 8);
    putLE(p + 40, h.codePage, 4);
    putLE(p + 44, h.flags, 4);
  }
}

}  // namespace qz
