#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TextFixture.h"
#include "data/records/ImageRecords.h"
#include "platform/Encoding.h"
#include "core/Strings.h"
#include "services/graphics/Text.h"

namespace {

class TextTest : public TextFixture {
 protected:
  // A font text of the given grid; font "F" is made for it.
  std::shared_ptr<FontText> fontText(int maxCols, int maxRows, int alignment = 0, int spacex = 20,
                                     int spacey = 30) {
    addTextFont("F", spacex, spacey, maxCols, maxRows, alignment, 16);
    return std::make_shared<FontText>(-1, 10, false, "", "F");
  }
  std::vector<std::string> drawnStrings() {
    std::vector<std::string> out;
    for (const auto& c : rec->callsNamed("drawString")) out.push_back(c.args[2]);
    return out;
  }
  std::vector<std::pair<std::string, std::string>> drawnPositions() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& c : rec->callsNamed("drawString")) out.emplace_back(c.args[0], c.args[1]);
    return out;
  }
};

TEST_F(TextTest, LayoutWrapsCutsAndLetsTheTwoMarksPassTheLimit) {
  struct Case {
    int cols, rows;
    bool overflow;
    std::wstring in;
    std::vector<std::wstring> lines;
    int maxLineLength;
  } cases[] = {
      {3, 2, false, L"abcdefgh", {L"abc", L"def", L"g"}, 3},  // the wrap at the limit keeps its character
      {3, 100, false, L"ab\u3002\u3001z", {L"ab\u3002\u3001", L"z"}, 3},
      {3, 100, false, L"abc\u3002d", {L"abc\u3002", L"d"}, 3},
      {3, 1, false, L"a\nb", {L"a"}, 1},  // a line feed at the limit adds nothing
      {3, 1, true, L"a\nb", {L"a", L"b"}, 1},
      {3, 2, true, L"abcdefgh", {L"abc", L"def", L"gh"}, 3},
      {10, 10, false, L"ab\ncdef", {L"ab", L"cdef"}, 4},
      {10, 10, false, L"a\n\nb", {L"a", L"", L"b"}, 1},
      {10, 10, false, L"", {}, 0},
  };
  for (const Case& c : cases) {
    addTextFont("F", 20, 30, c.cols, c.rows, 0, 16);
    auto t = std::make_shared<FontText>(-1, 10, false, "", "F");
    // overflow is not a font setting; image texts take it.
    auto it = std::make_shared<ImageText>("d/", "n", 20, 30, c.cols, c.rows, 0, 10, c.overflow);
    Text& text = c.overflow ? static_cast<Text&>(*it) : static_cast<Text&>(*t);
    text.setText(c.in);
    EXPECT_EQ(text.getLines(), c.lines) << toNarrowString(c.in);
    EXPECT_EQ(text.getLineCount(), static_cast<int>(c.lines.size()));
    EXPECT_EQ(text.getMaxLineLength(), c.maxLineLength) << toNarrowString(c.in);
    EXPECT_TRUE(text.getPlaced().empty());
  }
}

TEST_F(TextTest, AlignmentOffsets) {
  struct Case {
    int alignment;
    std::wstring in;
    std::vector<std::pair<int, int>> offsets;  // (dx, dy) in reading order
  } cases[] = {
      {0, L"ab\nc", {{0, 0}, {20, 0}, {0, 30}}},
      {1, L"abcd", {{-40, 0}, {-20, 0}, {0, 0}, {20, 0}}},
      {1, L"abc", {{-30, 0}, {-10, 0}, {10, 0}}},
      {2, L"abc\nd", {{0, 0}, {20, 0}, {40, 0}, {40, 30}}},  // right edges line up
      {7, L"ab", {{0, 0}, {0, 0}}},
  };
  for (const Case& c : cases) {
    auto t = fontText(10, 10, c.alignment);
    t->setText(c.in);
    t->showAll();
    std::vector<std::pair<int, int>> got;
    for (const auto& [line, cols] : t->getPlaced())
      for (const auto& [col, p] : cols) got.emplace_back(p.dx, p.dy);
    EXPECT_EQ(got, c.offsets) << "alignment " << c.alignment;
  }
}

