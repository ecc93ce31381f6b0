#include <algorithm>
#include <cstring>

#include "data/qz/QzFormat.h"

namespace qz {

bool decompress(const std::uint8_t* src, std::size_t srcSize, std::uint8_t* dst, std::size_t dstSize) {
  if (srcSize < kCompressedHeaderSize) return false;
  if (getLE(src, 4) != dstSize || getLE(src + 4, 4) != srcSize) return false;
  const std::uint8_t esc = src[8];
  const std::uint8_t* in = src + kCompressedHeaderSize;
  const std::uint8_t* const inEnd = src + srcSize;
  std::uint8_t* out = dst;
  std::uint8_t* const outEnd = dst + dstSize;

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
