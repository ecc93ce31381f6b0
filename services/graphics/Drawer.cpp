#include "services/graphics/Drawer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/Graphics.h"
#include "services/graphics/NumberDrawer.h"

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
  if (c.screenSpace) {
    // Asked once here: the plain answer marks a drawable that never covers,
    // and the passes ask only the others.
    drawable->neverCovers = false;
    static_cast<void>(drawable->coversScreen());
    c.mayCover = !drawable->neverCovers;
  }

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
  for (Registry* r : {&world, &screen}) {
    for (const Entry& e : r->sorted)
      if (e.live) unregister(e.drawable);
    for (const Entry& e : r->added) unregister(e.drawable);
  }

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

bool Drawer::Registry::before(const Entry& a, const Entry& b) {
  const bool aNan = std::isnan(a.depth), bNan = std::isnan(b.depth);
  if (aNan != bNan) return aNan;
  if (!aNan && a.depth != b.depth) return a.depth > b.depth;
  if (a.layer != b.layer) return a.layer < b.layer;
  return a.id < b.id;
}

void Drawer::Registry::unfile(const Entry& key) {
  auto same = [&](const Entry& e) { return sameDepth(e.depth, key.depth) && e.layer == key.layer && e.id == key.id; };
  // A removed entry may still sit next to the live one of the same key.
  for (auto at = std::lower_bound(sorted.begin(), sorted.end(), key, before); at != sorted.end() && same(*at);
       ++at)
    if (at->live) {
      at->live = false;
      at->drawable.reset();
      ++marked;
      return;
    }
  for (auto it = added.begin(); it != added.end(); ++it)
    if (same(*it)) {
      added.erase(it);
      return;
    }
}

void Drawer::Registry::settle() {
  if (marked == 0 && added.empty()) return;
  if (marked > 0) {
    std::erase_if(sorted, [](const Entry& e) { return !e.live; });
    marked = 0;
  }
  if (!added.empty()) {
    // Sorted once, then merged: many shows between two frames cost one pass.
    std::stable_sort(added.begin(), added.end(), before);
    const auto old = static_cast<std::ptrdiff_t>(sorted.size());
    sorted.insert(sorted.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    added.clear();
    std::inplace_merge(sorted.begin(), sorted.begin() + old, sorted.end(), before);
  }
  mayCover.clear();
  for (std::size_t i = 0; i < sorted.size(); ++i)
    if (sorted[i].mayCover) mayCover.push_back(i);
}

void Drawer::Registry::clear() {
  sorted.clear();
  added.clear();
  mayCover.clear();
  marked = 0;
}

void Drawer::file(const Change& c) {
  Registry& r = c.screenSpace ? screen : world;
  r.added.push_back(Entry{c.depth, c.layer, c.id, c.drawable, true, c.mayCover});
  // Pictures shown and hidden many times between two passes (a crowd
  // changing its motions on a field that is stepped but not drawn) would
  // otherwise each search a long list of waiting entries: the list goes into
  // the sorted one once it is long, as the next pass would take it in.
  if (r.added.size() >= kMostWaiting) r.settle();
}

void Drawer::unfile(const Change& c) {
  (c.screenSpace ? screen : world).unfile(Entry{c.depth, c.layer, c.id, {}, true});
}

void Drawer::clearMaps() {
  world.clear();
  screen.clear();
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

void Drawer::settle() {
  if (passDepth > 0) return;
  world.settle();
  screen.settle();
}

template <bool kDrawn>
inline void Drawer::stepRun(Registry& r, bool screenSpace, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    Entry& e = r.sorted[i];
    if (!e.live) continue;
    std::shared_ptr<DrawInterface> d = e.drawable.lock();
    if (!d) {
      // Dead: out of the count now, out of the list before the next pass.
      e.live = false;
      e.drawable.reset();
      ++r.marked;
      continue;
    }
    // An entry whose drawable was hidden or refiled during this pass waits
    // for the pass to end.
    bool current = d->registered && d->filedScreenSpace == screenSpace && d->filedLayer == e.layer &&
                   (screenSpace || sameDepth(d->filedDepth, e.depth));
    if (current) {
      d->update();
      if (kDrawn) d->draw();
    }
  }
}

void Drawer::step(Registry& r, bool screenSpace, bool advanceOnly, std::size_t drawFrom) {
  // By index, over the entries there when the pass began: the list does not
  // change during a pass. The entries before the first drawn one and the
  // rest are two runs, so that the loop over each asks nothing more of an
  // entry than whether it is current.
  const std::size_t n = r.sorted.size();
  const std::size_t firstDrawn = advanceOnly ? n : std::min(drawFrom, n);
  if (firstDrawn > 0) stepRun<false>(r, screenSpace, 0, firstDrawn);
  stepRun<true>(r, screenSpace, firstDrawn, n);
}

void Drawer::worldPass(bool advanceOnly) { step(world, false, advanceOnly); }

std::size_t Drawer::lastCover() const {
  for (std::size_t k = screen.mayCover.size(); k-- > 0;) {
    const std::size_t i = screen.mayCover[k];
    const Entry& e = screen.sorted[i];
    if (!e.live) continue;
    const std::shared_ptr<DrawInterface> d = e.drawable.lock();
    if (d && d->registered && d->filedScreenSpace && d->filedLayer == e.layer && d->coversScreen()) return i;
  }
  return kNoCover;
}

void Drawer::screenPass(bool advanceOnly) { step(screen, true, advanceOnly); }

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
  settle();
  {
    PassScope scope(passDepth);
    // Under a drawable that covers the screen only the updates run: the
    // whole world, and the screen drawables before it.
    const std::size_t cover = screen.mayCover.empty() ? kNoCover : lastCover();
    const bool covered = cover != kNoCover;
    if (worldVisible) step(world, false, advanceOnly || covered);
    step(screen, true, advanceOnly, covered ? cover : 0);
    overlayPass(advanceOnly);
    NumberDrawer::getInstance()->removeFinished();
  }
  applyChanges();
}

void Drawer::addOverlay(const std::shared_ptr<DrawerOverlay>& overlay) {
  if (overlay && hasRoomForOverlay()) overlays.push_back(overlay);
}

int Drawer::takeScreenshot(bool dropFinishedNumbers, bool withScreenLayers) {
  advancing = false;
  settle();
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

std::size_t Drawer::entryCount() const { return world.size() + screen.size(); }
