#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "data/qz/QzFormat.h"

namespace qz {

namespace {

// Room left at the end of the output (and of the input) below which the
// fast loop hands over to the exact one.
constexpr std::size_t kSlack = 32;

inline void copy16(std::uint8_t* to, const std::uint8_t* from) { std::memcpy(to, from, 16); }

// i % d for the pattern of a match whose distance d is below 16.
struct Periods {
  std::uint8_t index[16][16];
  constexpr Periods() : index{} {
    for (int d = 1; d < 16; ++d)
      for (int i = 0; i < 16; ++i) index[d][i] = static_cast<std::uint8_t>(i % d);
  }
};
constexpr Periods kPeriods;

// The bulk of a stream, while there is slack at both ends: literals go 16
// bytes at a time found with a vector compare, matches in fixed 16-byte
// copies that may write past their end into the slack (the next step
// overwrites it), and matches closer than 16 bytes as a repeated pattern.
// Stops at a token boundary; returns false on a damaged stream.
bool decodeBulk(const std::uint8_t*& inRef, const std::uint8_t* inEnd, std::uint8_t*& outRef,
                std::uint8_t* dst, std::uint8_t* outEnd, std::uint8_t esc) {
  const std::uint8_t* in = inRef;
  std::uint8_t* out = outRef;
#ifdef __SSE2__
  const __m128i escs = _mm_set1_epi8(static_cast<char>(esc));
#endif
  while (static_cast<std::size_t>(inEnd - in) >= kSlack && static_cast<std::size_t>(outEnd - out) >= kSlack) {
    // Literals up to the next escape byte.
    unsigned run;
#ifdef __SSE2__
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, escs)));
    run = mask ? static_cast<unsigned>(__builtin_ctz(mask)) : 16u;
#else
    copy16(out, in);
    run = 0;
    while (run < 16 && in[run] != esc) ++run;
#endif
    in += run;
    out += run;
    if (run == 16) continue;

    ++in;  // the escape byte
    const std::uint8_t c = *in++;
    if (c == esc) {
      *out++ = esc;
      continue;
    }
    const unsigned code = c > esc ? c - 1u : c;
    std::size_t length = code >> 3;
    if (code & 4) length |= static_cast<std::size_t>(*in++) << 5;
    length += kMinMatch;
    const unsigned distBytes = (code & 3) + 1;
    if (distBytes == 4) return false;
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the distance is read as a little-endian word");
    std::uint32_t raw;
    std::memcpy(&raw, in, 4);  // the slack holds the bytes past a short field
    const std::size_t distance = (raw & (0xFFFFFFu >> (8 * (3 - distBytes)))) + 1;
    in += distBytes;
    if (distance > static_cast<std::size_t>(out - dst) || length > static_cast<std::size_t>(outEnd - out))
      return false;
    const std::uint8_t* from = out - distance;
    if (length + 16 > static_cast<std::size_t>(outEnd - out)) {
      // Near the end: exactly.
      for (std::size_t k = 0; k < length; ++k) out[k] = from[k];
    } else if (length > 16 && distance >= length) {
      std::memcpy(out, from, length);
    } else if (distance >= 16) {
      // Each 16-byte step reads only bytes written before it.
      for (std::size_t k = 0; k < length; k += 16) copy16(out + k, from + k);
    } else if (distance <= 8 && (distance & (distance - 1)) == 0) {
      // 1, 2, 4 or 8 bytes (a run of one pixel): the period spread over a
      // word by one multiply.
      static constexpr std::uint64_t kSpread[9] = {0, 0x0101010101010101ull, 0x0001000100010001ull, 0,
                                                   0x0000000100000001ull, 0, 0, 0, 1};
      std::uint64_t word;
      std::memcpy(&word, from, 8);  // bytes past the period are masked off
      if (distance < 8) word &= (std::uint64_t{1} << (8 * distance)) - 1;
      word *= kSpread[distance];
      for (std::size_t k = 0; k < length; k += 16) {
        std::memcpy(out + k, &word, 8);
        std::memcpy(out + k + 8, &word, 8);
      }
    } else {
      // The pattern of `distance` bytes, laid down in steps of a whole
      // number of periods.
      std::uint8_t pattern[16];
      const std::uint8_t* period = kPeriods.index[distance];
      for (int i = 0; i < 16; ++i) pattern[i] = from[period[i]];
      const std::size_t step = 16 - 16 % distance;
      for (std::size_t k = 0; k < length; k += step) copy16(out + k, pattern);
    }
    out += length;
  }
  inRef = in;
  outRef = out;
  return true;
}

}  // namespace

