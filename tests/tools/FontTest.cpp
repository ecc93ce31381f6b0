#include <SDL_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "AssetReaders.h"
#include "RecipeFixture.h"
#include "tools/assetgen/FontRename.h"

using namespace assetgen_test;

namespace {

const char* const kSource = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";
// Sources are compiled to CP932; the recipe and the font hold UTF-8.
const char* utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }
const char* const kFamily = utf8(u8"うずらフォント");

uint32_t be32(const std::vector<uint8_t>& v, size_t at) {
  return uint32_t(v[at]) << 24 | uint32_t(v[at + 1]) << 16 | uint32_t(v[at + 2]) << 8 | v[at + 3];
}

}  // namespace

class FontTest : public RecipeFixture {
 protected:
  void SetUp() override {
    RecipeFixture::SetUp();
    recipe("font.lua", std::string("font{path = \"font/uzura.ttf\", source = \"") + kSource +
                           "\", family = \"" + kFamily + "\"}");
    ASSERT_EQ(run(), "");
  }
};

// FreeType's own family_name (what TTF_FontFaceFamilyName returns) keeps only
// ASCII and shows "???????" here, so the name records are read through its
// SFNT name interface, as fontconfig does.
TEST_F(FontTest, FamilyNameRecordsCarryTheNewName) {
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(lib, out("font/uzura.ttf").c_str(), 0, &face), 0);
  std::string expected;  // UTF-16BE of the family
  for (char16_t ch : std::u16string(u"うずらフォント"))
    expected += char(ch >> 8), expected += char(ch & 0xFF);
  std::set<int> windowsIds;
  for (FT_UInt i = 0; i < FT_Get_Sfnt_Name_Count(face); ++i) {
    FT_SfntName n;
    ASSERT_EQ(FT_Get_Sfnt_Name(face, i, &n), 0);
    bool familyId = n.name_id == 1 || n.name_id == 4 || n.name_id == 16;
    std::string text(reinterpret_cast<const char*>(n.string), n.string_len);
    if (n.platform_id == 1) {
      EXPECT_FALSE(familyId) << "Mac Roman record " << n.name_id << " kept";
    }
    if (n.platform_id == 3 && familyId) {
      EXPECT_EQ(text, expected) << "record " << n.name_id << " language " << n.language_id;
      windowsIds.insert(n.name_id);
    }
    if (n.platform_id == 3 && n.name_id == 6) {
      EXPECT_EQ(text, std::string("\0V\0L\0-\0G\0o\0t\0h\0i\0c\0-\0R\0e\0g\0u\0l\0a\0r", 34));  // kept
    }
  }
  EXPECT_EQ(windowsIds, (std::set<int>{1, 4}));  // the source has no typographic family record
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

TEST_F(FontTest, RenamedFontStillDraws) {
  ASSERT_EQ(TTF_Init(), 0);
  TTF_Font* font = TTF_OpenFont(out("font/uzura.ttf").c_str(), 24);
  ASSERT_NE(font, nullptr) << TTF_GetError();
  EXPECT_TRUE(TTF_GlyphIsProvided(font, 0x3042));  // あ
  int w = 0, h = 0;
  EXPECT_EQ(TTF_SizeUTF8(font, kFamily, &w, &h), 0);
  EXPECT_GT(w, 24 * 6);
  TTF_CloseFont(font);
  TTF_Quit();
}

TEST_F(FontTest, FontconfigFindsTheFileByTheNewName) {
  FcConfig* config = FcConfigCreate();
  ASSERT_TRUE(
      FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(out("font/uzura.ttf").c_str())));
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFamily));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  ASSERT_NE(match, nullptr);
  FcChar8* family = nullptr;
  ASSERT_EQ(FcPatternGetString(match, FC_FAMILY, 0, &family), FcResultMatch);
  EXPECT_STREQ(reinterpret_cast<const char*>(family), kFamily);
  FcChar8* file = nullptr;
  ASSERT_EQ(FcPatternGetString(match, FC_FILE, 0, &file), FcResultMatch);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file)), out("font/uzura.ttf"));
  FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
}

TEST_F(FontTest, ChecksumsAreConsistent) {
  std::vector<uint8_t> f = readBytes(out("font/uzura.ttf"));
  ASSERT_GT(f.size(), 12u);
  EXPECT_EQ(assetgen::sfntChecksum(f.data(), f.size()), 0xB1B0AFBAu);
  int tables = f[4] << 8 | f[5];
  uint32_t lastTag = 0;
  for (int i = 0; i < tables; ++i) {
    size_t d = 12 + i * 16;
    uint32_t tag = be32(f, d), sum = be32(f, d + 4), off = be32(f, d + 8), len = be32(f, d + 12);
    EXPECT_GT(tag, lastTag) << "directory not sorted by tag";
    lastTag = tag;
    ASSERT_LE(size_t(off) + len, f.size());
    EXPECT_EQ(off % 4, 0u);
    std::vector<uint8_t> table(f.begin() + off, f.begin() + off + len);
    if (tag == 0x68656164) std::memset(table.data() + 8, 0, 4);  // head: without checkSumAdjustment
    EXPECT_EQ(assetgen::sfntChecksum(table.data(), table.size()), sum) << "table " << i;
  }
}

TEST(FontRename, RejectsWhatIsNotASingleFont) {
  std::vector<std::vector<uint8_t>> bad = {
      {},
      {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1},
      {0, 1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0},  // nine tables, no directory
  };
  // A directory entry that points past the end of the file.
  std::vector<uint8_t> past = {0,   1,   0, 0, 0, 1, 0, 16, 0, 0,  0, 0, 'n', 'a',
                               'm', 'e', 0, 0, 0, 0, 0, 0,  0, 28, 0, 0, 1,   0};
  bad.push_back(past);
  for (const auto& b : bad) EXPECT_THROW(assetgen::renameFontFamily(b, "X"), std::runtime_error);
}
