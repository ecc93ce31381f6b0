// Pictures and drawing over an SDL renderer: everything lands in the
// 1280 x 720 frame target of the context.
//
// Which path a draw takes: on a GPU renderer, SDL's own copies and geometry.
// On SDL's software renderer some draws are written straight into the
// frame's pixels by the rasteriser (SdlRaster.h), with SDL's arithmetic:
// opaque ground tiles (whole tiles as row copies, tiles cut by a sloped edge
// as row spans over exactly the pixels SDL's triangle filler would cover:
// copyTiles, spanTiles); a big picture stretched or turned past the frame's
// edge, sampled for its visible pixels alone (copyVisible: SDL would stretch
// or turn the whole picture into a picture of its full size first), and a
// big one stretched upright inside it with nearest sampling; a picture
// turned with nearest sampling and blended or added, picked texel by texel
// as SDL's turn picks them without its surfaces (copyVisible, turnAsSdl);
// upright copies at a picture's size and one-colour boxes and discs
// (blitPlain, fillRects). Other draws inside the frame and small ones stay
// with SDL. Arcs,
// sectors and one-colour triangle lists are cut into triangles here and
// drawn as one draw each, in lists where no two triangles in a row share two
// corners (SDL's software renderer would take such a pair for a rectangle);
// on the CPU blend path (multiply and the like) one-colour triangles go onto
// the scratch target premultiplied, without SDL's per-triangle blend
// surface.
//
// Pictures are decoded into surfaces whose rows are converted straight into
// their textures. decodeAhead hands a file to a loader thread (decoding,
// and converting to the textures' format: textures are made on the main
// thread when the file is loaded, and a load of a file still waiting in line
// decodes it itself). Freed decoded
// pictures hand their memory back once a frame (SdlSystem::waitFrame).
#pragma once

#include <SDL.h>

#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/Graphics.h"
#include "platform/sdl/SdlParts.h"
#include "platform/sdl/SdlRaster.h"

namespace platform::sdl {

class SdlGraphics : public Graphics {
 public:
  explicit SdlGraphics(std::shared_ptr<Context> ctx);
  ~SdlGraphics() override;

  Handle loadPicture(const std::string& path) override;
  bool loadDividedPicture(const std::string& path, int count, int xCount, int yCount, int w, int h,
                          std::vector<Handle>& out) override;
  Handle derivePicture(Handle src, int x, int y, int w, int h) override;
  Handle loadMemoryPicture(const std::string& path) override;
  bool readPixel(Handle h, int x, int y, int& r, int& g, int& b, int& a) override;
  Handle captureScreen() override;
  bool saveScreenPng(const std::string& path) override;
  bool pictureSize(Handle h, int& w, int& h2) override;
  void deletePicture(Handle h) override;
  void decodeAhead(const std::string& path) override;
  void dropDecoded(const std::string& path) override;
  bool decodingAhead(const std::string& path) override;

  void setBlend(int mode, int param) override;
  void setBright(int r, int g, int b) override;
  void setDrawArea(int x1, int y1, int x2, int y2) override;
  void resetDrawArea() override;
  void setSampling(Sampling s) override;

  void draw(float x, float y, Handle h, bool trans, bool mirror = false) override;
  void drawRect(float x, float y, int srcX, int srcY, int w, int h, Handle pic, bool trans,
                bool mirror = false) override;
  void drawStretched(float x1, float y1, float x2, float y2, Handle h, bool trans) override;
  void drawRotated(float cx, float cy, double scale, double angle, Handle h, bool trans,
                   bool mirror = false) override;
  void drawRotatedAt(float x, float y, float px, float py, double xRate, double yRate, double angle, Handle h,
                     bool trans, bool mirror = false) override;
  void drawQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, Handle h,
                bool trans) override;
  void drawTriangles(const Vertex* v, int triangleCount, Handle h, bool trans) override;

