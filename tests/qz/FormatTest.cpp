#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "data/qz/QzFormat.h"

using namespace qz;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A compressed entry: the 9-byte header around a hand-written coded stream.
Bytes coded(std::uint8_t esc, const Bytes& stream, std::size_t outSize) {
  Bytes b(kCompressedHeaderSize + stream.size());
  putLE(b.data(), outSize, 4);
  putLE(b.data() + 4, b.size(), 4);
  b[8] = esc;
  std::copy(stream.begin(), stream.end(), b.begin() + kCompressedHeaderSize);
  return b;
}

bool decode(const Bytes& src, std::size_t outSize, Bytes& out) {
  out.assign(outSize, 0xCD);
  return decompress(src.data(), src.size(), out.data(), out.size());
}

}  // namespace

TEST(QzKey, KeyStringIsRepeatedOrCutToTwelveBytes) {
  EXPECT_EQ(makeKey("abcdefghi"), makeKey("abcdefghiabc"));
  EXPECT_EQ(makeKey("abcdefghiabcXYZ"), makeKey("abcdefghiabc"));
  EXPECT_EQ(makeKey("ab"), makeKey("abababababab"));
  EXPECT_EQ(makeKey(""), makeKey(nullptr));
  EXPECT_NE(makeKey("abcdefghi"), makeKey("abcdefghj"));
  EXPECT_NE(makeKey(nullptr), secondKey());
}

TEST(QzKey, KeyingIsItsOwnInverseAndFollowsThePosition) {
  Key k = makeKey("mossbrook");
  Bytes plain(1000);
  for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i * 7);
  for (std::uint64_t pos : {0ull, 5ull, 11ull, 12ull, 1000003ull}) {
    Bytes b = plain;
    applyKey(b.data(), b.size(), k, pos);
    for (std::size_t i = 0; i < b.size(); ++i)
      ASSERT_EQ(b[i], plain[i] ^ k[(pos + i) % 12]) << pos << " " << i;
    // Keying in two pieces at the matching positions gives the same bytes.
    Bytes c = plain;
    applyKey(c.data(), 37, k, pos);
    applyKey(c.data() + 37, c.size() - 37, k, pos + 37);
    EXPECT_EQ(b, c);
    // From one buffer into another, the same bytes.
    Bytes d(plain.size());
    applyKey(plain.data(), d.data(), d.size(), k, pos);
    EXPECT_EQ(d, b);
    applyKey(b.data(), b.size(), k, pos);
    EXPECT_EQ(b, plain);
  }
}

// Keying works a lane at a time on lanes aligned in the destination, with
// the ends done apart: every length around the lane and key sizes, every
// destination and source misalignment and every key phase must give the
// bytes of the one-byte-at-a-time definition, in place and between buffers,
// in every form this processor can run.
TEST(QzKey, EveryLengthAlignmentAndPhaseGivesTheDefinedBytes) {
  const Key k = makeKey("mossbrook");
  Bytes plain(1200);
  std::mt19937 rng(5);
  for (auto& b : plain) b = static_cast<std::uint8_t>(rng());
  const std::size_t lengths[] = {0,   1,   11,  12,  15,  16,  17,  31,  32,  33,   47,  63,  64,
                                 65,  95,  96,  97,  127, 128, 129, 191, 192, 193,  200, 223, 224,
                                 255, 256, 257, 383, 384, 385, 575, 576, 577, 1000, 1100};
  // Nothing around the range is touched.
  const auto untouched = [](const Bytes& b, std::size_t from, std::size_t n) {
    return std::all_of(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(from),
                       [](std::uint8_t x) { return x == 0xEE; }) &&
           std::all_of(b.begin() + static_cast<std::ptrdiff_t>(from + n), b.end(),
                       [](std::uint8_t x) { return x == 0xEE; });
  };
  std::vector<KeyFunction> forms = keyFunctions();
  ASSERT_FALSE(forms.empty());
  forms.push_back([](const std::uint8_t* from, std::uint8_t* to, std::size_t n, const Key& key,
                     std::uint64_t pos) { applyKey(from, to, n, key, pos); });
  for (KeyFunction fn : forms)
    for (std::size_t n : lengths)
      for (std::size_t toOffset = 0; toOffset < 64; ++toOffset)
        for (std::uint64_t pos : {0ull, 1ull, 7ull, 11ull, 1000003ull}) {
          Bytes want(n);
          for (std::size_t i = 0; i < n; ++i) want[i] = plain[i] ^ k[(pos + i) % 12];
          Bytes inPlace(n + 64, 0xEE);
          std::copy(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(n),
                    inPlace.begin() + toOffset);
          fn(inPlace.data() + toOffset, inPlace.data() + toOffset, n, k, pos);
          ASSERT_TRUE(std::equal(want.begin(), want.end(), inPlace.begin() + toOffset))
              << n << " " << toOffset << " " << pos;
          ASSERT_TRUE(untouched(inPlace, toOffset, n)) << n << " " << toOffset;
          const std::size_t fromOffset = (toOffset * 7 + 3) % 64;
          Bytes from(n + 64), to(n + 64, 0xEE);
          std::copy(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(n), from.begin() + fromOffset);
          fn(from.data() + fromOffset, to.data() + toOffset, n, k, pos);
          ASSERT_TRUE(std::equal(want.begin(), want.end(), to.begin() + toOffset))
              << n << " " << toOffset << " " << pos;
          ASSERT_TRUE(untouched(to, toOffset, n)) << n << " " << toOffset;
        }
}

