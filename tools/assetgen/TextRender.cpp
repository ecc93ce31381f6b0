#include "tools/assetgen/TextRender.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace assetgen {

namespace {

// Code points of UTF-8 text; a malformed byte stands for itself.
std::vector<uint32_t> decodeUtf8(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    if (i + extra >= s.size()) extra = 0, cp = b;  // cut short
    for (int k = 1; k <= extra; ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += 1 + extra;
  }
  return out;
}

}  // namespace

FontShelf::FontShelf(std::string baseDir) : baseDir_(std::move(baseDir)) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) throw std::runtime_error("cannot start FreeType");
  library_ = lib;
}

FontShelf::~FontShelf() {
  for (auto& [path, f] : faces_) FT_Done_Face(static_cast<FT_Face>(f));
  FT_Done_FreeType(static_cast<FT_Library>(library_));
}

void* FontShelf::face(const std::string& path) {
  if (path.empty()) throw std::runtime_error("field 'font' names no font file");
  std::filesystem::path p(path);
  std::string full = p.is_absolute() ? path : (std::filesystem::path(baseDir_) / p).string();
  auto it = faces_.find(full);
  if (it != faces_.end()) return it->second;
  FT_Face f = nullptr;
  if (FT_New_Face(static_cast<FT_Library>(library_), full.c_str(), 0, &f) != 0)
    throw std::runtime_error("cannot read the font " + full);
  faces_[full] = f;
  return f;
}

float FontShelf::draw(Canvas& canvas, const TextSpec& spec) {
  auto f = static_cast<FT_Face>(face(spec.font));
  if (!(spec.size > 0) || spec.size > 1000) throw std::runtime_error("a text 'size' must be 0..1000 pixels");
  FT_Set_Char_Size(f, 0, static_cast<FT_F26Dot6>(std::lround(spec.size * 64)), 72, 72);
  const float ascender = static_cast<float>(f->size->metrics.ascender) / 64;
  const float descender = static_cast<float>(f->size->metrics.descender) / 64;  // negative

  std::vector<std::vector<uint32_t>> lines(1);
  for (uint32_t cp : decodeUtf8(spec.text)) {
    if (cp == '\n')
      lines.emplace_back();
    else
      lines.back().push_back(cp);
  }
  auto load = [&](uint32_t cp) {
    return FT_Load_Char(f, cp, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
           f->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
  };
  auto lineWidth = [&](const std::vector<uint32_t>& line) {
    float w = 0;
    for (size_t i = 0; i < line.size(); ++i) {
      if (load(line[i])) w += static_cast<float>(f->glyph->advance.x) / 64;
      if (i + 1 < line.size()) w += spec.spacing;
    }
    return w;
  };

  float widest = 0;
  float baseline = spec.y + (spec.valign == 2   ? ascender
                             : spec.valign == 1 ? (ascender + descender) / 2
                                                : 0.0f);
  for (const auto& line : lines) {
    float w = lineWidth(line);
    widest = std::max(widest, w);
    float pen = spec.x - (spec.align == 1 ? w / 2 : spec.align == 2 ? w : 0.0f);
    for (uint32_t cp : line) {
      if (!load(cp)) continue;
      FT_GlyphSlot g = f->glyph;
      float advance = static_cast<float>(g->advance.x) / 64;
      if (spec.bold > 0) FT_Outline_Embolden(&g->outline, static_cast<FT_Pos>(std::lround(spec.bold * 64)));
      // Whole pixels for the bitmap, the fraction moved into the outline.
      float ox = std::floor(pen), oy = std::floor(baseline);
      FT_Outline_Translate(&g->outline, static_cast<FT_Pos>(std::lround((pen - ox) * 64)),
                           -static_cast<FT_Pos>(std::lround((baseline - oy) * 64)));
      if (FT_Render_Glyph(g, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bm = g->bitmap;
        int left = static_cast<int>(ox) + g->bitmap_left, top = static_cast<int>(oy) - g->bitmap_top;
        for (unsigned row = 0; row < bm.rows; ++row)
          for (unsigned col = 0; col < bm.width; ++col) {
            unsigned char v = bm.buffer[static_cast<int>(row) * bm.pitch + static_cast<int>(col)];
            if (v)
              canvas.cover(left + static_cast<int>(col), top + static_cast<int>(row), spec.color, v / 255.0f);
          }
      }
      pen += advance + spec.spacing;
    }
    baseline += spec.size * spec.lineHeight;
  }
  return widest;
}

}  // namespace assetgen
