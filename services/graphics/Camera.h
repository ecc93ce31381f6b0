// The view onto the world: the world point shown at the screen centre and
// the zoom. In the field and event states it eases after the player, held
// away from the map's edges.
#pragma once

#include <memory>
#include <optional>

#include "core/Coordinates.h"
#include "core/Singleton.h"

// What the camera follows: the heroine on the live map. The game installs
// one; without it (no map loaded) the camera stays where it is.
class CameraFollowSource {
 public:
  virtual ~CameraFollowSource() = default;
  // The point to follow and the map's size; false without a map.
  virtual bool followPoint(Coordinates& point, Point<int>& mapSize) const = 0;
};

class Camera : public Singleton<Camera> {
 public:
  // Kept across resets of the camera: the game installs it once.
  static void setFollowSource(std::shared_ptr<CameraFollowSource> source);
  static const CameraFollowSource* followSource();

  // One follow step; nothing while follow is off or no map is loaded.
  void update();
  // While following: the player's position held away from the map's edges,
  // stored and returned. Otherwise the last stored target.
  Coordinates getFollowTarget();

  void enableFollow() { follow = true; }
  void disableFollow() { follow = false; }
  void setPosition(double x_, double y_) {
    x = x_;
    y = y_;
  }
  void setZoom(double z) { zoom = z; }

  // Screen pixels of a world point seen at `depth` (1.0 is the play plane;
  // a background at 2.0 scrolls half as fast).
  Point<float> worldToScreen(double wx, double wy, double depth) const;

  double x = 0.0;
  double y = 0.0;
  double zoom = 1.0;
  bool follow = true;
  double targetX = 0.0;
  double targetY = 0.0;

 private:
  friend class Singleton<Camera>;
  Camera() = default;

  // R_TRACK, read from the constants on the first update.
  std::optional<double> trackRadius;
};
