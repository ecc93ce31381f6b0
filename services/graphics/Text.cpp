#include "services/graphics/Text.h"

#include <algorithm>

#include "data/SolidDataFacade.h"
#include "data/records/ImageRecords.h"
#include "data/records/SoundFontRecords.h"
#include "platform/Encoding.h"
#include "platform/Log.h"
#include "platform/Fonts.h"
#include "platform/Graphics.h"
#include "core/Strings.h"

namespace {
constexpr wchar_t kLineFeed = 10;
constexpr wchar_t kFullStop = L'\u3002';  // 。
constexpr wchar_t kComma = L'\u3001';     // 、
constexpr wchar_t kReplacement = L'\uFFFD';

// The CP932 bytes of one character. CP932 has no replacement character, so
// it goes out as a byte no CP932 text holds, which the platform's conversion
// shows as U+FFFD again.
std::string narrowChar(wchar_t ch) {
  if (ch == kReplacement) return "\xFF";
  return toNarrowString(std::wstring(1, ch));
}
}  // namespace

Text::Hooks& Text::hooks() {
  static Hooks h;
  return h;
}

Text::Text(int charWidth_, int lineHeight_, int maxColumns_, int maxRows_, int alignment_, int layer_,
           bool overflow_, bool skipOnly_, std::string typingSound_)
    : charWidth(charWidth_),
      lineHeight(lineHeight_),
      maxColumns(maxColumns_),
      maxRows(maxRows_),
      alignment(alignment_),
      overflow(overflow_),
      skipOnly(skipOnly_),
      layer(layer_),
      typingSound(std::move(typingSound_)) {}

void Text::clear() {
  complete = false;
  stepCount = 0;
  placed.clear();
  revealLine = -1;
  revealColumn = -1;
  lines.clear();
  lineCount = 0;
  maxLineLength = 0;
}

void Text::setText(const std::wstring& s) {
  clear();
  std::wstring current;
  bool wrapped = false;
  int k = 1;
  int longest = 0;
  int i = 0;
  for (wchar_t ch : s) {
    if (ch == kLineFeed) {
      longest = std::max(longest, i);
      lines.push_back(current);
      current.clear();
      i = 0;
      ++k;
      if (k > maxRows && !overflow) break;
    } else if (i < maxColumns || ch == kFullStop || ch == kComma) {
      // The two marks may pass the column limit, so that a line never starts with one.
      current.push_back(ch);
      ++i;
    } else {
      wrapped = true;
      lines.push_back(current);
      current.assign(1, ch);
      i = 1;
      ++k;
      if (k > maxRows && !overflow) break;
    }
  }
  if (!current.empty()) {
    longest = std::max(longest, i);
    lines.push_back(current);
  }
  maxLineLength = wrapped ? maxColumns : longest;
  lineCount = static_cast<int>(lines.size());
}

void Text::placeChar(int line, int column) {
  const std::wstring& l = lines[line];
  int n = static_cast<int>(l.size());
  PlacedChar c;
  c.ch = l[column];
  c.alignment = alignment;
  c.line = line;
  c.column = column;
  switch (alignment) {
    case 0:
      c.dx = charWidth * column;
      c.dy = lineHeight * line;
      break;
    case 1:
      c.dx = charWidth * column - (charWidth * n) / 2;
      c.dy = lineHeight * line;
      break;
    case 2:
      c.dx = (maxLineLength + column - n) * charWidth;
      c.dy = lineHeight * line;
      break;
    default:
      break;
  }
  placed[line][column] = c;
}

void Text::showAll() {
  for (int l = 0; l < static_cast<int>(lines.size()); ++l)
    for (int c = 0; c < static_cast<int>(lines[l].size()); ++c) placeChar(l, c);
  if (!lines.empty()) {
    revealLine = static_cast<int>(lines.size()) - 1;
    revealColumn = static_cast<int>(lines.back().size()) - 1;
  }
  complete = true;
}

bool Text::isComplete() const {
  if (!complete) return false;
  if (!skipOnly) return true;
  const Hooks& h = hooks();
  return h.isFastForward && h.isFastForward();
}

void Text::update() {
  if (lines.empty() || complete) return;
  if (revealInterval == 0) {
    showAll();
    return;
  }
  ++stepCount;
  if (stepCount % revealInterval != 0) return;

  int l = revealLine;
  int c = revealColumn + 1;
  if (l < 0) {
    l = 0;
    c = 0;
  }
  // Past the end of a line (or on an empty one): column 0 of the next
  // line that has characters.
  while (l < static_cast<int>(lines.size()) && c >= static_cast<int>(lines[l].size())) {
    ++l;
    c = 0;
  }
  if (l >= static_cast<int>(lines.size())) {
    complete = true;
    return;
  }
  revealLine = l;
  revealColumn = c;
  placeChar(l, c);
  if (!typingSound.empty() && hooks().playTypingSound) hooks().playTypingSound(typingSound);
}

void Text::draw() {
  if (lines.empty()) return;
  platform::Graphics& g = platform::graphics();
  if (blendMode == platform::kBlendAlpha && alpha >= 255)
    g.setBlend(platform::kBlendNone, 255);
  else
    g.setBlend(blendMode, alpha);
  for (const auto& [line, columns] : placed)
    for (const auto& [column, c] : columns) drawChar(c);
  g.setBlend(platform::kBlendNone, 255);
}