TEST(QzName, HashingUpperCasesSingleBytesAndKeepsDoubleByteCharacters) {
  struct Case {
    const char* in;
    LeadRule rule;
    std::size_t consumed;
    std::string padded;
  };
  const Case cases[] = {
      {"abc", LeadRule::ShiftJis, 3, std::string("ABC\0", 4)},
      {"abcd", LeadRule::ShiftJis, 4, std::string("ABCD\0\0\0\0", 8)},
      {"Ui/skip.png", LeadRule::ShiftJis, 2, std::string("UI\0\0", 4)},
      {"a\\b", LeadRule::ShiftJis, 1, std::string("A\0\0\0", 4)},
      // 0x95 0x5C: the second byte is '\\' but belongs to the character.
      {"\x95\x5cz/x", LeadRule::ShiftJis, 3, std::string("\x95\x5cZ\0", 4)},
      // 0x82 0x61: a lower-case letter as second byte stays as it is.
      {"\x82\x61q", LeadRule::ShiftJis, 3, std::string("\x82\x61Q\0", 4)},
      // 0xA1 is a single byte under Shift-JIS, a lead byte under GBK.
      {"\xa1z", LeadRule::ShiftJis, 2, std::string("\xa1Z\0\0", 4)},
      {"\xa1z", LeadRule::AllHigh, 2, std::string("\xa1z\0\0", 4)},
      {"", LeadRule::ShiftJis, 0, std::string("\0\0\0\0", 4)},
  };
  for (const Case& c : cases) {
    NameKey k;
    EXPECT_EQ(hashName(c.in, c.rule, k), c.consumed) << c.in;
    EXPECT_EQ(k.padded, c.padded) << c.in;
    EXPECT_EQ(k.units, c.padded.size() / 4) << c.in;
    unsigned sum = 0;
    for (unsigned char ch : c.padded) sum += ch;
    EXPECT_EQ(k.sum, sum & 0xFFFF) << c.in;
  }
  EXPECT_EQ(leadRuleFor(936), LeadRule::AllHigh);
  EXPECT_EQ(leadRuleFor(949), LeadRule::AllHigh);
  EXPECT_EQ(leadRuleFor(950), LeadRule::AllHigh);
  EXPECT_EQ(leadRuleFor(932), LeadRule::ShiftJis);
  EXPECT_EQ(leadRuleFor(1252), LeadRule::ShiftJis);
}

TEST(QzDecode, CodedStreams) {
  const std::uint8_t E = 0x10;
  // Match code c' = ((length - 4) << 3) | distance bytes - 1; codes at or
  // above E are written one higher.
  struct Case {
    const char* what;
    Bytes stream;
    Bytes expect;  // empty with ok=false
    bool ok;
  };
  const Case cases[] = {
      {"escape escape is a literal escape", {E, E}, {E}, true},
      {"length 10 at distance 1 repeats the last byte",
       {'A', E, ((10 - 4) << 3) + 1, 0},
       Bytes(11, 'A'),
       true},
      {"two-byte distance",
       {'a', 'b', 'c', 'd', E, 0x01, 3, 0},
       {'a', 'b', 'c', 'd', 'a', 'b', 'c', 'd'},
       true},
      {"code above the escape is stored one higher",
       {'x', 'y', E, static_cast<std::uint8_t>(((7 - 4) << 3) + 1), 1},
       {'x', 'y', 'x', 'y', 'x', 'y', 'x', 'y', 'x'},
       true},
      {"distance before the output start", {'A', E, 0x00, 1}, {}, false},
      {"distance at the very start", {E, 0x00, 0}, {}, false},
      {"distance-size code 3", {'A', E, 0x03, 0, 0, 0, 0}, {}, false},
      {"stream ends after the escape", {'A', E}, {}, false},
      {"stream ends before the length extension", {'A', E, 0x04}, {}, false},
      {"stream ends inside the distance", {'A', 'B', E, 0x01, 0}, {}, false},
  };
  for (const Case& c : cases) {
    Bytes out;
    std::size_t size = c.ok ? c.expect.size() : 16;
    bool ok = decode(coded(E, c.stream, size), size, out);
    EXPECT_EQ(ok, c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(out, c.expect) << c.what;
    }
  }
}

