#include "game/world/map/GroundLine.h"

#include <cmath>
#include <optional>

#include "data/SolidDataFacade.h"
#include "data/records/ImageRecords.h"
#include "data/records/MapRecords.h"
#include "services/graphics/Camera.h"
#include "services/graphics/PolygonImage.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace {

// The strip tiles are picked from this fixed sequence so that neighbouring
// tiles vary without a random source.
constexpr int kTileOrder[20] = {16, 3,  73, 781, 356, 83, 74,  26, 83, 22,
                                78, 33, 21, 763, 74,  82, 558, 3,  53, 85};

struct LineDefaults {
  double slip, bound, slipAngle;
};
std::optional<LineDefaults>& defaults() {
  static std::optional<LineDefaults> d;
  return d;
}

const LineDefaults& lineDefaults() {
  if (!defaults()) {
    auto facade = SolidDataFacade::getInstance();
    defaults() = LineDefaults{facade->getConstant("SLIP_DEFAULT"), facade->getConstant("BOUND_DEFAULT"),
                              facade->getConstant("SLIPANGLE_DEFAULT")};
  }
  return *defaults();
}

// -1111 in a record asks for the default.
void takeDefault(double& v, double fallback) {
  if (std::fabs(v - (-1111.0)) < 1.0) v = fallback;
}

Coordinates truncated(const Coordinates& c) { return {std::trunc(c.x), std::trunc(c.y)}; }

}  // namespace

int sideOfLineSign(const Coordinates& p, const Coordinates& a, const Coordinates& b) {
  if (p == a || p == b) return 0;
  int s = truncToInt((b.y - p.y) * a.x + (a.y - b.y) * p.x + (p.y - a.y) * b.x);
  return s > 0 ? 1 : (s < 0 ? -1 : 0);
}

// ---------------------------------------------------------------------------
// GroundLine

GroundLine::GroundLine(const Coordinates& begin_, const Coordinates& direction_, bool canPass_,
                       const std::list<std::string>& floorImages, const std::list<std::string>& ceilingImages,
                       const std::list<std::string>& wallImages, std::string footSE_, int layer_,
                       bool isHitActive_, double bound_, double slip_, double slipAngle_,
                       const std::shared_ptr<GroundLine>& prevLine_,
                       const std::shared_ptr<GroundLine>& nextLine_, double autoFlowSpeed_)
    : begin(begin_),
      direction(direction_),
      bound(bound_),
      slip(slip_),
      slipAngle(slipAngle_),
      autoFlowSpeed(autoFlowSpeed_),
      canPass(canPass_),
      isHitActive(isHitActive_),
      layer(layer_),
      prevLine(prevLine_),
      nextLine(nextLine_),
      footSE(std::move(footSE_)) {
  const LineDefaults& d = lineDefaults();
  takeDefault(slip, d.slip);
  takeDefault(slipAngle, d.slipAngle);
  takeDefault(bound, d.bound);
  if (isFloor())
    strip = std::make_shared<FloorImg>(floorImages, this);
  else if (direction.x == 0.0)
    strip = std::make_shared<WallImg>(wallImages, this);
  else
    strip = std::make_shared<CeilingImg>(ceilingImages, this);
  strip->show();
}

void GroundLine::resetDefaults() { defaults().reset(); }

bool GroundLine::isFloor() const {
  double a = getAngle();
  return -90.0 < a && a < 90.0;
}

int GroundLine::getKind() const {
  if (isFloor()) return FLOOR;
  double a = getAngle();
  return (a == 90.0 || a == -90.0) ? WALL : CEILING;
}

bool GroundLine::isSteep() const {
  double a = std::fabs(getAngle());
  return slipAngle < a && a < 90.0;
}

bool GroundLine::isCross(double ax, double ay, double bx, double by) const {
  if (!isHitActive) return false;
  const Coordinates end = getEnd();
  if (begin == end) return false;
  const Coordinates a(ax, ay), b(bx, by);
  const int sA = sideOfLineSign(a, begin, end), sB = sideOfLineSign(b, begin, end);
  if (sA == 0 && sB == 0) return false;
  if (sA < 0 || sB > 0) return false;
  const int s1 = sideOfLineSign(begin, a, b), s2 = sideOfLineSign(end, a, b);
  if (s1 == 0 && s2 == 0) return false;
  if (s1 > 0 || s2 < 0) return false;
  return true;
}

Coordinates GroundLine::getFlowVelocity() const { return direction.normalized().scaled(autoFlowSpeed); }

