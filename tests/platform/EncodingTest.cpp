#include <gtest/gtest.h>

#include "platform/Encoding.h"
#include "platform/Log.h"

using platform::cp932ToUtf32;
using platform::cp932ToUtf8;
using platform::utf8ToCp932;

TEST(Encoding, Cp932ToUnicode) {
  // Literals are compiled to CP932: "みずうみ" is 4 two-byte characters.
  std::string s = "みずうみ";
  ASSERT_EQ(s.size(), 8u);
  EXPECT_EQ(cp932ToUtf32(s), U"みずうみ");
  EXPECT_EQ(cp932ToUtf8("A" + s), "A\xE3\x81\xBF\xE3\x81\x9A\xE3\x81\x86\xE3\x81\xBF");
}

TEST(Encoding, InvalidBytesBecomeReplacementCharacter) {
  // 0x81 0x20 is a lead byte followed by a byte that cannot trail it; a lone
  // lead byte at the end is cut off.
  std::string bad = "a\x81 b\x82";
  std::u32string got = cp932ToUtf32(bad);
  EXPECT_EQ(got.front(), U'a');
  EXPECT_NE(got.find(U'\uFFFD'), std::u32string::npos);
  EXPECT_EQ(got.back(), U'\uFFFD');
  EXPECT_NE(got.find(U'b'), std::u32string::npos);
}

TEST(Encoding, WholeTextConversionMatchesCharacterByCharacter) {
  // The log converts a whole line at once; it must give what the careful
  // per-character conversion gives, for every single- and double-byte code
  // and for text with bad bytes in it.
  auto careful = [](const std::string& s) { return platform::utf32ToUtf8(cp932ToUtf32(s)); };
  std::string all;
  for (int lead = 1; lead < 256; ++lead) {
    if (!platform::isCp932LeadByte(static_cast<unsigned char>(lead))) {
      all.push_back(static_cast<char>(lead));
      continue;
    }
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      std::string one{static_cast<char>(lead), static_cast<char>(trail)};
      ASSERT_EQ(cp932ToUtf8(one), careful(one)) << lead << " " << trail;
    }
  }
  EXPECT_EQ(cp932ToUtf8(all), careful(all));
  for (std::string bad : {std::string("a\x81 b\x82"), std::string("\x81"), std::string("x\xFF\xFDy\x85\x7F")})
    EXPECT_EQ(cp932ToUtf8(bad), careful(bad));
  EXPECT_EQ(cp932ToUtf8(""), "");
}

TEST(Encoding, Utf8RoundTrip) {
  std::string utf8 = "\xE3\x81\xBF\xE3\x81\x9A abc \xEF\xBC\x81";  // みず abc ！
  EXPECT_EQ(cp932ToUtf8(utf8ToCp932(utf8)), utf8);
  // A character CP932 cannot hold becomes '?'.
  EXPECT_EQ(utf8ToCp932("x\xF0\x9F\x98\x80y"), "x?y");
}

TEST(Log, CaptureKeepsCp932Lines) {
  platform::LogCapture cap;
  logLine("フォントの読み込みに失敗しました。");
  ASSERT_EQ(cap.lines().size(), 1u);
  EXPECT_TRUE(cap.contains("読み込み"));
}

#include <filesystem>

#include "platform/AssetFile.h"

TEST(AssetPath, BackslashSeparatesFoldersButNotInsideCharacters) {
  // "表" in CP932 is 0x95 0x5C: its second byte must survive.
  EXPECT_EQ(platform::toSlashPath("image\\chara\\a.png"), "image/chara/a.png");
  EXPECT_EQ(platform::toSlashPath("\x95\x5C\\x.png"), "\x95\x5C/x.png");
  EXPECT_EQ(platform::toSlashPath("a\\\x95"), "a/\x95");
}

TEST(AssetFile, AFolderIsNotAFile) {
  // A record with an empty file name names its folder; opening it must fail
  // rather than report a size of 2^63 - 1 for the reader to allocate.
  const std::string folder = std::filesystem::temp_directory_path().string();
  EXPECT_EQ(platform::openAsset(folder), nullptr);
  EXPECT_EQ(platform::openPlainFile(folder + "/"), nullptr);
  std::vector<std::uint8_t> bytes{1, 2, 3};
  EXPECT_FALSE(platform::readAsset(folder, bytes));
}
