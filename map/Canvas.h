// One background layer of the map at its depth. For now it only keeps the
// drawables placed on it; its drawing comes with the map build.
#pragma once

#include <memory>
#include <vector>

class DrawInterface;

class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void add(const std::shared_ptr<DrawInterface>& drawable) { drawables.push_back(drawable); }

  std::vector<std::shared_ptr<DrawInterface>> drawables;
};
