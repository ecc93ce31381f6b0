#include "data/qz/QzFormat.h"

#include <cstring>
#include <utility>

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

void applyKey(std::uint8_t* p, std::size_t n, const Key& key, std::uint64_t pos) {
  applyKey(p, p, n, key, pos);
}

namespace {

// Keying is bound by memory, not arithmetic: each store goes to a whole
// lane aligned in `to` (lanes split over two cache lines make the pass about
// a third slower), and the bulk runs from the end backwards, since the end
// of a buffer a read has just filled is what is still in the nearest cache.
// Lanes are read and written through a type that may sit anywhere and alias
// anything, and passed by reference: by value their layout would depend on
// the instruction set a caller was built for.
template <std::size_t Width>
struct Lanes {
  typedef std::uint64_t Lane __attribute__((vector_size(Width)));
  typedef std::uint64_t AnyLane __attribute__((vector_size(Width), aligned(1), may_alias));

  __attribute__((always_inline)) static void load(Lane& out, const std::uint8_t* p) {
    out = *reinterpret_cast<const AnyLane*>(p);
  }
  __attribute__((always_inline)) static void store(std::uint8_t* p, const Lane& v) {
    *reinterpret_cast<AnyLane*>(p) = v;
  }
  __attribute__((always_inline)) static void keyOne(const std::uint8_t* from, std::uint8_t* to,
                                                    const Lane& k) {
    *reinterpret_cast<AnyLane*>(to) = *reinterpret_cast<const AnyLane*>(from) ^ k;
  }

  // `lanes` whole lanes from aligned `to`, the key patterns of one block
  // held in registers: the block is unrolled, so each lane is one load, one
  // XOR and one store, with no key fetched from memory.
  template <std::size_t... J>
  __attribute__((always_inline)) static void bulk(const std::uint8_t* from, std::uint8_t* to,
                                                  std::size_t lanes, const std::uint8_t* keyRun,
                                                  std::index_sequence<J...>) {
    constexpr std::size_t kPerBlock = sizeof...(J), kBlock = kPerBlock * Width;
    Lane k[kPerBlock];
    ((load(k[J], keyRun + J * Width)), ...);
    std::size_t at = lanes / kPerBlock * kBlock;
    for (std::size_t j = lanes % kPerBlock; j-- > 0;)
      keyOne(from + at + j * Width, to + at + j * Width, k[j]);
    while (at > 0) {
      at -= kBlock;
      // Highest lane first, as the whole pass runs backwards.
      ((keyOne(from + at + (kPerBlock - 1 - J) * Width, to + at + (kPerBlock - 1 - J) * Width,
               k[kPerBlock - 1 - J])),
       ...);
    }
  }

  __attribute__((always_inline)) static void apply(const std::uint8_t* from, std::uint8_t* to, std::size_t n,
                                                   const Key& key, std::uint64_t pos) {
    // 192 bytes hold the 12-byte key a whole number of times and a whole
    // number of lanes, so one block of lane-wide key patterns serves the
    // bulk.
    constexpr std::size_t kBlock = 192, kPerBlock = kBlock / Width;
    std::uint8_t run[kBlock + 12];
    for (std::size_t r = 0; r < sizeof run / 12; ++r) std::memcpy(run + 12 * r, key.data(), 12);
    const auto pattern = [&run](std::uint64_t at) -> const std::uint8_t* { return run + at % 12; };
    if (n < Width) {
      const std::uint8_t* k = pattern(pos);
      for (std::size_t i = 0; i < n; ++i) to[i] = from[i] ^ k[i];
      return;
    }
    // The unaligned lanes at both ends are keyed before anything is written
    // (keying in place, the bulk overwrites some of their bytes) and stored
    // last, over bytes the bulk has already given the same values.
    Lane head, tail, keyHead, keyTail;
    load(head, from);
    load(keyHead, pattern(pos));
    head ^= keyHead;
    load(tail, from + n - Width);
    load(keyTail, pattern(pos + n - Width));
    tail ^= keyTail;

    const std::size_t start = (Width - reinterpret_cast<std::uintptr_t>(to) % Width) % Width;
    const std::size_t lanes = (n - start) / Width;
    bulk(from + start, to + start, lanes, pattern(pos + start), std::make_index_sequence<kPerBlock>{});
    store(to, head);
    store(to + n - Width, tail);
  }
};

__attribute__((target("avx512f"))) void applyKey512(const std::uint8_t* from, std::uint8_t* to, std::size_t n,
                                                    const Key& key, std::uint64_t pos) {
  Lanes<64>::apply(from, to, n, key, pos);
}
__attribute__((target("avx2"))) void applyKey256(const std::uint8_t* from, std::uint8_t* to, std::size_t n,
                                                 const Key& key, std::uint64_t pos) {
  Lanes<32>::apply(from, to, n, key, pos);
}
void applyKey128(const std::uint8_t* from, std::uint8_t* to, std::size_t n, const Key& key,
                 std::uint64_t pos) {
  Lanes<16>::apply(from, to, n, key, pos);
}

}  // namespace

std::vector<KeyFunction> keyFunctions() {
  __builtin_cpu_init();
  std::vector<KeyFunction> forms;
  // Processors with AVX-512 but without VBMI2 (those before Ice Lake) lower
  // their clock for a while after any 512-bit work, which would slow all
  // else for the little keying gains.
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vbmi2"))
    forms.push_back(applyKey512);
  if (__builtin_cpu_supports("avx2")) forms.push_back(applyKey256);
  forms.push_back(applyKey128);
  return forms;
}

void applyKey(const std::uint8_t* from, std::uint8_t* to, std::size_t n, const Key& key, std::uint64_t pos) {
  static const KeyFunction fastest = keyFunctions().front();
  fastest(from, to, n, key, pos);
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
