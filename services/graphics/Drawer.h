// The registry of everything drawn, and the per-frame pass that steps and
// draws it: world drawables from the farthest depth to the nearest, then
// screen drawables, each by layer and creation number, then the overlays
// (note balloons).
#pragma once

#include <cstddef>
#include <deque>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "services/graphics/DrawInterface.h"
#include "core/Bound.h"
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
  // Overlays at once (notes last about a second; the game shows one at a
  // time): past it a new one is not shown (one console line).
  static constexpr std::size_t kMostOverlays = 32;

  // Registers a drawable once; depth, layer and screen space are asked here.
  void add(const std::shared_ptr<DrawInterface>& drawable);
  // Unregisters a drawable from the entry it was filed under.
  void remove(const std::shared_ptr<DrawInterface>& drawable);
  // One pass; with advanceOnly every update runs but nothing is drawn.
  void draw(bool advanceOnly);
  // Forgets every registered drawable. Overlays and screenshots stay.
  void clear();

  void addOverlay(const std::shared_ptr<DrawerOverlay>& overlay);
  // Room for one more overlay; the first refusal is said.
  bool hasRoomForOverlay() { return overlayBound.admits(overlays.size()); }
  std::size_t overlayCount() const { return overlays.size(); }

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

  // One registered drawable, where it was filed.
  struct Entry {
    double depth = 0.0;  // 0 for screen drawables
    int layer = 0;
    int id = 0;
    std::weak_ptr<DrawInterface> drawable;
    bool live = true;  // false once removed, or found dead by a pass
    bool mayCover = false;  // a screen drawable whose coversScreen has an answer of its own
  };
  // The drawables of one kind in drawing order: world ones farthest first (a
  // NaN depth as the farthest, so the order stays strict), then by layer and
  // creation number; screen ones by layer and creation number. A pass walks
  // one flat list. The list changes only before an outermost pass: new
  // entries wait in `added` and removed ones are marked in place, so an
  // inner pass (a screenshot taken from a drawable's update) never moves the
  // entries under the outer one.
  struct Registry {
    std::vector<Entry> sorted;
    std::vector<Entry> added;
    std::size_t marked = 0;  // entries of `sorted` no longer live
    // The indexes in `sorted` of the entries that may cover the screen, in
    // order: a pass asks only these (most passes none) which one covers.
    std::vector<std::size_t> mayCover;

    static bool before(const Entry& a, const Entry& b);
    void unfile(const Entry& key);
    void settle();
    void clear();
    std::size_t size() const { return sorted.size() - marked + added.size(); }
  };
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
    bool mayCover = false;
    std::weak_ptr<DrawInterface> drawable;
  };

  // New entries waiting in a registry's `added` list past this many are
  // taken into its sorted list outside a pass.
  static constexpr std::size_t kMostWaiting = 256;
  void file(const Change& c);
  void unfile(const Change& c);
  void clearMaps();
  void applyChanges();
  // Before an outermost pass: the registries take in their changes.
  void settle();

  void worldPass(bool advanceOnly);
  void screenPass(bool advanceOnly);
  void overlayPass(bool advanceOnly);
  // Entries before drawFrom run their update only.
  void step(Registry& r, bool screenSpace, bool advanceOnly, std::size_t drawFrom = 0);
  // The entries [from, to) of one list; drawn, or updated only.
  template <bool kDrawn>
  void stepRun(Registry& r, bool screenSpace, std::size_t from, std::size_t to);
  // The index in the screen list of the last live drawable that covers the
  // screen this pass; kNoCover when none does.
  static constexpr std::size_t kNoCover = static_cast<std::size_t>(-1);
  std::size_t lastCover() const;

  Registry world;
  Registry screen;
  std::list<std::shared_ptr<DrawerOverlay>> overlays;
  Bound overlayBound{kMostOverlays,
                     "notes: " + std::to_string(kMostOverlays) + " are shown; new ones are not shown"};
  std::deque<int> screenshots;

  int passDepth = 0;
  std::vector<Change> pending;
};
