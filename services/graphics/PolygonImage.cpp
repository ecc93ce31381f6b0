#include "services/graphics/PolygonImage.h"

#include "data/records/ImageRecords.h"

#include <algorithm>
#include <string>

#include "platform/Graphics.h"
#include "platform/Log.h"
#include "platform/System.h"
#include "services/graphics/Camera.h"

namespace {
void warnLimit(std::size_t n) {
  if (n > static_cast<std::size_t>(PolygonImage::kMaxPoints))
    logLine("ポリゴンの頂点数の上限は" + std::to_string(PolygonImage::kMaxPoints) + "です");
}
}  // namespace

int loadPolygonTexture(ImageData& data) {
  ++data.useCount;
  platform::System& sys = platform::system();
  // The texture must be there before the points get their texture
  // coordinates, so it is never loaded asynchronously.
  // The map factory's flag goes off too: otherwise the picture would be
  // entered among the pending loads and its size never asked for.
  const RecordHooks& hooks = recordHooks();
  const bool async = sys.asyncLoad();
  const bool factoryAsync = hooks.isAsyncLoading && hooks.isAsyncLoading();
  if (async) sys.setAsyncLoad(false);
  if (factoryAsync && hooks.setAsyncLoading) hooks.setAsyncLoading(false);
  data.load();
  if (factoryAsync && hooks.setAsyncLoading) hooks.setAsyncLoading(true);
  if (async) sys.setAsyncLoad(true);
  return data.frames.empty() ? platform::kNone : data.frames.front().handle;
}

PolygonImage::PolygonImage(ImageData& data, int layer_, double depth_) : layer(layer_), depth(depth_) {
  texture = loadPolygonTexture(data);
  if (!platform::graphics().pictureSize(texture, textureWidth, textureHeight))
    textureWidth = textureHeight = 0;
}

bool PolygonImage::usableTexture() {
  if (textureWidth > 0 && textureHeight > 0) return true;
  if (!reported) {
    reported = true;
    logLine("ポリゴンのテクスチャの大きさが0です");
  }
  return false;
}

void PolygonImage::addPoint(const Coordinates& p) {
  points.push_back(p);
  Point<float> s = Camera::getInstance()->worldToScreen(p.x, p.y, depth);
  platform::Vertex v;
  v.x = s.x;
  v.y = s.y;
  if (textureWidth > 0 && textureHeight > 0) {
    v.u = static_cast<float>(s.x / textureWidth * depth);
    v.v = static_cast<float>(-(720.0 - s.y) / textureHeight * depth);
  }
  vertices.push_back(v);
}

void PolygonImage::setPoints(const std::vector<Coordinates>& pts) {
  if (pts.size() % 3 != 0) logLine("ポリゴンの頂点数が3nではありません。三角形分割してください。");
  warnLimit(pts.size());
  usableTexture();
  points.reserve(points.size() + pts.size());
  vertices.reserve(vertices.size() + pts.size());
  for (const Coordinates& p : pts) addPoint(p);
}

void PolygonImage::setTriangles(const std::vector<Triangle>& triangles) {
  warnLimit(triangles.size() * 3);
  usableTexture();
  for (const Triangle& t : triangles)
    for (const Coordinates& p : t) addPoint(p);
}

void PolygonImage::draw() {
  if (!usableTexture()) return;
  std::vector<platform::Vertex>& kept = onScreen;
  kept.clear();
  Camera& cam = *Camera::getInstance();
  for (std::size_t i = 0; i + 3 <= points.size(); i += 3) {
    platform::Vertex v[3];
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int k = 0; k < 3; ++k) {
      Point<float> s = cam.worldToScreen(points[i + k].x, points[i + k].y, depth);
      v[k] = vertices[i + k];
      v[k].x = s.x;
      v[k].y = s.y;
      minX = k == 0 ? s.x : std::min(minX, s.x);
      maxX = k == 0 ? s.x : std::max(maxX, s.x);
      minY = k == 0 ? s.y : std::min(minY, s.y);
      maxY = k == 0 ? s.y : std::max(maxY, s.y);
    }
    if (minX > 1280 || maxX < 0 || minY > 720 || maxY < 0) continue;
    kept.insert(kept.end(), v, v + 3);
  }
  if (kept.empty()) return;
  platform::graphics().drawTriangles(kept.data(), static_cast<int>(kept.size() / 3), texture, false);
}