  void drawBox(int x1, int y1, int x2, int y2, Color c, bool filled) override;
  void drawLine(float x1, float y1, float x2, float y2, Color c, float thickness = 1.0f) override;
  void drawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, Color c,
                    bool filled) override;
  void drawCircle(float x, float y, float r, Color c, bool filled) override;
  void drawArc(float cx, float cy, float r, double a0, double a1, float thickness, Color c) override;
  void drawPie(float cx, float cy, float r, double a0, double a1, Color c) override;
  void fillTriangles(const float* xy, int triangleCount, Color c) override;

  // For the fonts: draws a texture (white glyphs with alpha) tinted by
  // `colour` at (x, y) in the current draw state.
  void drawTinted(SDL_Texture* tex, float x, float y, Color colour);
  // True for a live picture handle (loads are synchronous).
  bool isPicture(Handle h) const;
  // Drops every texture; called before the renderer goes away.
  void releaseAll();

 private:
  struct Store;
  struct Textures;
  class Decoder;
  struct Picture {
    // Pixels only (memory pictures): the decoded file, shared by the
    // pictures derived from it, and this picture's part of it.
    std::shared_ptr<Store> store;
    SDL_Rect rect{};
    bool memoryOnly = false;
    // Drawable pictures: their own textures, which hold their pixels.
    std::shared_ptr<Textures> textures;
  };
  // The op draws with the texture it is given (null for shapes) and the
  // alpha it is given for shape colours.
  using DrawOp = std::function<void(SDL_Texture* tex, Uint8 shapeAlpha)>;

  // The decoded file: taken from the loader when it was decoded ahead,
  // else decoded here. Null when it cannot be read.
  SDL_Surface* decoded(const std::string& path);
  Picture* drawable(Handle h);
  SDL_Texture* textureFor(Picture& p, bool trans, bool mirrored = false);
  Handle add(Picture p);
  // A drawable picture of one rectangle of `pixels` (ARGB8888, `pitch` in
  // bytes); kNone when the renderer cannot make its texture.
  Handle addDrawable(const void* pixels, int pitch, const SDL_Rect& rect);
  // The same of one rectangle of a decoded picture (see loadSurface).
  Handle addDrawable(const SDL_Surface* s, const SDL_Rect& rect);
  std::shared_ptr<Store> makeStore(SDL_Surface* argb);
  bool prepare();
  // The frame's own pixels (`stride` pixels a row) on the software renderer,
  // what the renderer has queued landed first; null on a GPU renderer.
  Uint32* framePixels(int& stride);
  // Copies pixels into a rectangle of the frame, as SDL_UpdateTexture would.
  void writeFrame(const SDL_Rect& rect, const void* pixels, int pitch);
  void submit(SDL_Texture* tex, const SDL_FRect& bounds, const DrawOp& op, bool opaque = false);
  // Multiplies the frame by the `from` part of an opaque picture texture
  // placed at (x, y), straight from the texture's pixels; false when the
  // texture's pixels cannot be read.
  bool multiplyOpaque(SDL_Texture* tex, const SDL_Rect& from, int x, int y);
  void copy(Picture& p, const SDL_Rect& src, const SDL_FRect& dst, double angleDeg, const SDL_FPoint* centre,
            int flip, bool trans);
  // On the software renderer, draws the `from` part of `tex` at its size at
  // `dst` straight into the frame; false (nothing drawn) leaves it to SDL.
  bool blitPlain(SDL_Texture* tex, const SDL_Rect& from, const SDL_FRect& dst);
  // On the software renderer, draws the `from` part of `tex` stretched to
  // `dst` and turned about `centre` by sampling only the pixels inside the
  // renderer's clip; false (nothing drawn) when SDL's own copy is as cheap.
  bool copyVisible(SDL_Texture* tex, const SDL_Rect& from, const SDL_FRect& dst, double angleDeg,
                   const SDL_FPoint& centre, int flip);
  // Draws the rectangles (before the triangles); takes off the list those
  // written straight into the frame.
  // `origins`, one per triangle, asks for the triangles of an opaque picture
  // to be written straight into the frame (spanTiles).
  void geometry(Picture* p, bool trans, const SDL_Vertex* v, int n, std::vector<TileRect>* rects = nullptr,
                const SDL_Point* origins = nullptr);
  void copyTiles(Picture& p, std::vector<TileRect>& rects);
  bool spanTiles(Picture& p, const SDL_Vertex* v, int n, const SDL_Point* origins);
  // On the software renderer, untextured triangles of one colour drawn in
  // the renderer's current target, clip and draw blend mode from the pixels
  // SDL's filler covers; false (nothing drawn) leaves them to SDL. `oneList`
  // tells that SDL would take them as one list (where it draws some pairs as
  // rectangles).
  bool fillSpans(const SDL_Vertex* v, int n, bool oneList);
  // On the software renderer, fills the rectangles of the frame with colour
  // `c` at `alpha` as SDL's filler would; false (nothing drawn) leaves them
  // to SDL.
  bool fillRects(const std::vector<SDL_Rect>& rects, Color c, Uint8 alpha);
  Color tinted(Color c) const;
  bool readFrame(std::vector<Uint32>& px);

  std::shared_ptr<Context> ctx_;
  std::unordered_map<Handle, Picture> pictures_;
  Handle next_ = 1;
  SDL_Texture* scratch_ = nullptr;
  // The visible part of a big stretched or turned draw (copyVisible) when
  // it cannot be sampled straight into the frame.
  SDL_Texture* visible_ = nullptr;
  // Translucent one-colour shapes, drawn here and blended by SDL
  // (fillSpans); clear but for the draw at hand.
  SDL_Texture* spanLayer_ = nullptr;
  // Works out the pixels of the draws made here rather than by SDL.
  Rasteriser raster_;
  // Started by the first decodeAhead.
  std::unique_ptr<Decoder> decoder_;
  // Pixels read back for the CPU blends, kept from draw to draw.
  std::vector<Uint32> scratchBuffer_, frameBuffer_;
  // The triangles handed to SDL, kept from draw to draw.
  std::vector<SDL_Vertex> geometryBuffer_;

  int blendMode_ = kBlendNone;
  int blendParam_ = 255;
  int brightR_ = 255, brightG_ = 255, brightB_ = 255;
  SDL_Rect area_{0, 0, kScreenWidth, kScreenHeight};
  Sampling sampling_ = Sampling::Nearest;
};

}  // namespace platform::sdl
