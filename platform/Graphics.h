// Pictures and drawing.
#pragma once

#include "platform/Types.h"
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct Vertex {
  float x = 0, y = 0;  // screen position
  float u = 0, v = 0;  // texture coordinates; outside 0..1 the texture repeats
  std::uint8_t r = 255, g = 255, b = 255, a = 255;  // diffuse colour
};

class Graphics {
 public:
  virtual ~Graphics() = default;

  // Loads a PNG or JPEG through the asset opener. kNone on failure.
  virtual Handle loadPicture(const std::string& path) = 0;
  // Cuts a file into `count` frames of w x h, `xCount` per row, row by row.
  // Fills `out` with count handles. false on failure (out is then empty).
  virtual bool loadDividedPicture(const std::string& path, int count, int xCount, int yCount, int w, int h,
                                  std::vector<Handle>& out) = 0;
  // A rectangle of a picture that shares its texture.
  virtual Handle derivePicture(Handle src, int x, int y, int w, int h) = 0;
  // A picture kept in memory only (no texture), for pixel reads.
  virtual Handle loadMemoryPicture(const std::string& path) = 0;
  // Reads one pixel of a memory picture; false outside it or for other handles.
  virtual bool readPixel(Handle h, int x, int y, int& r, int& g, int& b, int& a) = 0;
  // Copies the current 1280 x 720 frame into a new picture.
  virtual Handle captureScreen() = 0;
  // Writes the current frame as a PNG file (screenshots of automated runs).
  virtual bool saveScreenPng(const std::string& path) = 0;
  virtual bool pictureSize(Handle h, int& w, int& h2) = 0;
  virtual void deletePicture(Handle h) = 0;
  // A file about to be loaded: a platform may decode it ahead on a thread of
  // its own, so that the load itself only makes the picture. Loads give the
  // same pictures with or without the hint.
  virtual void decodeAhead(const std::string& /*path*/) {}
  // The file will not be loaded after all: what was decoded ahead for it
  // and not yet taken by a load is dropped.
  virtual void dropDecoded(const std::string& /*path*/) {}
  // Whether a file asked ahead is still in line or being decoded: a load of
  // it now would decode it itself or wait for the platform's thread.
  virtual bool decodingAhead(const std::string& /*path*/) { return false; }

  // Draw state; each draw uses the state current at the call.
  virtual void setBlend(int mode, int param) = 0;
  virtual void setBright(int r, int g, int b) = 0;
  // Right and bottom are exclusive.
  virtual void setDrawArea(int x1, int y1, int x2, int y2) = 0;
  virtual void resetDrawArea() = 0;
  virtual void setSampling(Sampling s) = 0;

  // `trans` false ignores the picture's alpha. `mirror` flips left-right.
  virtual void draw(float x, float y, Handle h, bool trans, bool mirror = false) = 0;
  virtual void drawRect(float x, float y, int srcX, int srcY, int w, int h, Handle pic, bool trans,
                        bool mirror = false) = 0;
  // Stretched to the box; reversed corners flip on that axis.
  virtual void drawStretched(float x1, float y1, float x2, float y2, Handle h, bool trans) = 0;
  // Rotated about the picture's centre placed at (cx, cy). Angle in radians,
  // clockwise on screen.
  virtual void drawRotated(float cx, float cy, double scale, double angle, Handle h, bool trans,
                           bool mirror = false) = 0;
  // Rotated about the picture point (px, py) placed at (x, y), with separate
  // x and y rates.
  virtual void drawRotatedAt(float x, float y, float px, float py, double xRate, double yRate, double angle,
                             Handle h, bool trans, bool mirror = false) = 0;
  // Four free corners: top-left, top-right, bottom-right, bottom-left.
  virtual void drawQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, Handle h,
                        bool trans) = 0;
  // Triangle list in screen coordinates (3 vertices a triangle); the texture repeats.
  virtual void drawTriangles(const Vertex* v, int triangleCount, Handle h, bool trans) = 0;

  // Shapes, in the current blend state.
  virtual void drawBox(int x1, int y1, int x2, int y2, Color c, bool filled) = 0;
  virtual void drawLine(float x1, float y1, float x2, float y2, Color c, float thickness = 1.0f) = 0;
  virtual void drawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, Color c,
                            bool filled) = 0;
  virtual void drawCircle(float x, float y, float r, Color c, bool filled) = 0;
  // The part of the ring between the radii r - thickness and r around
  // (cx, cy) from angle a0 to a1 (radians, clockwise on screen; reversed
  // angles give the same arc, at most one full turn is drawn). It is cut into
  // pieces of pi / r radians: one-pixel lines along radius r for a thickness
  // of 1 or less, else two filled triangles a piece. The centre is cut to
  // whole pixels and every point of the circle put on the nearest pixel.
  virtual void drawArc(float cx, float cy, float r, double a0, double a1, float thickness, Color c) = 0;
  // Filled triangles of one colour as one draw: `xy` holds 6 coordinates (3
  // points) a triangle; triangles meant not to overlap (a shared edge is
  // covered once). Each is filled on its own, so triangles in a row that
  // share an edge are never mistaken for a rectangle.
  virtual void fillTriangles(const float* xy, int triangleCount, Color c) = 0;
  // A filled sector with its apex at (cx, cy) from a0 to a1 (radians; as for
  // drawArc, reversed angles give the same sector and at most one full turn
  // is drawn), cut into triangles of 12 degrees; points are placed on whole
  // pixels as for drawArc.
  virtual void drawPie(float cx, float cy, float r, double a0, double a1, Color c) = 0;
};

// The installed implementation (see Services.h).
Graphics& graphics();

}  // namespace platform
