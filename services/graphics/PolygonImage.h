// World-space triangles filled with a repeating texture: the map's ground
// bodies and outside area. The texture is anchored to the world: it moves and
// scales with the triangles.
#pragma once

#include <array>
#include <vector>

#include "platform/Graphics.h"
#include "core/Coordinates.h"
#include "services/graphics/Drawed.h"

class ImageData;

// Takes an image record into use for good and loads it at once, even while
// loading runs asynchronously; answers its first frame's picture.
int loadPolygonTexture(ImageData& data);

class PolygonImage : public Drawed<PolygonImage> {
 public:
  static constexpr int kMaxPoints = 1024;
  using Triangle = std::array<Coordinates, 3>;

  // Takes the record into use for good (the image keeps no pointer to it)
  // and loads it at once, even while loading runs asynchronously.
  PolygonImage(ImageData& data, int layer, double depth);

  // Three points a triangle, in order. Each is called once, after construction.
  void setPoints(const std::vector<Coordinates>& points);
  void setTriangles(const std::vector<Triangle>& triangles);

  void draw() override;
  double getDepth() const override { return depth; }
  int getLayer() const override { return layer; }
  bool isScreenSpace() const override { return false; }

  int getTexture() const { return texture; }
  int getTextureWidth() const { return textureWidth; }
  int getTextureHeight() const { return textureHeight; }
  const std::vector<Coordinates>& getPoints() const { return points; }
  const std::vector<platform::Vertex>& getVertices() const { return vertices; }

 private:
  void addPoint(const Coordinates& p);
  // A texture without a size cannot be repeated: reported once, nothing drawn.
  bool usableTexture();

  int texture = platform::kNone;
  int layer;
  double depth;
  int textureWidth = 0;
  int textureHeight = 0;
  std::vector<Coordinates> points;
  std::vector<platform::Vertex> vertices;
  // The triangles of the last draw that reach the screen, kept from frame to
  // frame.
  std::vector<platform::Vertex> onScreen;
  bool reported = false;
};