Coordinates GroundLine::getChainEnd() {
  if (chainEnd.x == kUnset && chainEnd.y == kUnset && isFloor()) {
    chainEnd = getEnd();
    std::shared_ptr<GroundLine> n = nextLine.lock();
    // A closed outline of floors would lead back here: stop at the start.
    while (n && n.get() != this && n->isFloor()) {
      chainEnd = n->getEnd();
      n = n->nextLine.lock();
    }
  }
  return chainEnd;
}

Coordinates GroundLine::getChainBegin() {
  if (chainBegin.x == kUnset && chainBegin.y == kUnset && isFloor()) {
    chainBegin = begin;
    std::shared_ptr<GroundLine> p = prevLine.lock();
    while (p && p.get() != this && p->isFloor()) {
      chainBegin = p->begin;
      p = p->prevLine.lock();
    }
  }
  return chainBegin;
}

Coordinates GroundLine::getGroundPointAtX(int xi) const {
  const double x = xi;
  const GroundLine* found = nullptr;
  const Coordinates end = getEnd();
  if (x > end.x || x < begin.x) {
    const bool forward = x > end.x;
    std::shared_ptr<GroundLine> l = forward ? nextLine.lock() : prevLine.lock();
    while (l && l.get() != this && l->isFloor()) {
      if (l->begin.x < x && x < l->getEnd().x) {
        found = l.get();
        break;
      }
      l = forward ? l->nextLine.lock() : l->prevLine.lock();
    }
  } else {
    found = this;
  }
  if (!found) return {kUnset, kUnset};
  Coordinates u = found->direction.normalized();
  return {x, (x - found->begin.x) * u.y / u.x + found->begin.y};
}

void GroundLine::addRider(const std::shared_ptr<Mover>& mover) {
  if (mover) riders[mover->getSerial()] = mover;
}

void GroundLine::removeRider(const std::shared_ptr<Mover>& mover) {
  if (mover) riders.erase(mover->getSerial());
}

// ---------------------------------------------------------------------------
// Strips

GroundLine::FloorImg::FloorImg(const std::list<std::string>& names, const GroundLine* line_) : line(line_) {
  auto facade = SolidDataFacade::getInstance();
  for (const std::string& name : names) {
    FloorImageData* record = facade->getFloorImageData(name);
    if (!record) {
      logLine(name + "という床画像はありません");
      continue;
    }
    if (!record->loaded) {
      record->handle = platform::graphics().loadPicture("image/C/g/" + record->fileName);
      record->loaded = true;
    }
    // The strip advances by the interval; one that does not advance would
    // never end, so it walks by the tile's width instead.
    if (record->interval <= 0) {
      int w = 0, h = 0;
      if (!platform::graphics().pictureSize(record->handle, w, h)) w = 0;
      logLine(name + "という床画像の間隔が" + std::to_string(record->interval) + "です。画像の幅" +
              std::to_string(std::max(w, 1)) + "を使います");
      record->interval = std::max(w, 1);
    }
    tiles.emplace_back(record->handle, record->interval);
  }
}

int GroundLine::FloorImg::getLayer() const { return line->layer < 0 ? defaultLayer() : line->layer; }

void GroundLine::FloorImg::draw() {
  if (tiles.empty()) return;
  walk();
}

void GroundLine::FloorImg::drawTile(int handle, const Coordinates& centre) const {
  const Camera& cam = *Camera::getInstance();
  const float sx = static_cast<float>((centre.x - cam.x) * cam.zoom / 1.0 + platform::kScreenWidth * 0.5);
  const float sy = static_cast<float>(platform::kScreenHeight * 0.5 - (centre.y - cam.y) * cam.zoom / 1.0);
  if (!(-100 < sx && sx < platform::kScreenWidth + 100 && -100 < sy && sy < platform::kScreenHeight + 100))
    return;
  const Coordinates u = line->direction.normalized();
  platform::graphics().drawRotated(static_cast<float>(static_cast<int>(sx)),
                                   static_cast<float>(static_cast<int>(sy)), cam.zoom,
                                   -u.angle() * 2 * M_PI / 360, handle, true, false);
}

namespace {
struct TilePick {
  int handle, interval, half;
};
TilePick pickTile(const std::vector<std::pair<int, int>>& tiles, int i) {
  const auto& [handle, interval] = tiles[static_cast<std::size_t>(kTileOrder[i % 20]) % tiles.size()];
  int w = 0, h = 0;
  if (!platform::graphics().pictureSize(handle, w, h)) w = 0;
  return {handle, interval, w / 2};
}
}  // namespace