TEST_F(TextTest, RevealShowsOneCharacterEveryIntervalThenCompletes) {
  auto t = fontText(10, 10);
  int sounds = 0;
  Text::hooks().playTypingSound = [&](const std::string& s) {
    EXPECT_EQ(s, "type");
    ++sounds;
  };
  auto typed = std::make_shared<FontText>(-1, 10, false, "type", "F");
  // A negative interval counts its multiples like a positive one.
  auto negative = std::make_shared<FontText>(-1, 10, false, "", "F");
  const std::pair<FontText*, int> texts[] = {{t.get(), 2}, {typed.get(), 2}, {negative.get(), -2}};
  for (auto [text, interval] : texts) {
    text->setText(L"ab");
    text->setRevealInterval(interval);
    std::vector<int> counts;
    std::vector<bool> done;
    for (int u = 1; u <= 6; ++u) {
      text->update();
      int n = 0;
      for (const auto& [l, cols] : text->getPlaced()) n += static_cast<int>(cols.size());
      counts.push_back(n);
      done.push_back(text->isComplete());
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 1, 2, 2, 2})) << "interval " << interval;
    EXPECT_EQ(done, (std::vector<bool>{false, false, false, false, false, true})) << "interval " << interval;
  }
  EXPECT_EQ(sounds, 2);  // only the text with a typing sound, once per character
}

TEST_F(TextTest, RevealPassesOverEmptyLines) {
  auto t = fontText(10, 10);
  t->setText(L"a\n\nb");
  t->setRevealInterval(1);
  t->update();
  EXPECT_EQ(t->getRevealPosition(), std::make_pair(0, 0));
  t->update();
  EXPECT_EQ(t->getRevealPosition(), std::make_pair(2, 0));
  EXPECT_FALSE(t->isComplete());
  t->update();
  EXPECT_TRUE(t->isComplete());
}

TEST_F(TextTest, IntervalZeroShowsAllOnTheFirstUpdateAndSetTextStartsAgain) {
  auto t = fontText(10, 10);
  t->setText(L"abc\nde");
  t->update();
  EXPECT_TRUE(t->isComplete());
  EXPECT_EQ(t->getRevealPosition(), std::make_pair(1, 1));
  t->setText(L"x");
  EXPECT_FALSE(t->isComplete());
  EXPECT_TRUE(t->getPlaced().empty());
  EXPECT_EQ(t->getRevealPosition(), std::make_pair(-1, -1));
}

TEST_F(TextTest, SkipOnlyTextIsCompleteOnlyWhileFastForwarding) {
  addTextFont("F", 20, 30, 10, 10, 0, 16);
  auto t = std::make_shared<FontText>(-1, 10, true, "", "F");
  t->setText(L"a");
  t->showAll();
  EXPECT_FALSE(t->isComplete());
  bool ff = true;
  Text::hooks().isFastForward = [&] { return ff; };
  EXPECT_TRUE(t->isComplete());
  ff = false;
  EXPECT_FALSE(t->isComplete());
}

TEST_F(TextTest, FontTextTakesTheFontAndDrawsLettersAndDigitsFullWidth) {
  auto t = fontText(10, 10, 0, 20, 30);
  EXPECT_EQ(t->getColour(), static_cast<int>(platform::color(10, 20, 30)));
  EXPECT_TRUE(rec->fontLive(t->getFontHandle()));
  t->setPosition(100, 200);
  t->setText(L"A1\n!\u3042");
  t->showAll();
  rec->clearCalls();
  t->draw();
  // Ａ and １ are full-width; "!" keeps its form; あ stays as it is.
  EXPECT_EQ(drawnStrings(), (std::vector<std::string>{"\x82\x60", "\x82\x50", "!", "\x82\xA0"}));
  EXPECT_EQ(drawnPositions(), (std::vector<std::pair<std::string, std::string>>{
                                  {"100", "200"}, {"120", "200"}, {"100", "230"}, {"120", "230"}}));
  EXPECT_EQ(rec->callsNamed("drawString")[0].args[3], "0x0A141E");
  // (maxLineLength - 1) * pitch + size, (lines - 1) * pitch + size
  EXPECT_EQ(t->getSize(), std::make_pair(36, 46));
}

TEST_F(TextTest, InvalidCp932BytesDrawAsTheReplacementCharacter) {
  auto t = fontText(10, 10);
  t->setText(toWideString("a\xA0"));
  t->showAll();
  rec->clearCalls();
  t->draw();
  ASSERT_EQ(drawnStrings().size(), 2u);
  EXPECT_EQ(platform::cp932ToUtf32(drawnStrings()[1]), std::u32string(1, U'\uFFFD'));
}

