// The software rasteriser beside the SDL adapter: on SDL's software renderer
// the adapter draws some things itself, straight into the frame's pixels,
// where SDL's own paths are slow. This works out which pixels such a draw
// covers and what lands in them, by the rules SDL's software renderer
// follows, so that the frame comes out as SDL would leave it:
// - a repeated texture's triangles cut along the tile borders into whole
//   tiles (plain copies), pieces of tiles, and the row spans of pieces that
//   show their tile upright at its size;
// - the rows of one-colour triangles, as SDL's triangle filler covers them
//   (FillerTriangle, SdlSpans.h);
// - the visible part of a big stretched or turned picture, sampled pixel by
//   pixel (nearest or bilinear, as SDL samples);
// - a picture turned with nearest sampling, pixel for pixel as SDL turns it.
// It never calls the renderer: it reads and writes ARGB8888 pixels it is
// handed (SdlGraphics locks the textures, flushes the renderer and decides
// which path a draw takes).
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Graphics.h"
#include "platform/sdl/SdlBlend.h"
#include "platform/sdl/SdlSpans.h"

namespace platform::sdl {

// One tile of a repeated texture drawn as a plain copy.
struct TileRect {
  SDL_Rect dst{};
  SDL_Rect src{};  // the part of the picture; empty for all of it
  int flip = 0;
  SDL_Color colour{255, 255, 255, 255};
};

// A run of rows of one tile's pixels written into the frame, and where it
// starts in the picture.
struct SpanRun {
  SDL_Rect dst;
  int sx, sy;
};

// Where a stretched draw samples its picture along one axis: for bilinear
// sampling the texel at or before the point and the next one, with the
// weight of the next in 256ths; for nearest sampling `i0` alone; -1 off the
// picture.
struct SampleTap {
  int i0 = 0, i1 = 0;
  Uint32 w = 0;
};

// The brightness the draws are tinted with (255 leaves a colour as it is).
struct Brightness {
  int r = 255, g = 255, b = 255;
  Color apply(Color c) const { return color(colorR(c) * r / 255, colorG(c) * g / 255, colorB(c) * b / 255); }
};

// A big picture stretched to `dst` and turned by `angleDeg` about `centre`
// (a point of `dst`), of which the pixels `part` of the target are sampled.
struct SampledDraw {
  // The picture: its texture's pixels and the part of them drawn.
  const void* pixels = nullptr;
  int pitch = 0;
  SDL_Rect from{};
  SDL_FRect dst{};
  double angleDeg = 0;
  SDL_FPoint centre{};
  int flip = 0;
  bool linear = false;
  SDL_Rect part{};
  // Into the frame (its pixel at (0, 0), `stride` pixels a row), each row
  // blended by `blit` as it is sampled; else, with `frame` null, into `out`
  // (the pixel for the corner of `part`, `outPitch` bytes a row), with clear
  // pixels where the picture does not reach.
  Uint32* frame = nullptr;
  int stride = 0;
  SdlBlit blit{};
  void* out = nullptr;
  int outPitch = 0;
};

// A picture drawn turned with nearest sampling, as SDL's software renderer
// draws it: stretched to the whole-pixel rectangle `at` (the picture's part
// `from`), flipped, turned by `angleDeg` about `centre` (a point of `at`,
// from its corner) into the box around it, and that box blended into the
// frame (its pixel at (0, 0), `stride` pixels a row) by `blit`, inside
// `clip` (within the frame).
struct TurnedDraw {
  const void* pixels = nullptr;
  int pitch = 0;
  SDL_Rect from{}, at{};
  double angleDeg = 0;
  SDL_FPoint centre{};
  int flip = 0;
  SDL_Rect clip{};
  Uint32* frame = nullptr;
  int stride = 0;
  SdlBlit blit{};
};

class Rasteriser {
 public:
  Rasteriser();
  ~Rasteriser();
  Rasteriser(const Rasteriser&) = delete;
  Rasteriser& operator=(const Rasteriser&) = delete;

