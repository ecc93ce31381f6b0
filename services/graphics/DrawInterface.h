// Everything shown on the screen is a DrawInterface registered with the
// Drawer while it is to be seen.
#pragma once

class Drawer;

class DrawInterface {
 public:
  virtual ~DrawInterface() = default;

  virtual void draw() = 0;
  // Per-frame step; runs on every pass, also when nothing is drawn.
  virtual void update() {}
  // 1.0 is the play plane; larger is farther away (drawn earlier).
  virtual double getDepth() const = 0;
  // Lower layers are drawn first.
  virtual int getLayer() const = 0;
  // Screen-space drawables are drawn in screen pixels above the whole world.
  virtual bool isScreenSpace() const { return false; }
  // A screen drawable that will paint every pixel of the screen opaquely in
  // this pass: what is drawn before it cannot be seen, so the Drawer runs
  // only the updates of those. Asked before the pass, so the answer must
  // not change with the updates the pass runs. The Drawer asks each
  // drawable once as it registers it, and a drawable whose answer is this
  // one (it never covers) is not asked again: an override answers on its
  // own, without calling this.
  virtual bool coversScreen() const {
    neverCovers = true;
    return false;
  }
  virtual void show() = 0;
  virtual void hide() = 0;

  // Creation number: orders drawables of equal depth and layer.
  int getId() const { return id; }
  bool isRegistered() const { return registered; }

 protected:
  DrawInterface();
  DrawInterface(const DrawInterface&);
  DrawInterface& operator=(const DrawInterface&);

 private:
  friend class Drawer;

  int id;
  bool registered = false;
  // Where the Drawer filed the entry, so that it is found again even when
  // the drawable's depth or layer changed meanwhile.
  bool filedScreenSpace = false;
  double filedDepth = 0.0;
  int filedLayer = 0;
  // Set by the plain coversScreen above: this drawable never covers.
  mutable bool neverCovers = false;
};
