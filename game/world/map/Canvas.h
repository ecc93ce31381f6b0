// One background layer of a map: its depth (the scroll ratio) and its
// drawables in the order added.
#pragma once

#include <memory>
#include <vector>

class DrawInterface;

class Canvas {
 public:
  explicit Canvas(double depth) : depth(depth) {}
  void add(std::shared_ptr<DrawInterface> drawable) { drawables.push_back(std::move(drawable)); }

  double depth;
  std::vector<std::shared_ptr<DrawInterface>> drawables;
};