TEST(QzDecode, LongestMatchUsesTheLengthExtension) {
  // c' = ((8191 & 31) << 3) | 4, extension byte 8191 >> 5 = 255.
  Bytes out;
  ASSERT_TRUE(decode(coded(0xFF, {'z', 0xFF, (31 << 3) | 4, 255, 0}, 8196), 8196, out));
  EXPECT_EQ(out, Bytes(8196, 'z'));
}

TEST(QzDecode, SizesMustAgreeWithTheEntry) {
  Bytes good = coded(0x10, {'a', 'b', 'c'}, 3), out;
  ASSERT_TRUE(decode(good, 3, out));
  EXPECT_FALSE(decode(good, 4, out)) << "entry larger than the header says";
  EXPECT_FALSE(decode(good, 2, out)) << "entry smaller than the header says";
  Bytes lying = good;
  putLE(lying.data() + 4, lying.size() + 1, 4);
  EXPECT_FALSE(decode(lying, 3, out)) << "compressed size disagrees with the stored size";
  // The header claims more output than the stream gives, or less.
  EXPECT_FALSE(decode(coded(0x10, {'a', 'b'}, 3), 3, out));
  EXPECT_FALSE(decode(coded(0x10, {'a', 'b', 'c', 'd'}, 3), 3, out));
  EXPECT_FALSE(decode(coded(0x10, {'a', 0x10, ((10 - 4) << 3) + 1, 0}, 5), 5, out))
      << "match runs past the end";
  EXPECT_FALSE(decode(Bytes(8, 0), 0, out)) << "shorter than its header";
  EXPECT_FALSE(decode(coded(0x10, {0x10, 0x10}, 0), 0, out)) << "an empty entry with a stream";
  EXPECT_TRUE(decode(coded(0x10, {}, 0), 0, out)) << "an empty entry";
}

TEST(QzEncode, RoundTripsAndShrinksWhatRepeats) {
  std::mt19937 rng(7);
  std::vector<std::pair<const char*, Bytes>> inputs;
  inputs.push_back({"empty", {}});
  inputs.push_back({"one byte", {42}});
  inputs.push_back({"one value, longer than the longest match", Bytes(100000, 'q')});
  Bytes text;
  for (int i = 0; i < 3000; ++i) {
    std::string line = "line " + std::to_string(i % 97) + " of the lake\n";
    text.insert(text.end(), line.begin(), line.end());
  }
  inputs.push_back({"text", text});
  Bytes noise(70000);
  for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
  inputs.push_back({"noise", noise});
  // Every byte value common, so the escape byte appears in literals often;
  // plus repeats far apart to need three-byte distances.
  Bytes mixed;
  for (int r = 0; r < 3; ++r) {
    for (int i = 0; i < 256 * 40; ++i) mixed.push_back(static_cast<std::uint8_t>(i * 31 + (i >> 8)));
    for (int i = 0; i < 70000; ++i) mixed.push_back(static_cast<std::uint8_t>(rng()));
  }
  mixed.insert(mixed.end(), noise.begin(), noise.begin() + 5000);
  inputs.push_back({"mixed", mixed});

  // Runs of every short period (1 to 20 bytes, as runs of one pixel or of
  // a few) between bits of noise, ending at every distance from the end of
  // the output, so that matches near the end and close to themselves are
  // decoded both in the bulk and in the exact tail.
  Bytes runs;
  for (int period = 1; period <= 20; ++period)
    for (int length : {4, 5, 15, 16, 17, 31, 33, 100, 1000}) {
      for (int k = 0; k < 3; ++k) runs.push_back(static_cast<std::uint8_t>(rng()));
      Bytes unit(static_cast<std::size_t>(period));
      for (auto& b : unit) b = static_cast<std::uint8_t>(rng());
      for (int i = 0; i < period + length; ++i) runs.push_back(unit[static_cast<std::size_t>(i % period)]);
    }
  for (std::size_t cut : {runs.size(), runs.size() - 1, runs.size() - 7, runs.size() - 16, runs.size() - 40})
    inputs.push_back({"short periods", Bytes(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(cut))});

  for (auto& [what, in] : inputs) {
    Bytes c = compress(in.data(), in.size());
    Bytes out(in.size());
    ASSERT_TRUE(decompress(c.data(), c.size(), out.data(), out.size())) << what;
    EXPECT_EQ(out, in) << what;
  }
  EXPECT_LT(compress(text.data(), text.size()).size(), text.size() / 3);
  EXPECT_LT(compress(inputs[2].second.data(), 100000).size(), 200u);
}
