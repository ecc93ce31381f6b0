#include <gtest/gtest.h>

#include <set>

#include "BuildSettings.h"
#include "data/Scrambler.h"

namespace {

struct Class {
  unsigned char first;
  int size;
  long long addend;
};
const Class kClasses[] = {{'a', 26, settings::SCRAMBLE_ADDEND_LOWER},
                          {'A', 26, settings::SCRAMBLE_ADDEND_UPPER},
                          {'0', 10, settings::SCRAMBLE_ADDEND_DIGIT}};

}  // namespace

TEST(Scrambler, EachClassIsRotatedAsAWholeByTheLengthAndNeverOntoItself) {
  // For length L a class moves by (L + its first code + its addend) mod size,
  // or by 1 when that is 0.
  for (std::size_t length = 1; length <= 60; ++length) {
    for (const Class& k : kClasses) {
      long long rotation = (static_cast<long long>(length) + k.first + k.addend) % k.size;
      if (rotation < 0) rotation += k.size;
      if (rotation == 0) rotation = 1;
      std::set<char> seen;
      for (int m = 0; m < k.size; ++m) {
        std::string name(length, '.');
        name[length / 2] = static_cast<char>(k.first + m);
        const std::string out = scrambleResourceName(name);
        ASSERT_EQ(out.size(), length);
        const char expected = static_cast<char>(k.first + (m + rotation) % k.size);
        EXPECT_EQ(out[length / 2], expected) << "length " << length << " char " << name[length / 2];
        EXPECT_NE(out[length / 2], name[length / 2]);
        seen.insert(out[length / 2]);
        EXPECT_EQ(out.substr(0, length / 2), name.substr(0, length / 2));
      }
      EXPECT_EQ(seen.size(), static_cast<std::size_t>(k.size));  // one to one
    }
  }
}

TEST(Scrambler, SlashAndAtSwapAndOtherBytesStay) {
  EXPECT_EQ(scrambleResourceName(""), "");
  const std::string others = "._- ~\\\x80\xA0\xFF";
  EXPECT_EQ(scrambleResourceName(others), others);

  // Same length, '/' in one and '@' in the other: only that position differs.
  const std::string a = scrambleResourceName("MapData/town1");
  const std::string b = scrambleResourceName("MapData@town1");
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i == 7) {
      EXPECT_EQ(a[i], '@');
      EXPECT_EQ(b[i], '/');
    } else {
      EXPECT_EQ(a[i], b[i]) << i;
    }
  }

  // Double-byte characters are not recognised: the trail byte 'A' of CP932
  // "ア" (83 41) changes like a letter, the lead byte stays.
  const std::string kana = scrambleResourceName("\x83\x41");
  EXPECT_EQ(kana[0], '\x83');
  EXPECT_NE(kana[1], 'A');
  EXPECT_TRUE(kana[1] >= 'A' && kana[1] <= 'Z');
}

TEST(Scrambler, SameDirectoryMapsDifferentlyInNamesOfAnotherLength) {
  // Consecutive lengths move a class by amounts one apart; the bump can make
  // two of them meet, never all three.
  std::set<std::string> prefixes;
  for (const char* name : {"event/a.lua", "event/ab.lua", "event/abc.lua"}) {
    prefixes.insert(scrambleResourceName(name).substr(0, 6));
  }
  EXPECT_GE(prefixes.size(), 2u);
}
