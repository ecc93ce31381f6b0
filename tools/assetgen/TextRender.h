// Text for the recipes: lines of a TrueType font drawn anti-aliased onto a
// canvas through FreeType, so captions and labels can be part of a picture.
#pragma once

#include <map>
#include <string>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

struct TextSpec {
  std::string text;  // UTF-8; "\n" starts a new line
  std::string font;  // path of a TrueType file
  float x = 0, y = 0;
  float size = 16;           // pixel size of the em
  int align = 0;             // 0 left, 1 centred on x, 2 right
  int valign = 1;            // 0 baseline on y, 1 the em box's middle on y, 2 its top on y
  float bold = 0;            // pixels added to every stroke (outlines drawn behind text)
  float spacing = 0;         // extra pixels between characters
  float lineHeight = 1.25f;  // in ems
  Color color;
};

class FontShelf {
 public:
  // Relative font paths are taken from `baseDir`.
  explicit FontShelf(std::string baseDir);
  ~FontShelf();
  FontShelf(const FontShelf&) = delete;
  FontShelf& operator=(const FontShelf&) = delete;

  // Draws the text; returns the width of its widest line in pixels, or
  // throws std::runtime_error when the font cannot be used.
  float draw(Canvas& canvas, const TextSpec& spec);

 private:
  void* face(const std::string& path);  // an FT_Face

  std::string baseDir_;
  void* library_ = nullptr;  // FT_Library
  std::map<std::string, void*> faces_;
};

}  // namespace assetgen
