#include "actors/MoverVisitor.h"

#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "actors/Mover.h"
#include "data/SolidDataFacade.h"
#include "map/GroundLine.h"
#include "map/MapMediator.h"
#include "platform/Log.h"

namespace {
std::optional<double>& cachedGravity() {
  static std::optional<double> g;
  return g;
}
std::optional<double>& cachedAirCof() {
  static std::optional<double> k;
  return k;
}

// Looked up by a view of the name: the steps ask for constants by literal
// name many times a frame, and no string is built for that.
std::map<std::string, double, std::less<>>& cachedConstants() {
  static std::map<std::string, double, std::less<>> table;
  return table;
}

bool isWall(double angle) { return angle == 90.0 || angle == -90.0; }

// The velocity projected onto the line's direction.
Coordinates alongLine(const Coordinates& v, const GroundLine& line) {
  const Coordinates u = line.direction.normalized();
  return u.scaled(v.x * u.x + v.y * u.y);
}

// The height of the line through `line` at x, as the collision code finds it.
Coordinates pointOnLineAt(const GroundLine& line, double x, double y) {
  return intersectLines(line.begin, line.getEnd(), Coordinates(x, y), Coordinates(x, y - 5));
}
}  // namespace

double gravityConstant() {
  if (!cachedGravity()) cachedGravity() = SolidDataFacade::getInstance()->getConstant("GRAVITY");
  return *cachedGravity();
}

double airCofConstant() {
  if (!cachedAirCof()) cachedAirCof() = SolidDataFacade::getInstance()->getConstant("AIR_COF");
  return *cachedAirCof();
}

double movementConstant(std::string_view name) {
  auto it = cachedConstants().find(name);
  if (it == cachedConstants().end()) {
    std::string key(name);
    const double value = SolidDataFacade::getInstance()->getConstant(key);
    it = cachedConstants().emplace(std::move(key), value).first;
  }
  return it->second;
}

// The kinds of zero divisor already reported; forgotten with the constants,
// since a fresh table may carry the same fault again.
std::set<std::string>& reportedDivisors() {
  static std::set<std::string> reported;
  return reported;
}

double usableDivisor(double d, const std::string& what) {
  if (d != 0.0) return d;
  if (reportedDivisors().insert(what).second) logLine(what + "が0です。その項を計算しません");
  return 1.0;
}

namespace {
int& generationCounter() {
  static int generation = 0;
  return generation;
}
}  // namespace

int moverConstantsGeneration() { return generationCounter(); }

void resetMoverConstants() {
  ++generationCounter();
  reportedDivisors().clear();
  cachedConstants().clear();
  cachedGravity().reset();
  cachedAirCof().reset();
}

void applyGravity(Mover& m) { m.vel.y -= m.gravityDependence * gravityConstant(); }

void applyAirFriction(Mover& m) {
  if (!m.usableMass()) return;
  const double k = m.getAirCof();
  m.vel.x -= k * m.vel.x / m.body().mass;
  m.vel.y -= k * m.vel.y / m.body().mass;
}

bool moveWithMapCollision(Mover& m) {
  std::shared_ptr<MapMediator> hub = m.getHub();
  return hub ? hub->collideMover(m) : false;
}

void MoverVisitor::step(Mover& m) {
  if (std::shared_ptr<MapMediator> hub = m.getHub()) hub->checkWater(m);
  beforeStep(m);
  if (m.groundLine.expired()) applyGravity(m);
  applyAirFriction(m);
  m.lastMove = m.vel;
  if (!m.groundLine.expired()) followGround(m);
  moveWithMapCollision(m);
  afterStep(m);
}

void MoverVisitor::onLand(Mover& m) { m.changeVisitor(m.isSlipCase() ? SLIP : RUN); }

void MoverVisitor::leaveGround(Mover& m) {
  m.setGroundLine(nullptr);
  m.toAir();
}

void MoverVisitor::followGround(Mover& m) {
  std::shared_ptr<GroundLine> line = m.groundLine.lock();
  if (!line || m.vel.x == 0.0) return;
  const double h = m.body().footHeight * 0.5;
  const double x = m.pos.x, y = m.pos.y;
  const bool right = m.vel.x > 0;
  if (right ? !(x + m.vel.x > line->getEnd().x) : !(line->begin.x > x + m.vel.x)) return;

  std::shared_ptr<GroundLine> next = right ? line->nextLine.lock() : line->prevLine.lock();
  if (!next) return leaveGround(m);
  const double aL = line->getAngle(), aN = next->getAngle();
  // A wall rising at the junction: stop one unit short of it, on the line.
  if (aN == (right ? 90.0 : -90.0)) {
    m.vel.x = next->begin.x + (right ? -1 : 1) - x;
    const Coordinates p = pointOnLineAt(*line, x + m.vel.x, y);
    m.vel.y = p.y + 1 - y + h;
    m.lastMove = Coordinates();
    return;
  }
  // Follow the next floor unless the slope turns down by more than 60 degrees.
  const bool follows = right ? (aN >= aL || aL - aN <= 60) : (aL >= aN || aN - aL <= 60);
  if (!next->isFloor() || !follows) return leaveGround(m);

  m.setGroundLine(next);
  // A slippery slope cannot be climbed from a line that does not rise the
  // same way: the body is held at the junction.
  const bool blocked = right ? (line->direction.quadrant() != 1 && next->direction.quadrant() == 1)
                             : (next->direction.quadrant() == 4 && line->direction.quadrant() != 4);
  if (m.isSlipCase() && blocked) {
    m.lastMove = Coordinates();
    m.setGroundLine(line);
  } else {
    Coordinates turned = m.vel;
    turned.rotate(aN - aL);
    m.lastMove = turned;
  }
  const Coordinates junction = right ? next->begin : next->getEnd();
  m.vel = Coordinates(junction.x - x, junction.y + h + 1 - y);
}

