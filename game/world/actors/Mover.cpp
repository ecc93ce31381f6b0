#include "game/world/actors/Mover.h"

#include <algorithm>
#include <cmath>

#include "game/world/actors/Attack.h"
#include "game/world/actors/MoverVisitor.h"
#include "services/audio/SoundControler.h"
#include "core/Numbers.h"
#include "data/records/CharaRecords.h"
#include "services/graphics/Drawer.h"
#include "services/graphics/Image.h"
#include "game/world/map/GroundLine.h"
#include "game/world/map/Water.h"
#include "platform/Log.h"

Mover::Mover() : images_(*this), visitor(MoverVisitorJump::getInstance()) {}

Mover::Mover(const CharaData& r)
    : images_(*this, r.imageDirName), layer(r.layer), visitor(MoverVisitorJump::getInstance()) {
  body_.mass = r.mass;
  body_.bodyWidth = r.body_w;
  body_.bodyHeight = r.body_h;
  body_.bodyShiftY = r.bodyShiftY;
  body_.kbDamage = r.kbDamage;
  body_.stunDamage = r.stunDamage;
  body_.zettaiStopFlag = r.zettaiStopFlag;
  body_.poisonResistance = r.poisonResistance;
}

Mover::~Mover() = default;

void Mover::registerDrawn() { Drawer::getInstance()->add(self()); }

// ---------------------------------------------------------------------------
// Picture hooks

void Mover::setImage(const std::shared_ptr<Image>& image) { images_.install(image); }

void Mover::setImageFrame(int frame) {
  std::shared_ptr<Image> shown = images_.current();
  if (!shown) return;
  if (images_.motionFixed()) {
    if (frame == -1) return;
  } else {
    shown->facingLeft = physics().facingLeft;
  }
  shown->setFrame(frame);
  registerDrawn();
}

void Mover::restartMotion() {
  if (images_.motionFixed()) return;
  std::shared_ptr<Image> shown = images_.current();
  if (!shown) return;
  shown->facingLeft = physics().facingLeft;
  shown->jumpToLoopStart();
  registerDrawn();
}

void Mover::stopMotion() {
  if (std::shared_ptr<Image> shown = images_.current()) shown->paused = true;
}

// ---------------------------------------------------------------------------
// Carrying

void Mover::attachToCarrier(const std::shared_ptr<Mover>& newCarrier, bool force) {
  if (!newCarrier) return;
  const bool carried = !carrier.expired();
  if (carried && !force) return;
  if (!carried) newCarrier->carriedMover = weak_from_this();
  carrier = newCarrier;
  motion_.setGroundLine(nullptr);
  images_.forgetCurrent();
  stopSounds();
}

void Mover::detachFromOwner() {
  carrier.reset();
  images_.fixMotion(false);
}

void Mover::stopSounds() { SoundControler::getInstance()->stopAllSEOf(*this); }

// ---------------------------------------------------------------------------
// Drawable

bool Mover::drawImage() {
  std::shared_ptr<Image> shown = images_.current();
  return shown ? shown->drawImage() : false;
}

void Mover::draw() {
  // A carried body is drawn by its carrier, right over it.
  if (!carrier.expired()) return;
  drawImage();
  if (std::shared_ptr<Mover> carried = carriedMover.lock()) carried->drawImage();
  const std::shared_ptr<Image>& stars = images_.stars();
  if (stars && stars->visible) stars->draw();
}

void Mover::update() {
  if (isPlacedByItself()) {
    if (std::shared_ptr<Image> shown = images_.current()) {
      shown->x = physics().pos.x;
      shown->y = physics().pos.y;
      shown->update();
    }
    updateCarriedBody();
    images_.updateEffects(physics().pos);
  }
  updateStars();
}

bool Mover::isPlacedByItself() const { return carrier.expired() || updatingThroughCarrier; }

void Mover::updateCarriedBody() {
  std::shared_ptr<Mover> carried = carriedMover.lock();
  if (carried && !carried->updatingThroughCarrier && carried.get() != this) {
    carried->updatingThroughCarrier = true;
    carried->update();
    carried->updatingThroughCarrier = false;
  }
}