bool decompress(const std::uint8_t* src, std::size_t srcSize, std::uint8_t* dst, std::size_t dstSize) {
  if (srcSize < kCompressedHeaderSize) return false;
  if (getLE(src, 4) != dstSize || getLE(src + 4, 4) != srcSize) return false;
  const std::uint8_t esc = src[8];
  const std::uint8_t* in = src + kCompressedHeaderSize;
  const std::uint8_t* const inEnd = src + srcSize;
  std::uint8_t* out = dst;
  std::uint8_t* const outEnd = dst + dstSize;
  if (!decodeBulk(in, inEnd, out, dst, outEnd, esc)) return false;

  // The last tokens, exactly.
  while (in < inEnd) {
    // A run of literals up to the next escape byte.
    const void* hit = std::memchr(in, esc, static_cast<std::size_t>(inEnd - in));
    const std::uint8_t* runEnd = hit ? static_cast<const std::uint8_t*>(hit) : inEnd;
    std::size_t run = static_cast<std::size_t>(runEnd - in);
    if (run > static_cast<std::size_t>(outEnd - out)) return false;
    if (run > 0) std::memcpy(out, in, run);  // dst may be null when dstSize is 0
    out += run;
    in = runEnd;
    if (in == inEnd) break;

    ++in;  // the escape byte
    if (in == inEnd) return false;
    std::uint8_t c = *in++;
    if (c == esc) {
      if (out == outEnd) return false;
      *out++ = esc;
      continue;
    }
    unsigned code = c > esc ? c - 1u : c;
    std::size_t length = code >> 3;
    if (code & 4) {
      if (in == inEnd) return false;
      length |= static_cast<std::size_t>(*in++) << 5;
    }
    length += kMinMatch;
    unsigned distBytes = (code & 3) + 1;
    if (distBytes == 4 || static_cast<std::size_t>(inEnd - in) < distBytes) return false;
    std::size_t distance = static_cast<std::size_t>(getLE(in, distBytes)) + 1;
    in += distBytes;
    if (distance > static_cast<std::size_t>(out - dst) || length > static_cast<std::size_t>(outEnd - out))
      return false;

    const std::uint8_t* from = out - distance;
    if (distance >= length) {
      std::memcpy(out, from, length);
      out += length;
    } else if (distance >= 8) {
      // Overlapping, but whole 8-byte steps never read what they write.
      std::size_t k = 0;
      for (; k + 8 <= length; k += 8) std::memcpy(out + k, from + k, 8);
      for (; k < length; ++k) out[k] = from[k];
      out += length;
    } else {
      for (std::size_t k = 0; k < length; ++k) out[k] = from[k];
      out += length;
    }
  }
  return out == outEnd;
}

namespace {

constexpr int kHashBits = 17;
constexpr int kChainDepth = 48;

inline std::uint32_t hash4(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return (v * 2654435761u) >> (32 - kHashBits);
}

inline std::size_t distanceBytes(std::size_t distance) {
  std::size_t d = distance - 1;
  return d < 0x100 ? 1 : d < 0x10000 ? 2 : 3;
}

inline std::size_t matchCost(std::size_t length, std::size_t distance) {
  return 2 + (length - kMinMatch >= 32 ? 1 : 0) + distanceBytes(distance);
}

}  // namespace

std::vector<std::uint8_t> compress(const std::uint8_t* src, std::size_t n) {
  // The escape byte is the rarest byte, so few literals need doubling.
  std::size_t counts[256] = {};
  for (std::size_t i = 0; i < n; ++i) ++counts[src[i]];
  std::uint8_t esc = 0;
  for (int b = 1; b < 256; ++b)
    if (counts[b] < counts[esc]) esc = static_cast<std::uint8_t>(b);

  std::vector<std::uint8_t> out(kCompressedHeaderSize);
  out.reserve(n / 2 + 64);
  out[8] = esc;

  std::vector<std::int32_t> head(std::size_t{1} << kHashBits, -1);
  std::vector<std::int32_t> prev(n, -1);
  auto insert = [&](std::size_t pos) {
    if (pos + 4 > n) return;
    std::uint32_t h = hash4(src + pos);
    prev[pos] = head[h];
    head[h] = static_cast<std::int32_t>(pos);
  };

  std::size_t i = 0;
  while (i < n) {
    std::size_t bestLen = 0, bestDist = 0;
    long bestGain = 0;
    if (i + kMinMatch <= n) {
      std::size_t maxLen = std::min(kMaxMatch, n - i);
      std::int32_t cand = head[hash4(src + i)];
      for (int depth = 0; cand >= 0 && depth < kChainDepth;
           ++depth, cand = prev[static_cast<std::size_t>(cand)]) {
        std::size_t c = static_cast<std::size_t>(cand);
        std::size_t dist = i - c;
        if (dist > kMaxDistance) break;
        if (bestLen && bestLen < maxLen && src[c + bestLen] != src[i + bestLen]) continue;
        if (std::memcmp(src + c, src + i, kMinMatch) != 0) continue;  // a hash collision
        std::size_t len = kMinMatch;
        while (len < maxLen && src[c + len] == src[i + len]) ++len;
        if (len < kMinMatch) continue;
        long gain = static_cast<long>(len) - static_cast<long>(matchCost(len, dist));
        if (gain > bestGain) {
          bestGain = gain;
          bestLen = len;
          bestDist = dist;
          if (len == maxLen) break;
        }
      }
    }
    if (bestGain > 0) {
      std::size_t m = bestLen - kMinMatch;
      std::size_t d = bestDist - 1;
      std::size_t db = distanceBytes(bestDist);
      unsigned code = static_cast<unsigned>(((m & 31) << 3) | (db - 1));
      if (m >= 32) code |= 4;
      out.push_back(esc);
      out.push_back(static_cast<std::uint8_t>(code >= esc ? code + 1 : code));
      if (m >= 32) out.push_back(static_cast<std::uint8_t>(m >> 5));
      for (std::size_t k = 0; k < db; ++k) out.push_back(static_cast<std::uint8_t>(d >> (8 * k)));
      for (std::size_t k = 0; k < bestLen; ++k) insert(i + k);
      i += bestLen;
    } else {
      out.push_back(src[i]);
      if (src[i] == esc) out.push_back(esc);
      insert(i);
      ++i;
    }
  }
  putLE(out.data(), n, 4);
  putLE(out.data() + 4, out.size(), 4);
  return out;
}

}  // namespace qz
