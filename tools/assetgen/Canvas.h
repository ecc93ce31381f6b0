// A floating-point RGBA raster that the picture recipes draw on. Every shape
// is anti-aliased and blended "source over" with straight alpha; drawing is
// clipped to the current cell and placed relative to its origin, so a recipe
// draws each frame of a sheet in frame-local coordinates.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace assetgen {

struct Color {
  float r = 0, g = 0, b = 0, a = 0;
};

// A colour ramp: (position 0..1, colour) pairs sorted by position.
using Ramp = std::vector<std::pair<float, Color>>;
Color sampleRamp(const Ramp& ramp, float t);

struct NoiseParams {
  float scale = 16;  // size of one noise cell in pixels
  int octaves = 4;
  float persistence = 0.5f;
  uint32_t seed = 1;
  bool tile = false;  // wrap seamlessly across the drawn area
};

class Canvas {
 public:
  Canvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  const Color& at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

  // The cell drawn into next: later coordinates are relative to (x, y) and
  // nothing outside the w x h area changes.
  void setCell(int x, int y, int w, int h);
  int cellWidth() const { return cw_; }
  int cellHeight() const { return ch_; }

  void clear(Color c);
  void rect(float x, float y, float w, float h, Color c);
  void ellipse(float cx, float cy, float rx, float ry, Color c, float soft);
  void line(float x0, float y0, float x1, float y1, float width, Color c);
  void polygon(const std::vector<std::pair<float, float>>& pts, Color c);
  void linearGradient(float x0, float y0, float x1, float y1, const Ramp& ramp);
  void radialGradient(float cx, float cy, float r, const Ramp& ramp);
  // Fractal value noise over the cell, mapped through the ramp.
  void noise(const NoiseParams& p, const Ramp& ramp);
  // A watercolour blot: an ellipse with a wobbly edge where the pigment
  // gathers a little darker, like paint drying on paper.
  void wash(float cx, float cy, float rx, float ry, Color c, float rough, uint32_t seed);

  // 8-bit RGBA rows, top first.
  std::vector<uint8_t> rgba8() const;

 private:
  void blend(int x, int y, Color c, float coverage);
  // Visits the cell pixels inside the bounding box, giving pixel-centre
  // coordinates in cell space.
  template <class F>
  void forBox(float x0, float y0, float x1, float y1, F&& f);

  int width_, height_;
  int cx_ = 0, cy_ = 0, cw_, ch_;
  std::vector<Color> pixels_;
};

// Parses "#rrggbb" or "#rrggbbaa".
bool parseHexColor(const std::string& s, Color& out);

}  // namespace assetgen