void Mover::updateStars() {
  const std::shared_ptr<Image>& stars = images_.stars();
  if (!stars) return;
  stars->update();
  stars->x = physics().pos.x;
  stars->y = physics().pos.y + getStarsOffsetY();
  stars->updateScreenPosition();
}

void Mover::show() {
  std::shared_ptr<Image> shown = images_.current();
  if (!shown) return;
  shown->facingLeft = physics().facingLeft;
  shown->restart();
  registerDrawn();
}

void Mover::hide() {
  std::shared_ptr<Image> shown = images_.current();
  if (!shown) return;
  shown->facingLeft = physics().facingLeft;
  shown->rewind();
  Drawer::getInstance()->remove(self());
}

// ---------------------------------------------------------------------------
// Body box and movement

// Summed as doubles: a script may move a body to the edge of the int range.
int Mover::getLeft() const { return truncToInt(std::trunc(physics().pos.x) - body_.bodyWidth / 2); }
int Mover::getRight() const { return truncToInt(std::trunc(physics().pos.x) + body_.bodyWidth / 2); }
int Mover::getBottom() const {
  return truncToInt(std::trunc(physics().pos.y) + body_.bodyShiftY - body_.bodyHeight / 2);
}
int Mover::getTop() const {
  return truncToInt(std::trunc(physics().pos.y) + body_.bodyHeight / 2 + body_.bodyShiftY);
}

void Mover::changeVisitor(int kind) {
  switch (kind) {
    case MoverVisitor::STAND:
      visitor = MoverVisitorStand::getInstance();
      break;
    case MoverVisitor::JUMP:
      visitor = MoverVisitorJump::getInstance();
      break;
    case MoverVisitor::SLIP:
      visitor = MoverVisitorSlip::getInstance();
      break;
    default:
      if (kind != MoverVisitor::RUN) logLine("呼ばれないはずのChangeVisitorです。");
      visitor = MoverVisitorRun::getInstance();
      break;
  }
}

void Mover::toAir() {
  if (!visitor) return;
  switch (visitor->getKind()) {
    case MoverVisitor::STAND:
    case MoverVisitor::RUN:
    case MoverVisitor::CROUCH:
    case MoverVisitor::SLIP:
      changeVisitor(MoverVisitor::JUMP);
      break;
    case MoverVisitor::NDMG:
      changeVisitor(MoverVisitor::ARIAL_NDMG);
      break;
    case MoverVisitor::DEAD:
      changeVisitor(MoverVisitor::ARIAL_DEAD);
      break;
    default:
      break;
  }
}

double Mover::getAirCof() const {
  const double air = airCofConstant();
  std::shared_ptr<Water> w = physics().water.lock();
  if (!w) return air;
  return 1 - physics().submergedRate * air + physics().submergedRate * w->getViscosity();
}

double Mover::getTerminalVelocity() const {
  const double k = getAirCof();
  // Without friction there is no limit to report; 0 rather than infinity.
  if (k <= 0.0) return 0.0;
  return -(gravityConstant() * body_.mass * motion_.modifiers().gravityDependence / k);
}

bool Mover::usableMass() const {
  if (body_.mass > 0.0) return true;
  if (!massReported) {
    massReported = true;
    logLine("質量が" + std::to_string(body_.mass) + "です。空気抵抗を計算しません");
  }
  return false;
}

bool Mover::isHitBy(const Attack& a) const { return isHitBy(a.box()); }

bool Mover::isHitBy(const Attack::Box& b) const {
  return b.right > getLeft() && getRight() > b.left && getTop() > b.bottom && b.top > getBottom();
}

bool Mover::stepFree() {
  motion_.takeLastMove();
  if (!visitor) {
    logLine("pVisitorがありません");
    return false;
  }
  // The state may be replaced during the step: hold the one stepping.
  std::shared_ptr<MoverVisitor> v = visitor;
  v->step(*this);
  motion_.moveByVelocity();
  onFreeStep();
  return true;
}

std::string Mover::footstepSE() const {
  std::shared_ptr<GroundLine> line = physics().groundLine.lock();
  if (!line) return {};
  double submerged = physics().submergedRate;
  if (submerged > 0.0) return submerged < 0.6 ? "foot_water" : std::string();
  return line->getFootSE();
}
