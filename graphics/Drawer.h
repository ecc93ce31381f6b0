// The registry of everything drawn, and the per-frame pass that steps and
// draws it: world drawables from the farthest depth to the nearest, then
// screen drawables, each by layer and creation number, then the overlays
// (note balloons).
#pragma once

#include <cstddef>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/DrawInterface.h"
#include "core/Singleton.h"

// Drawn over everything after the screen drawables, in the order added (the
// note balloons). The drawer holds an overlay until it is done.
class DrawerOverlay {
 public:
  virtual ~DrawerOverlay() = default;
  // One step of the overlay; drawn unless `drawn` is false.
  virtual void stepOverlay(bool drawn) = 0;
  virtual bool overlayDone() const = 0;
};

class Drawer : public Singleton<Drawer> {
 public:
  static constexpr std::size_t kMaxScreenshots = 5;

  // Registers a drawable once; depth, layer and screen space are asked here.
  void add(const std::shared_ptr<DrawInterface>& drawable);
  // Unregisters a drawable from the entry it was filed under.
  void remove(const std::shared_ptr<DrawInterface>& drawable);
  // One pass; with advanceOnly every update runs but nothing is drawn.
  void draw(bool advanceOnly);
  // Forgets every registered drawable. Overlays and screenshots stay.
  void clear();

  void addOverlay(const std::shared_ptr<DrawerOverlay>& overlay);

  // Draws the world (and with withScreenLayers the screen drawables and the
  // overlays) and captures the screen into a picture that the Drawer
  // keeps; the oldest is deleted once there are more than five.
  int takeScreenshot(bool dropFinishedNumbers, bool withScreenLayers);

  const std::deque<int>& getScreenshots() const { return screenshots; }
  // Entries held, dead ones included until a pass meets them.
  std::size_t entryCount() const;

  // While false, images hold their animation frame (only a screenshot clears it).
  bool advancing = true;
  // The world pass runs only while this is true.
  bool worldVisible = true;
  // Bilinear filtering at fractional positions for images.
  bool smoothDraw = false;

 private:
  friend class Singleton<Drawer>;
  Drawer() = default;

  // Farthest first; a NaN depth sorts as the farthest so the order stays strict.
  struct FarthestFirst {
    bool operator()(double a, double b) const { return (a != a && b == b) || a > b; }
  };
  using IdMap = std::map<int, std::weak_ptr<DrawInterface>>;
  using LayerMap = std::map<int, IdMap>;
  using WorldMap = std::map<double, LayerMap, FarthestFirst>;

  // Registrations changed while a pass runs take effect when it ends, so that
  // a drawable may hide itself or others from its own update.
  struct Change {
    enum Kind { kAdd, kRemove, kClear };
    explicit Change(Kind k) : kind(k) {}
    Kind kind;
    bool screenSpace = false;
    double depth = 0.0;
    int layer = 0;
    int id = 0;
    std::weak_ptr<DrawInterface> drawable;
  };

  void file(const Change& c);
  void unfile(const Change& c);
  void clearMaps();
  void applyChanges();

  void worldPass(bool advanceOnly);
  void screenPass(bool advanceOnly);
  void overlayPass(bool advanceOnly);
  void stepLayers(LayerMap& layers, bool screenSpace, double depth, bool advanceOnly);

  WorldMap worldMap;
  LayerMap screenMap;
  std::list<std::shared_ptr<DrawerOverlay>> overlays;
  std::deque<int> screenshots;

  int passDepth = 0;
  std::vector<Change> pending;
};