// ---------------------------------------------------------------------------
FontText::FontText(int colour_, int layer_, bool skipOnly_, std::string typingSound_,
                   const std::string& fontKey)
    : Text(0, 0, 100, 100, 1, layer_, false, skipOnly_, std::move(typingSound_)) {
  setFont(fontKey);
  if (colour_ != -1) colour = colour_;
}

FontText::FontText(int colour_, int layer_, bool skipOnly_, std::string typingSound_,
                   const std::string& fontKey, int charWidth_, int lineHeight_, int alignment_)
    : FontText(colour_, layer_, skipOnly_, std::move(typingSound_), fontKey) {
  charWidth = charWidth_;
  lineHeight = lineHeight_;
  alignment = alignment_;
}

FontText::FontText(int colour_, int layer_, bool skipOnly_, std::string typingSound_,
                   const std::string& fontKey, int charWidth_, int lineHeight_, int alignment_,
                   int maxColumns_, int maxRows_)
    : FontText(colour_, layer_, skipOnly_, std::move(typingSound_), fontKey, charWidth_, lineHeight_,
               alignment_) {
  maxColumns = maxColumns_;
  maxRows = maxRows_;
}

void FontText::setFont(const std::string& key) {
  FontData* f = SolidDataFacade::getInstance()->getFontData(false, key);
  if (!f) {
    fontData = nullptr;
    return;
  }
  fontData = f;
  charWidth = f->spacex;
  lineHeight = f->spacey;
  maxColumns = f->maxCols;
  maxRows = f->maxRows;
  alignment = f->alignment;
  f->load();
  fontHandle = f->handle;
  fontSize = f->fontSize;
  // The record computes its colour when read; records made in code have not.
  if (f->color < 0) f->color = f->computeColor();
  colour = f->color;
}

void FontText::drawChar(const PlacedChar& c) {
  if (!fontData) return;
  wchar_t ch = c.ch;
  // Letters and digits are shown in their full-width forms, on the grid.
  if ((ch >= L'0' && ch <= L'9') || (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z')) ch += 0xFEE0;
  platform::fonts().drawString(static_cast<float>(x + c.dx), static_cast<float>(y + c.dy), narrowChar(ch),
                               static_cast<platform::Color>(colour), fontHandle);
}

std::pair<int, int> FontText::getSize() const {
  return {(maxLineLength - 1) * charWidth + fontSize, (lineCount - 1) * lineHeight + fontSize};
}

// ---------------------------------------------------------------------------
std::vector<std::string> imageTextCharacters(const ImageTextData& data) {
  std::vector<std::string> out;
  for (const std::string& row : data.rows) {
    for (std::size_t i = 0; i < row.size();) {
      std::size_t len =
          platform::isCp932LeadByte(static_cast<unsigned char>(row[i])) && i + 1 < row.size() ? 2 : 1;
      out.push_back(row.substr(i, len));
      i += len;
    }
  }
  return out;
}

bool loadImageTextData(ImageTextData& data) {
  if (data.loaded) return false;
  data.loaded = true;
  const std::string path = data.directory + data.fileName;
  logTrace("imgtext : " + path);
  std::vector<std::string> chars = imageTextCharacters(data);
  if (static_cast<int>(chars.size()) < data.totalNum) {
    // Entering the handles would run past the listed characters.
    logLine("imgtext : " + path + "の文字が" + std::to_string(chars.size()) + "個しかありません（画像は" +
            std::to_string(data.totalNum) + "個）");
    return true;
  }
  std::vector<platform::Handle> handles;
  if (data.totalNum <= 0 ||
      !platform::graphics().loadDividedPicture(path, data.totalNum, data.xSplit, data.ySplit, data.xSize,
                                               data.ySize, handles))
    return true;
  for (std::size_t i = 0; i < handles.size() && i < chars.size(); ++i)
    data.glyphIndex.emplace(chars[i], handles[i]);
  return true;
}

ImageText::ImageText(const std::string& directory_, const std::string& name_, int charWidth_, int lineHeight_,
                     int maxColumns_, int maxRows_, int alignment_, int layer_, bool overflow_)
    : Text(charWidth_, lineHeight_, maxColumns_, maxRows_, alignment_, layer_, overflow_, false, ""),
      directory(directory_),
      name(name_) {
  ImageTextData* d = SolidDataFacade::getInstance()->getImageTextData(directory, name);
  if (!d) return;
  loadImageTextData(*d);
  glyphWidth = d->xSize;
  glyphHeight = d->ySize;
  glyphs = d->glyphIndex;
  broken = static_cast<int>(imageTextCharacters(*d).size()) < d->totalNum;
  if (charWidth == -1) charWidth = glyphWidth;
  if (lineHeight == -1) lineHeight = glyphHeight;
}

void ImageText::drawChar(const PlacedChar& c) {
  if (broken) return;
  std::string key = narrowChar(c.ch);
  auto it = glyphs.find(key);
  if (it == glyphs.end()) {
    logLine(key + "という文字に対応する画像はありません。");
    return;
  }
  platform::graphics().draw(static_cast<float>(x + c.dx), static_cast<float>(y + c.dy), it->second, true);
}

std::pair<int, int> ImageText::getSize() const {
  return {maxLineLength * glyphWidth + (maxLineLength - 1) * charWidth,
          lineCount * glyphHeight + (lineCount - 1) * lineHeight};
}