  // Repeated textures. SDL's renderer clamps texture coordinates, so the
  // repeat is made here: each triangle (`triangleCount` of them in `v`,
  // tinted by `bright`) of a picture of `tw` x `th` is cut along the tile
  // borders so that every piece maps into one copy of the picture. Pieces
  // wholly off `area` are left out. What comes out stays until the next cut:
  // the pieces that are tiles or parts of tiles drawn upright as plain
  // copies (cutRects), the triangles of the rest for the filler
  // (cutVertices), and, when each of those shows its tile as a plain
  // translation at full colour, the screen position of its tile's corner,
  // one a triangle (cutOrigins; null otherwise).
  void cutTiles(const Vertex* v, int triangleCount, int tw, int th, const SDL_Rect& area, const Brightness& bright);
  std::vector<TileRect>& cutRects();
  std::vector<SDL_Vertex>& cutVertices();
  const SDL_Point* cutOrigins() const;

  // The row spans of the triangles `v` (n vertices) that each show their
  // tile (corner at `origins`, one a triangle) of a tw x th picture as a
  // plain translation: the very pixels SDL's software filler would cover
  // inside `clip`, each showing the texel a copy of the tile would put
  // there, as runs of rows (tileRuns). False when they cannot be worked
  // out so (too far out, or a span beyond its tile).
  bool tileSpans(const SDL_Vertex* v, int n, const SDL_Point* origins, const SDL_Rect& clip, int tw, int th);
  const std::vector<SpanRun>& tileRuns() const;

  // One-colour triangles: sets up the rows SDL's filler covers of the
  // triangles `v` (n vertices) inside `clip`. Unsure leaves them to SDL.
  FillerTriangle::Cover coverTriangles(const SDL_Vertex* v, int n, const SDL_Rect& clip);
  // All the covered rows, as rectangles of rows of equal span (each
  // triangle's own; they may overlap where triangles meet).
  const std::vector<SDL_Rect>& coveredRows();
  // Writes `value` over the covered rows of the frame (`stride` pixels a row).
  void fillCovered(Uint32* frame, int stride, Uint32 value);
  // Blends `colour` into the covered rows of the frame, each triangle in
  // turn as SDL's blit of its surface would (so a pixel where triangles meet
  // is blended again).
  void blendCovered(const SdlBlit& blit, Uint32 colour, Uint32* frame, int stride);
  // Draws `colour` into the covered rows of a clear layer (`pixels`, `pitch`
  // bytes a row) in batches of triangles that do not meet; `handOn(box,
  // pixels, pitch)` blends a batch's box of the layer with the target and
  // gives the layer's pixels back (false: they cannot be had, and the rest
  // is not drawn). The batch's pixels are cleared again. True when the layer
  // is left locked for the caller to release.
  bool layerCovered(Uint32 colour, void* pixels, int pitch,
                    const std::function<bool(const SDL_Rect& box, void*& pixels, int& pitch)>& handOn);

  // Samples the visible part of a big stretched or turned picture.
  void sample(const SampledDraw& d);

  // Draws a turned picture as SDL would (a turn by whole quarters by SDL's
  // rule for those: the stretched pixels moved to their turned places).
  // False, with nothing drawn, for a draw whose sizes are beyond the
  // fixed-point range SDL turns in.
  bool turnAsSdl(const TurnedDraw& d);

 private:
  struct TileScratch;
  // The steps of sample(): the columns' texels of an upright draw, then its
  // rows by nearest sampling (into a buffer, or into the frame) or by
  // bilinear sampling; a turned draw pixel by pixel.
  struct SampleRows;
  void uprightColumns(const SampledDraw& d);
  void sampleUprightNearest(const SampleRows& rows);
  void sampleUprightNearestIntoFrame(const SampleRows& rows);
  void sampleUprightBilinear(const SampleRows& rows);
  void sampleTurned(const SampleRows& rows);
  // Kept from draw to draw: the ground is drawn every frame.
  std::unique_ptr<TileScratch> tiles_;
  // The texels the columns of an upright sampled draw show, and a sampled
  // row on its way into the frame.
  std::vector<SampleTap> columnTaps_;
  std::vector<Uint32> sampledRow_;
  // Picture rows mixed across for bilinear sampling.
  std::array<std::vector<Uint32>, 2> acrossRows_;
  // For a turned draw: the picture column and row each pixel of its
  // stretched rectangle shows.
  std::vector<int> stretchedColumns_, stretchedRows_;
  // The texels of a draw made ready for the generic blit.
  std::vector<Uint32> preparedTexels_;
};

}  // namespace platform::sdl
