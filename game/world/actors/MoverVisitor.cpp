#include "game/world/actors/MoverVisitor.h"

#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "game/world/actors/Mover.h"
#include "data/SolidDataFacade.h"
#include "game/world/map/GroundLine.h"
#include "game/world/map/MapMediator.h"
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

void MoverVisitor::applyGravity(Mover& m) {
  physicsOf(m).vel.y -= m.motion().modifiers().gravityDependence * gravityConstant();
}

void MoverVisitor::applyAirFriction(Mover& m) {
  MoverPhysics& phys = physicsOf(m);
  if (!m.usableMass()) return;
  const double k = m.getAirCof();
  phys.vel.x -= k * phys.vel.x / m.body().mass;
  phys.vel.y -= k * phys.vel.y / m.body().mass;
}

bool moveWithMapCollision(Mover& m) {
  std::shared_ptr<MapMediator> hub = m.getHub();
  return hub ? hub->collideMover(m) : false;
}

void MoverVisitor::step(Mover& m) {
  MoverPhysics& phys = physicsOf(m);
  if (std::shared_ptr<MapMediator> hub = m.getHub()) hub->checkWater(m);
  beforeStep(m);
  if (m.motion().isInAir()) applyGravity(m);
  applyAirFriction(m);
  phys.lastMove = phys.vel;
  if (!m.motion().isInAir()) followGround(m);
  moveWithMapCollision(m);
  afterStep(m);
}

void MoverVisitor::onLand(Mover& m) { m.changeVisitor(m.motion().isSlipCase() ? SLIP : RUN); }

void MoverVisitor::leaveGround(Mover& m) {
  m.motion().setGroundLine(nullptr);
  m.toAir();
}

void MoverVisitor::followGround(Mover& m) {
  MoverPhysics& phys = physicsOf(m);
  std::shared_ptr<GroundLine> line = phys.groundLine.lock();
  if (!line || phys.vel.x == 0.0) return;
  const double h = m.body().footHeight * 0.5;
  const double x = phys.pos.x, y = phys.pos.y;
  const bool right = phys.vel.x > 0;
  if (right ? !(x + phys.vel.x > line->getEnd().x) : !(line->begin.x > x + phys.vel.x)) return;

  std::shared_ptr<GroundLine> next = right ? line->nextLine.lock() : line->prevLine.lock();
  if (!next) return leaveGround(m);
  const double aL = line->getAngle(), aN = next->getAngle();
  // A wall rising at the junction: stop one unit short of it, on the line.
  if (aN == (right ? 90.0 : -90.0)) {
    phys.vel.x = next->begin.x + (right ? -1 : 1) - x;
    const Coordinates p = pointOnLineAt(*line, x + phys.vel.x, y);
    phys.vel.y = p.y + 1 - y + h;
    phys.lastMove = Coordinates();
    return;
  }
  // Follow the next floor unless the slope turns down by more than 60 degrees.
  const bool follows = right ? (aN >= aL || aL - aN <= 60) : (aL >= aN || aN - aL <= 60);
  if (!next->isFloor() || !follows) return leaveGround(m);

  m.motion().setGroundLine(next);
  // A slippery slope cannot be climbed from a line that does not rise the
  // same way: the body is held at the junction.
  const bool blocked = right ? (line->direction.quadrant() != 1 && next->direction.quadrant() == 1)
                             : (next->direction.quadrant() == 4 && line->direction.quadrant() != 4);
  if (m.motion().isSlipCase() && blocked) {
    phys.lastMove = Coordinates();
    m.motion().setGroundLine(line);
  } else {
    Coordinates turned = phys.vel;
    turned.rotate(aN - aL);
    phys.lastMove = turned;
  }
  const Coordinates junction = right ? next->begin : next->getEnd();
  phys.vel = Coordinates(junction.x - x, junction.y + h + 1 - y);
}

bool MoverVisitor::tryLandOnLine(Mover& m, const std::shared_ptr<GroundLine>& line) {
  MoverPhysics& phys = physicsOf(m);
  if (!line || !line->isFloor()) return false;
  const double h = m.body().footHeight * 0.5;
  const Coordinates f0(phys.pos.x, phys.pos.y - h), f1(phys.pos.x + phys.vel.x, phys.pos.y + phys.vel.y - h);
  if (!line->isCross(f0, f1)) return false;
  m.motion().setGroundLine(line);
  onLand(m);
  phys.lastMove = m.motion().isSlipCase() ? Coordinates() : alongLine(phys.vel, *line);
  const Coordinates i = intersectLines(f0, f1, line->begin, line->getEnd());
  phys.vel = Coordinates(i.x - phys.pos.x, i.y + h + 1 - phys.pos.y);
  return true;
}

