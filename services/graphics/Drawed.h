// Base of almost every drawable: show and hide register the object, owned by
// a shared pointer, with the Drawer.
#pragma once

#include <memory>

#include "services/graphics/DrawInterface.h"
#include "services/graphics/Drawer.h"

template <class T>
class Drawed : public DrawInterface, public std::enable_shared_from_this<T> {
 public:
  void show() override { Drawer::getInstance()->add(self()); }
  void hide() override { Drawer::getInstance()->remove(self()); }

 protected:
  // Empty (and so ignored by the Drawer) when no shared pointer owns this.
  std::shared_ptr<DrawInterface> self() { return this->weak_from_this().lock(); }
};