// Floors walk x to the right, ceilings (whose direction points left) to the
// left; the first tile starts half a tile in from the begin, the last ends
// at the end.
int GroundLine::FloorImg::walk() {
  const Coordinates u = line->direction.normalized();
  const Coordinates b = line->begin, e = line->getEnd();
  const bool rightward = u.x > 0;
  double p = b.x;
  for (int i = 0;; ++i) {
    const TilePick t = pickTile(tiles, i);
    const double reach = p + t.half * u.x;
    if (truncToInt(p) == truncToInt(b.x)) {
      drawTile(t.handle, truncated(b.plus(u.scaled(t.half))));
    } else if (rightward ? reach > e.x : reach < e.x) {
      drawTile(t.handle, truncated(e.minus(u.scaled(t.half))));
      return 1;
    } else {
      drawTile(t.handle, {p, std::trunc((p - b.x) * u.y / u.x + b.y)});
    }
    const double next = p + t.interval * u.x;
    if (next == p) return 1;  // too steep to advance along x
    p = next;
  }
}

int GroundLine::WallImg::walk() {
  const Coordinates u = line->direction.normalized();
  const Coordinates b = line->begin, e = line->getEnd();
  const double x = std::trunc(b.x);
  double p = b.y;
  for (int i = 0;; ++i) {
    const TilePick t = pickTile(tiles, i);
    const double reach = p + t.half * u.y;
    if (truncToInt(p) == truncToInt(b.y)) {
      drawTile(t.handle, {x, b.y + t.half * u.y});
    } else if (e.y > b.y ? reach > e.y : reach < e.y) {
      drawTile(t.handle, {x, std::trunc(e.y - t.half * u.y)});
      return 1;
    } else {
      drawTile(t.handle, {x, p});
    }
    const double next = p + t.interval * u.y;
    if (next == p) return 1;
    p = next;
  }
}

// ---------------------------------------------------------------------------
// Ground

Ground::Ground(const GroundData& r) : isClosed(r.isClosed) {
  for (const GroundData::Triangle& t : r.triangles) {
    vertices.push_back(t.p1);
    vertices.push_back(t.p2);
    vertices.push_back(t.p3);
  }
  const std::size_t count = r.lines.size();
  std::size_t index = 0;
  double turning = 0.0;
  std::shared_ptr<GroundLine> previous;
  for (const GroundLineData& d : r.lines) {
    const bool first = index == 0, last = index + 1 == count;
    Coordinates dir = d.end.minus(d.begin);
    const Coordinates u = dir.normalized();
    Coordinates begin = d.begin;
    if (first && !isClosed) {
      // Open chains reach a little past their ends, so that a body walking
      // off the last pixel still finds the line.
      const Coordinates e(std::trunc(5 * u.x), std::trunc(5 * u.y));
      begin = begin.minus(e);
      dir = dir.plus(e);
      if (count == 1) dir = dir.plus(e);
    } else if (last && !first && !isClosed) {
      dir = dir.plus(u.scaled(5));
    }
    auto line = std::make_shared<GroundLine>(
        begin, dir, d.canPass, d.floorImageNames, d.ceilingImageNames, d.wallImageNames, d.footSE, d.layer,
        d.isHitActive, d.bound, d.slip, d.slipAngle, first ? nullptr : previous, nullptr, d.autoFlowSpeed);
    if (previous) {
      previous->nextLine = line;
      turning += angleRelativeTo(previous->direction, line->direction);
    }
    if (last && !first && isClosed) {
      line->nextLine = lines.front();
      lines.front()->prevLine = line;
    }
    lines.push_back(line);
    previous = line;
    ++index;
  }
  if (isClosed && lines.size() >= 2)
    turning += angleRelativeTo(lines.back()->direction, lines.front()->direction);
  if (!isClosed || turning >= 0) return;
  isSolid = true;
  if (r.imageName.empty()) return;
  ImageData* texture = SolidDataFacade::getInstance()->getImageData(true, "image/C/g/", r.imageName);
  // A missing texture record leaves the ground without its polygon.
  if (!texture) return;
  polygonImage = std::make_shared<PolygonImage>(*texture, r.tileLayer >= 0 ? r.tileLayer : 2012, 1.0);
  polygonImage->setPoints(vertices);
  polygonImage->show();
}

Ground::~Ground() = default;
