#include "graphics/Drawer.h"

#include <cmath>

#include "platform/Graphics.h"
#include "graphics/NumberDrawer.h"

namespace {
bool sameDepth(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// RAII count of running passes.
struct PassScope {
  explicit PassScope(int& depth) : depth(depth) { ++depth; }
  ~PassScope() { --depth; }
  int& depth;
};
}  // namespace

void Drawer::add(const std::shared_ptr<DrawInterface>& drawable) {
  if (!drawable || drawable->registered) return;
  Change c(Change::kAdd);
  c.screenSpace = drawable->isScreenSpace();
  c.depth = c.screenSpace ? 0.0 : drawable->getDepth();
  c.layer = drawable->getLayer();
  c.id = drawable->id;
  c.drawable = drawable;

  drawable->registered = true;
  drawable->filedScreenSpace = c.screenSpace;
  drawable->filedDepth = c.depth;
  drawable->filedLayer = c.layer;
  if (passDepth > 0)
    pending.push_back(std::move(c));
  else
    file(c);
}

void Drawer::remove(const std::shared_ptr<DrawInterface>& drawable) {
  if (!drawable || !drawable->registered) return;
  drawable->registered = false;
  Change c(Change::kRemove);
  c.screenSpace = drawable->filedScreenSpace;
  c.depth = drawable->filedDepth;
  c.layer = drawable->filedLayer;
  c.id = drawable->id;
  if (passDepth > 0)
    pending.push_back(std::move(c));
  else
    unfile(c);
}

void Drawer::clear() {
  auto unregister = [](const std::weak_ptr<DrawInterface>& w) {
    if (auto d = w.lock()) d->registered = false;
  };
  for (auto& [depth, layers] : worldMap)
    for (auto& [layer, ids] : layers)
      for (auto& [id, w] : ids) unregister(w);
  for (auto& [layer, ids] : screenMap)
    for (auto& [id, w] : ids) unregister(w);

  if (passDepth > 0) {
    // Additions still waiting are forgotten as well.
    for (const Change& c : pending)
      if (c.kind == Change::kAdd) unregister(c.drawable);
    pending.clear();
    pending.emplace_back(Change::kClear);
  } else {
    clearMaps();
  }
  NumberDrawer::getInstance()->clear();
}

void Drawer::file(const Change& c) {
  if (c.screenSpace)
    screenMap[c.layer][c.id] = c.drawable;
  else
    worldMap[c.depth][c.layer][c.id] = c.drawable;
}

void Drawer::unfile(const Change& c) {
  LayerMap* layers = &screenMap;
  if (!c.screenSpace) {
    auto d = worldMap.find(c.depth);
    if (d == worldMap.end()) return;
    layers = &d->second;
  }
  auto l = layers->find(c.layer);
  if (l == layers->end()) return;
  l->second.erase(c.id);
}

void Drawer::clearMaps() {
  worldMap.clear();
  screenMap.clear();
}

void Drawer::applyChanges() {
  if (passDepth > 0 || pending.empty()) return;
  std::vector<Change> changes;
  changes.swap(pending);
  for (const Change& c : changes) {
    switch (c.kind) {
      case Change::kAdd:
        file(c);
        break;
      case Change::kRemove:
        unfile(c);
        break;
      case Change::kClear:
        clearMaps();
        break;
    }
  }
}

void Drawer::stepLayers(LayerMap& layers, bool screenSpace, double depth, bool advanceOnly) {
  for (auto& [layer, ids] : layers) {
    for (auto it = ids.begin(); it != ids.end();) {
      std::shared_ptr<DrawInterface> d = it->second.lock();
      if (!d) {
        // Erasing only the dead entry keeps the iterators of any outer pass valid.
        it = ids.erase(it);
        continue;
      }
      // An entry whose drawable was hidden or refiled during this pass waits
      // for the pass to end.
      bool current = d->registered && d->filedScreenSpace == screenSpace && d->filedLayer == layer &&
                     (screenSpace || sameDepth(d->filedDepth, depth));
      if (current) {
        d->update();
        if (!advanceOnly) d->draw();
      }
      ++it;
    }
  }
}

void Drawer::worldPass(bool advanceOnly) {
  for (auto& [depth, layers] : worldMap) stepLayers(layers, false, depth, advanceOnly);
}

void Drawer::screenPass(bool advanceOnly) { stepLayers(screenMap, true, 0.0, advanceOnly); }

void Drawer::overlayPass(bool advanceOnly) {
  for (auto it = overlays.begin(); it != overlays.end();) {
    std::shared_ptr<DrawerOverlay> b = *it;
    b->stepOverlay(!advanceOnly);
    // Only the outermost pass drops overlays, so an outer pass never loses
    // the overlay it stands on.
    if (b->overlayDone() && passDepth == 1)
      it = overlays.erase(it);
    else
      ++it;
  }
}

void Drawer::draw(bool advanceOnly) {
  {
    PassScope scope(passDepth);
    if (worldVisible) worldPass(advanceOnly);
    screenPass(advanceOnly);
    overlayPass(advanceOnly);
    NumberDrawer::getInstance()->removeFinished();
  }
  applyChanges();
}

void Drawer::addOverlay(const std::shared_ptr<DrawerOverlay>& overlay) {
  if (overlay) overlays.push_back(overlay);
}

int Drawer::takeScreenshot(bool dropFinishedNumbers, bool withScreenLayers) {
  advancing = false;
  {
    PassScope scope(passDepth);
    worldPass(false);
    if (withScreenLayers) {
      screenPass(false);
      overlayPass(false);
    }
    if (dropFinishedNumbers) NumberDrawer::getInstance()->removeFinished();
  }
  applyChanges();
  advancing = true;

  platform::Graphics& g = platform::graphics();
  while (screenshots.size() >= kMaxScreenshots) {
    g.deletePicture(screenshots.front());
    screenshots.pop_front();
  }
  int handle = g.captureScreen();
  if (handle != platform::kNone) screenshots.push_back(handle);
  return handle;
}

std::size_t Drawer::entryCount() const {
  std::size_t n = 0;
  for (const auto& [depth, layers] : worldMap)
    for (const auto& [layer, ids] : layers) n += ids.size();
  for (const auto& [layer, ids] : screenMap) n += ids.size();
  return n;
}