bool MoverVisitor::tryLandOnLine(Mover& m, const std::shared_ptr<GroundLine>& line) {
  if (!line || !line->isFloor()) return false;
  const double h = m.body().footHeight * 0.5;
  const Coordinates f0(m.pos.x, m.pos.y - h), f1(m.pos.x + m.vel.x, m.pos.y + m.vel.y - h);
  if (!line->isCross(f0, f1)) return false;
  m.setGroundLine(line);
  onLand(m);
  m.lastMove = m.isSlipCase() ? Coordinates() : alongLine(m.vel, *line);
  const Coordinates i = intersectLines(f0, f1, line->begin, line->getEnd());
  m.vel = Coordinates(i.x - m.pos.x, i.y + h + 1 - m.pos.y);
  return true;
}

bool MoverVisitor::collideWithCeiling(Mover& m, const GroundLine& line) {
  const double a = line.getAngle();
  if (!(a < -90 || a > 90)) return false;
  const double h = m.body().footHeight * 0.5;
  const Coordinates h0(m.pos.x, m.pos.y + h), h1(m.pos.x + m.vel.x, m.pos.y + m.vel.y + h);
  if (!line.isCross(h0, h1) || line.isFloor()) return false;
  if (!m.groundLine.expired()) {
    m.vel = Coordinates();
    m.lastMove = Coordinates();
  } else {
    m.lastMove = alongLine(m.vel, line);
    const Coordinates i = intersectLines(h0, h1, line.begin, line.getEnd());
    m.vel = Coordinates(i.x - m.pos.x, i.y - h - 1 - m.pos.y);
  }
  m.hitCeiling = true;
  return true;
}

bool MoverVisitor::collideAtLineCorner(Mover& m, const GroundLine& line) {
  std::shared_ptr<GroundLine> next = line.nextLine.lock();
  if (!next) return false;
  const Coordinates j = line.getEnd();
  const int kind = line.getKind(), nextKind = next->getKind();
  const double h = m.body().footHeight * 0.5;
  GroundLine body;
  if (kind == GroundLine::CEILING && nextKind == GroundLine::FLOOR && m.vel.x > 0) {
    body.begin = Coordinates(m.pos.x, m.pos.y + h);
    body.direction = Coordinates(0, -2 * h);
  } else if (kind == GroundLine::FLOOR && nextKind == GroundLine::CEILING && m.vel.x < 0) {
    body.begin = Coordinates(m.pos.x, m.pos.y - h);
    body.direction = Coordinates(0, 2 * h);
  } else {
    return false;
  }
  if (!body.isCross(j, j.minus(m.vel))) return false;
  m.lastMove.x = 0;
  m.vel.x = m.vel.x > 0 ? j.x - m.pos.x - 1 : j.x - m.pos.x + 1;
  return true;
}

bool MoverVisitor::collideWithWall(Mover& m, const GroundLine& line) {
  if (!isWall(line.getAngle()) || m.vel.x == 0.0) return false;
  const double h = m.body().footHeight * 0.5;
  const Coordinates begin = line.begin, end = line.getEnd();
  GroundLine body;
  if (end.y < begin.y) {
    body.begin = Coordinates(m.pos.x, m.pos.y - h);
    body.direction = Coordinates(0, 2 * h);
  } else {
    body.begin = Coordinates(m.pos.x, m.pos.y + h);
    body.direction = Coordinates(0, -2 * h);
  }
  const Coordinates head0(m.pos.x, m.pos.y + h), head1(m.pos.x + m.vel.x, m.pos.y + m.vel.y + h);
  const Coordinates foot0(m.pos.x, m.pos.y - h), foot1(m.pos.x + m.vel.x, m.pos.y + m.vel.y - h);
  const bool hit = body.isCross(end, end.minus(m.vel)) || body.isCross(begin, begin.minus(m.vel)) ||
                   line.isCross(head0, head1) || line.isCross(foot0, foot1);
  if (!hit) return false;
  m.lastMove.x = 0;
  m.vel.x = m.vel.x > 0 ? begin.x - m.pos.x - 1 : begin.x - m.pos.x + 1;
  if (std::shared_ptr<GroundLine> ground = m.groundLine.lock()) {
    m.lastMove.y = 0;
    const Coordinates p = pointOnLineAt(*ground, m.pos.x + m.vel.x, m.pos.y);
    m.vel.y = p.y + 1 - m.pos.y + h;
  }
  return true;
}