bool MoverVisitor::collideWithCeiling(Mover& m, const GroundLine& line) {
  MoverPhysics& phys = physicsOf(m);
  const double a = line.getAngle();
  if (!(a < -90 || a > 90)) return false;
  const double h = m.body().footHeight * 0.5;
  const Coordinates h0(phys.pos.x, phys.pos.y + h), h1(phys.pos.x + phys.vel.x, phys.pos.y + phys.vel.y + h);
  if (!line.isCross(h0, h1) || line.isFloor()) return false;
  if (!m.motion().isInAir()) {
    phys.vel = Coordinates();
    phys.lastMove = Coordinates();
  } else {
    phys.lastMove = alongLine(phys.vel, line);
    const Coordinates i = intersectLines(h0, h1, line.begin, line.getEnd());
    phys.vel = Coordinates(i.x - phys.pos.x, i.y - h - 1 - phys.pos.y);
  }
  phys.hitCeiling = true;
  return true;
}

bool MoverVisitor::collideAtLineCorner(Mover& m, const GroundLine& line) {
  MoverPhysics& phys = physicsOf(m);
  std::shared_ptr<GroundLine> next = line.nextLine.lock();
  if (!next) return false;
  const Coordinates j = line.getEnd();
  const int kind = line.getKind(), nextKind = next->getKind();
  const double h = m.body().footHeight * 0.5;
  GroundLine body;
  if (kind == GroundLine::CEILING && nextKind == GroundLine::FLOOR && phys.vel.x > 0) {
    body.begin = Coordinates(phys.pos.x, phys.pos.y + h);
    body.direction = Coordinates(0, -2 * h);
  } else if (kind == GroundLine::FLOOR && nextKind == GroundLine::CEILING && phys.vel.x < 0) {
    body.begin = Coordinates(phys.pos.x, phys.pos.y - h);
    body.direction = Coordinates(0, 2 * h);
  } else {
    return false;
  }
  if (!body.isCross(j, j.minus(phys.vel))) return false;
  phys.lastMove.x = 0;
  phys.vel.x = phys.vel.x > 0 ? j.x - phys.pos.x - 1 : j.x - phys.pos.x + 1;
  return true;
}

bool MoverVisitor::collideWithWall(Mover& m, const GroundLine& line) {
  MoverPhysics& phys = physicsOf(m);
  if (!isWall(line.getAngle()) || phys.vel.x == 0.0) return false;
  const double h = m.body().footHeight * 0.5;
  const Coordinates begin = line.begin, end = line.getEnd();
  GroundLine body;
  if (end.y < begin.y) {
    body.begin = Coordinates(phys.pos.x, phys.pos.y - h);
    body.direction = Coordinates(0, 2 * h);
  } else {
    body.begin = Coordinates(phys.pos.x, phys.pos.y + h);
    body.direction = Coordinates(0, -2 * h);
  }
  const Coordinates head0(phys.pos.x, phys.pos.y + h),
      head1(phys.pos.x + phys.vel.x, phys.pos.y + phys.vel.y + h);
  const Coordinates foot0(phys.pos.x, phys.pos.y - h),
      foot1(phys.pos.x + phys.vel.x, phys.pos.y + phys.vel.y - h);
  const bool hit = body.isCross(end, end.minus(phys.vel)) || body.isCross(begin, begin.minus(phys.vel)) ||
                   line.isCross(head0, head1) || line.isCross(foot0, foot1);
  if (!hit) return false;
  phys.lastMove.x = 0;
  phys.vel.x = phys.vel.x > 0 ? begin.x - phys.pos.x - 1 : begin.x - phys.pos.x + 1;
  if (std::shared_ptr<GroundLine> ground = phys.groundLine.lock()) {
    phys.lastMove.y = 0;
    const Coordinates p = pointOnLineAt(*ground, phys.pos.x + phys.vel.x, phys.pos.y);
    phys.vel.y = p.y + 1 - phys.pos.y + h;
  }
  return true;
}