TEST_F(TextTest, ColourAndGuiFormsReplaceTheFontsValues) {
  addTextFont("F", 20, 30, 10, 10, 0, 16);
  FontText own(0x123456, 5, false, "", "F");
  EXPECT_EQ(own.getColour(), 0x123456);
  FontText gui(-1, 5, false, "", "F", 7, 9, 2, 4, 1);
  gui.setText(L"abcdef\ng");
  EXPECT_EQ(gui.getLines(), (std::vector<std::wstring>{L"abcd", L"e"}));
  EXPECT_EQ(gui.getSize(), std::make_pair(3 * 7 + 16, 1 * 9 + 16));
}

TEST_F(TextTest, MissingFontDrawsNothing) {
  auto t = std::make_shared<FontText>(-1, 10, false, "", "nope");
  EXPECT_EQ(t->getFontData(), nullptr);
  t->setText(L"ab");
  t->showAll();
  t->draw();
  EXPECT_EQ(rec->count("drawString"), 0);
}

TEST_F(TextTest, DrawBlendsOnlyBelowFullAlphaAndResets) {
  auto t = fontText(10, 10);
  t->setText(L"a");
  t->showAll();
  rec->clearCalls();
  t->draw();
  t->setAlpha(100);
  t->draw();
  std::vector<std::string> blends;
  for (const auto& c : rec->callsNamed("setBlend")) blends.push_back(c.text());
  EXPECT_EQ(blends, (std::vector<std::string>{"setBlend(0,255)", "setBlend(0,255)", "setBlend(1,100)",
                                              "setBlend(0,255)"}));
  EXPECT_EQ(rec->blendMode(), platform::kBlendNone);
}

TEST_F(TextTest, ImageTextDrawsGlyphsAndReportsMissingOnes) {
  platform::VerboseLog traces;
  addTextSheet("image/Font/", "n.png", {"01234", "56789"}, 10, 12, 14);
  ImageText t("image/Font/", "n.png", -1, -1, 500, 500, 0, 4000, true);
  EXPECT_TRUE(log.contains("imgtext : image/Font/n.png"));
  ASSERT_EQ(t.getGlyphs().size(), 10u);
  EXPECT_EQ(rec->callsNamed("loadDividedPicture")[0].text(),
            "loadDividedPicture(image/Font/n.png,10,10,1,12,14)");
  t.setPosition(5, 6);
  t.setText(L"90x");
  t.showAll();
  rec->clearCalls();
  log.clear();
  t.draw();
  auto draws = rec->callsNamed("draw");
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].args[2], std::to_string(t.getGlyphs().at("9")));
  EXPECT_EQ(draws[1].args[0], "17");  // the pitch -1 took the glyph width
  EXPECT_EQ(draws[1].args[3], "true");
  EXPECT_TRUE(log.contains("xという文字に対応する画像はありません。"));
  // 3 glyphs and 2 gaps of pitch 12; one line
  EXPECT_EQ(t.getSize(), std::make_pair(3 * 12 + 2 * 12, 14));

  // The sheet is loaded once for all its texts.
  ImageText again("image/Font/", "n.png", 3, 3, 500, 500, 0, 4000, true);
  EXPECT_EQ(rec->count("loadDividedPicture"), 0);
  EXPECT_EQ(again.getGlyphs(), t.getGlyphs());
}

TEST_F(TextTest, SheetListingFewerCharactersThanGlyphsIsReportedOnceAndDrawsNothing) {
  addTextSheet("image/Font/", "short.png", {"01"}, 3, 12, 14);
  ImageText t("image/Font/", "short.png", -1, -1, 500, 500, 0, 4000, true);
  t.setText(L"01");
  t.showAll();
  t.draw();
  t.draw();
  EXPECT_EQ(rec->count("draw"), 0);
  EXPECT_EQ(rec->count("loadDividedPicture"), 0);
  // One line about the sheet (the load's trace is off); nothing per draw.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("imgtext : image/Font/short.png"), std::string::npos);
  EXPECT_FALSE(log.contains("という文字に対応する画像はありません。"));
}

TEST_F(TextTest, CharacterListedTwiceKeepsItsFirstGlyph) {
  ImageTextData& sheet = addTextSheet("d/", "twice.png", {"aa\x82\xA0"}, 3, 8, 8);
  EXPECT_TRUE(loadImageTextData(sheet));
  EXPECT_FALSE(loadImageTextData(sheet));
  const std::map<std::string, int>& glyphs = sheet.glyphIndex;
  ASSERT_EQ(glyphs.size(), 2u);
  EXPECT_EQ(rec->count("loadDividedPicture"), 1);
  // Handles are made in order: "a" took the first, あ the third.
  EXPECT_EQ(glyphs.at("\x82\xA0") - glyphs.at("a"), 2);
}

}  // namespace
