// The terrain of a map: straight ground lines, grouped into grounds. A line's
// direction decides whether it is a floor, a ceiling or a wall; its open side
// is always the left of its direction (y up), so a line is crossed only from
// the left into the right.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/world/actors/Mover.h"
#include "game/world/actors/Thing.h"
#include "core/Coordinates.h"
#include "services/graphics/Drawed.h"

struct GroundData;
class PolygonImage;

// Which side of the directed line a -> b the point p lies on: 1 left, -1
// right, 0 on (within a signed area below 1, or at either end).
int sideOfLineSign(const Coordinates& p, const Coordinates& a, const Coordinates& b);

class GroundLine : public Thing, public std::enable_shared_from_this<GroundLine> {
 public:
  enum Kind : int { FLOOR = 0, CEILING = 1, WALL = 2 };

  // The textured strip drawn along a line; the ceiling and wall strips walk
  // their own axis.
  class FloorImg : public Drawed<FloorImg> {
   public:
    FloorImg(const std::list<std::string>& names, const GroundLine* line);

    void draw() override;
    double getDepth() const override { return 1.0; }
    int getLayer() const override;
    bool isScreenSpace() const override { return false; }

    // (graph handle, interval in pixels) per tile name found.
    std::vector<std::pair<int, int>> tiles;

   protected:
    virtual int defaultLayer() const { return 2200; }
    // Result of a draw with no tiles.
    virtual int emptyResult() const { return -1; }
    // Walks the strip; each class places its own centres.
    virtual int walk();
    void drawTile(int handle, const Coordinates& centre) const;

    // The line owns the strip, so it always outlives it.
    const GroundLine* line;
  };
  class CeilingImg : public FloorImg {
   public:
    using FloorImg::FloorImg;

   protected:
    int defaultLayer() const override { return 2220; }
    int emptyResult() const override { return 0; }
  };
  class WallImg : public FloorImg {
   public:
    using FloorImg::FloorImg;

   protected:
    int defaultLayer() const override { return 2210; }
    int emptyResult() const override { return 0; }
    int walk() override;
  };

  // A bare line for geometric tests: no strip, layer 2200, crossable.
  GroundLine() = default;
  GroundLine(const Coordinates& begin, const Coordinates& direction, bool canPass,
             const std::list<std::string>& floorImages, const std::list<std::string>& ceilingImages,
             const std::list<std::string>& wallImages, std::string footSE, int layer, bool isHitActive,
             double bound, double slip, double slipAngle, const std::shared_ptr<GroundLine>& prevLine,
             const std::shared_ptr<GroundLine>& nextLine, double autoFlowSpeed);

  int getThingType() const override { return GROUND_LINE; }
  Coordinates getPos() const override { return begin; }

  // Does the segment a -> b pass from the open side into the solid side?
  bool isCross(double ax, double ay, double bx, double by) const;
  bool isCross(const Coordinates& a, const Coordinates& b) const { return isCross(a.x, a.y, b.x, b.y); }
  bool isFloor() const;
  int getKind() const;
  // A floor too steep to stand on.
  bool isSteep() const;
  Coordinates getEnd() const { return begin.plus(direction); }
  // The direction's angle, kept while the direction stays the same (the
  // collision code asks for it many times per step).
  double getAngle() const {
    if (!(direction == angleDirection)) {
      angleDirection = direction;
      angle = direction.angle();
    }
    return angle;
  }
  Coordinates getFlowVelocity() const;
  // Begin of the leftmost / end of the rightmost floor reached through the
  // neighbours; (2147483647, 2147483647) from a line that is no floor.
  Coordinates getChainBegin();
  Coordinates getChainEnd();
  // The floor point at x on this line or on a floor neighbour beyond its
  // ends; (2147483647, 2147483647) when none holds x.
  Coordinates getGroundPointAtX(int x) const;
  std::weak_ptr<GroundLine> getPrevLine() const { return prevLine; }
  std::weak_ptr<GroundLine> getNextLine() const { return nextLine; }
  void addRider(const std::shared_ptr<Mover>& mover);
  void removeRider(const std::shared_ptr<Mover>& mover);
  std::string getFootSE() const { return footSE; }
  std::shared_ptr<FloorImg> getStripImage() const { return strip; }

  // Forgets the default coefficients read from the constants (tests).
  static void resetDefaults();

  static constexpr double kUnset = 2147483647.0;

  // What the collision of every body near the line reads comes first, so
  // that it shares as few cache lines as it can.
  Coordinates begin;
  Coordinates direction;

 private:
  mutable Coordinates angleDirection;
  mutable double angle = 0.0;

 public:
  double bound = 0.0;
  double slip = 0.0;
  double slipAngle = 0.0;
  double autoFlowSpeed = 0.0;
  bool canPass = false;
  bool isHitActive = true;
  int layer = 2200;
  std::weak_ptr<GroundLine> prevLine;
  std::weak_ptr<GroundLine> nextLine;
  // The floor, ceiling or wall strip, by the kind at construction.
  std::shared_ptr<FloorImg> strip;
  Coordinates chainEnd{kUnset, kUnset};
  Coordinates chainBegin{kUnset, kUnset};
  std::string footSE;
  std::map<int, std::weak_ptr<Mover>> riders;
};

// A group of lines: a closed outline or an open chain. Only a closed outline
// drawn clockwise is solid and may be filled with a textured polygon.
class Ground : public Mover {
 public:
  explicit Ground(const GroundData& record);
  ~Ground() override;

  int getThingType() const override { return GROUND; }

  std::list<std::shared_ptr<GroundLine>> lines;
  bool isClosed = false;
  bool isSolid = false;
  std::shared_ptr<PolygonImage> polygonImage;
  std::vector<Coordinates> vertices;
};
