// Fonts and text.
#pragma once

#include "platform/Types.h"
#include <string>

namespace platform {

// Font types as the data stores them: bit 0 edge, higher bits antialiasing.
enum FontType : int {
  kFontNormal = 0x00,
  kFontEdge = 0x01,
  kFontAntialiasing = 0x02,
  kFontAntialiasingEdge = 0x03,
};

class Fonts {
 public:
  virtual ~Fonts() = default;
  // Registers a font file for this process only. false on failure.
  virtual bool addFontFile(const std::string& path) = 0;
  // A face may soon be looked up among the system's fonts: a platform may
  // read the system's font list ahead on a thread of its own. Lookups give
  // the same faces with or without the hint.
  virtual void readSystemFontsAhead() {}
  // Face looked up among registered files first, then the system's fonts; a
  // missing face falls back to the default face with one diagnostic line.
  // size or thickness -1 take defaults; fontType -1 the default type.
  virtual Handle createFont(const std::string& faceCp932, int size, int thickness, int fontType,
                            int edgeSize = -1) = 0;
  virtual void deleteFont(Handle h) = 0;
  virtual void setDefaultFont(const std::string& faceCp932, int size, int thickness) = 0;
  // The default font's handle (kNone before setDefaultFont).
  virtual Handle defaultFont() = 0;

  virtual void drawString(float x, float y, const std::string& textCp932, Color c, Handle font,
                          Color edge = 0) = 0;
  // One character given as its CP932 bytes (one or two bytes).
  virtual int stringWidth(const std::string& textCp932, Handle font) = 0;
  virtual int fontSize(Handle font) = 0;
  virtual int lineHeight(Handle font) = 0;
};

// The installed implementation (see Services.h).
Fonts& fonts();

}  // namespace platform
