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
  // Where the cell's origin lies in the noise field, in pixels: pictures cut
  // from one larger scene share its noise.
  float offsetX = 0, offsetY = 0;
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
  // Connected segments of one width with round joins, covered once: a
  // translucent path does not darken where its segments meet.
  void polyline(const std::vector<std::pair<float, float>>& pts, float width, Color c);
  // The band between radii r - width and r, from angle a0 to a1 (degrees,
  // clockwise from +x since y grows downward); a whole ring when the span
  // is 360 degrees or more.
  void ring(float cx, float cy, float r, float width, float a0, float a1, Color c);
  // A rectangle with rounded corners of radius r; with stroke > 0 only a
  // band of that width inside its edge.
  void roundRect(float x, float y, float w, float h, float r, float stroke, Color c);
  void linearGradient(float x0, float y0, float x1, float y1, const Ramp& ramp);
  void radialGradient(float cx, float cy, float r, const Ramp& ramp);
  // Fractal value noise over the cell, mapped through the ramp.
  void noise(const NoiseParams& p, const Ramp& ramp);
  // A watercolour blot: an ellipse with a wobbly edge where the pigment
  // gathers a little darker, like paint drying on paper.
  void wash(float cx, float cy, float rx, float ry, Color c, float rough, uint32_t seed);

  // Blends one pixel of the cell (cell coordinates; outside it nothing).
  void cover(int x, int y, Color c, float coverage);

  // The whole canvas enlarged to w x h, each cols x rows cell on its own
  // (no cell bleeds into its neighbour); bilinear on premultiplied colour.
  Canvas enlarged(int w, int h, int cols, int rows) const;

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
