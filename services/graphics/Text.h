// On-screen texts laid out on a fixed character grid: wrapped at a column
// limit, cut at a row limit, aligned, and revealed at once or one character
// at a time (the balloons' typewriter). FontText draws with a font of the
// font table, ImageText with one picture per character from a glyph sheet.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "services/graphics/Drawed.h"

struct FontData;
struct ImageTextData;

// The face of the game's own font, the default of every text.
inline constexpr const char* kGameFontFace = "うずらフォント";

class Text : public Drawed<Text> {
 public:
  // What the text needs from the loop and the sound control. Installed by
  // their owners; an empty one answers false or plays nothing.
  struct Hooks {
    // The game fast-forwards (skip key held, or the state hurries an event).
    std::function<bool()> isFastForward;
    // Plays a sound effect by name, outliving its caller, not looping.
    std::function<void(const std::string&)> playTypingSound;
  };
  static Hooks& hooks();

  struct PlacedChar {
    wchar_t ch = 0;
    int alignment = 0;
    int line = 0;
    int column = 0;
    int dx = 0;
    int dy = 0;
  };
  using Placed = std::map<int, std::map<int, PlacedChar>>;

  Text(int charWidth, int lineHeight, int maxColumns, int maxRows, int alignment, int layer, bool overflow,
       bool skipOnly, std::string typingSound);

  void draw() override;
  // The typewriter: one step of the reveal.
  void update() override;
  double getDepth() const override { return 1.0; }
  int getLayer() const override { return layer; }
  bool isScreenSpace() const override { return true; }

  // Width and height in pixels.
  virtual std::pair<int, int> getSize() const = 0;

  // Lays the text out; nothing is placed until the next update or showAll.
  void setText(const std::wstring& s);
  void clear();
  void showAll();
  bool isComplete() const;
  // Every character is placed (whatever the key wait says).
  bool isAllShown() const { return complete; }
  // Built to wait for the player's key once complete.
  bool waitsForKey() const { return skipOnly; }

  void setPosition(int x_, int y_) {
    x = x_;
    y = y_;
  }
  void setRevealInterval(int n) { revealInterval = n; }
  // 0 left-aligned, 1 each line centred on the position.
  void setAlignment(int a) { alignment = a; }
  void setLimits(int columns, int rows) {
    maxColumns = columns;
    maxRows = rows;
  }
  void setAlpha(int a) { alpha = a; }
  void setBlendMode(int m) { blendMode = m; }
  // Only while unregistered: the Drawer files an entry under its layer.
  void setLayer(int l) { layer = l; }

  int getX() const { return x; }
  int getY() const { return y; }
  int getAlpha() const { return alpha; }
  int getBlendMode() const { return blendMode; }
  int getRevealInterval() const { return revealInterval; }
  const std::vector<std::wstring>& getLines() const { return lines; }
  const Placed& getPlaced() const { return placed; }
  int getLineCount() const { return lineCount; }
  int getMaxLineLength() const { return maxLineLength; }
  std::pair<int, int> getRevealPosition() const { return {revealLine, revealColumn}; }

 protected:
  virtual void drawChar(const PlacedChar& c) = 0;

  int charWidth;
  int lineHeight;
  int maxColumns;
  int maxRows;
  int alignment;
  bool overflow;
  bool skipOnly;
  int x = 0;
  int y = 0;
  int revealInterval = 0;
  std::vector<std::wstring> lines;
  int layer;
  int alpha = 255;
  int blendMode = 1;
  int revealLine = -1;
  int revealColumn = -1;
  int stepCount = 0;
  Placed placed;
  bool complete = false;
  int lineCount = 0;
  int maxLineLength = 0;
  std::string typingSound;

 private:
  void placeChar(int line, int column);
};

class FontText : public Text {
 public:
  // colour -1 takes the font's colour.
  FontText(int colour, int layer, bool skipOnly, std::string typingSound, const std::string& fontKey);
  // The GUI's forms: the grid pitch and alignment (and the limits) replace
  // the font's.
  FontText(int colour, int layer, bool skipOnly, std::string typingSound, const std::string& fontKey,
           int charWidth, int lineHeight, int alignment);
  FontText(int colour, int layer, bool skipOnly, std::string typingSound, const std::string& fontKey,
           int charWidth, int lineHeight, int alignment, int maxColumns, int maxRows);

  // A key missing from the table leaves everything as it was; such a text
  // draws nothing.
  void setFont(const std::string& key);

  std::pair<int, int> getSize() const override;

  const FontData* getFontData() const { return fontData; }
  int getColour() const { return colour; }
  void setColour(int c) { colour = c; }
  int getFontHandle() const { return fontHandle; }
  int getFontSize() const { return fontSize; }

 protected:
  void drawChar(const PlacedChar& c) override;

 private:
  FontData* fontData = nullptr;
  int colour = 0;
  int fontHandle = -1;
  int fontSize = 0;
};

class ImageText : public Text {
 public:
  // charWidth or lineHeight -1 take the glyph size.
  ImageText(const std::string& directory, const std::string& name, int charWidth, int lineHeight,
            int maxColumns, int maxRows, int alignment, int layer, bool overflow);

  std::pair<int, int> getSize() const override;

  const std::string& getDirectory() const { return directory; }
  const std::string& getName() const { return name; }
  const std::map<std::string, int>& getGlyphs() const { return glyphs; }

 protected:
  void drawChar(const PlacedChar& c) override;

 private:
  std::string directory;
  std::string name;
  std::map<std::string, int> glyphs;
  int glyphWidth = 0;
  int glyphHeight = 0;
  // The sheet lists fewer characters than it has glyphs: reported once at
  // its load, and the text draws nothing.
  bool broken = false;
};

// Loads a glyph sheet once: its pictures, entered under the characters of its
// rows in sheet order. true when it loaded now.
bool loadImageTextData(ImageTextData& data);
// The characters a glyph sheet lists, in sheet order (CP932, one or two bytes each).
std::vector<std::string> imageTextCharacters(const ImageTextData& data);
