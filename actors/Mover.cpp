#include "actors/Mover.h"

#include <algorithm>
#include <cmath>

#include "actors/Attack.h"
#include "actors/Chara.h"
#include "core/Numbers.h"
#include "core/ScriptReport.h"
#include "actors/CharaImages.h"
#include "actors/MoverVisitor.h"
#include "audio/SoundControler.h"
#include "data/SolidDataFacade.h"
#include "data/records/CharaRecords.h"
#include "graphics/Drawer.h"
#include "graphics/Image.h"
#include "map/GroundLine.h"
#include "map/Water.h"
#include "platform/Log.h"

Mover::Mover() : visitor(MoverVisitorJump::getInstance()) {}

Mover::Mover(const CharaData& r)
    : imageDirName(r.imageDirName), layer(r.layer), visitor(MoverVisitorJump::getInstance()) {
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
// Motion images

void Mover::setImage(const std::shared_ptr<Image>& image) {
  previousImage = currentImage;
  currentImage = image;
  ++motionCache_.shown;
  motionCache_.shownFromTable = 0;
  motionCache_.shownPicture = image ? MotionName(image->getName()) : MotionName();
}

void Mover::forgetCurrentImage() {
  currentImage.reset();
  ++motionCache_.shown;
  motionCache_.shownFromTable = 0;
  motionCache_.shownPicture = MotionName();
}

void Mover::setMotionImage(const std::string& name, const std::shared_ptr<Image>& image) {
  std::shared_ptr<Image>& slot = motionImages[name];
  if (image)
    for (const auto& [key, held] : motionImages)
      if (held == image && &held != &slot) motionCache_.tableAliases = true;
  slot = image;
  ++motionCache_.table;
}

void Mover::changeMotion(const std::string& name1, const std::string& name2, const std::string& name3) {
  changeMotion(MotionName(name1), MotionName(name2), MotionName(name3));
}

void Mover::changeMotion(MotionName name1, MotionName name2, MotionName name3) {
  if (bodyModifiers().motionFixed) return;
  MotionCache& cache = motionCache_;
  if (cache.requestTable == cache.table && cache.requestShown == cache.shown && cache.request[0] == name1 &&
      cache.request[1] == name2 && cache.request[2] == name3)
    return;
  const std::uint32_t table = cache.table;
  std::shared_ptr<Image> chosen;
  MotionName key;
  for (MotionName name : {name1, name2, name3}) {
    if ((chosen = findMotionImage(name.str()))) {
      key = name;
      break;
    }
  }
  if (!chosen) chosen = findMotionImage((key = motionName<"stand.png">()).str());
  if (!chosen) {
    // A body without any picture had its line when its pictures were set
    // up; one line for each picture folder and pair of names asked for.
    if (!motionImages.empty()) reportMistake(imageDirName + "の" + name1.str() + "も" + name2.str() + "も存在しません。");
    return;
  }
  std::shared_ptr<Image> shown = currentImage.lock();
  // The image already shown keeps running: no restart.
  if (!shown || shown->getName() != chosen->getName()) {
    hide();
    setImage(chosen);
    cache.shownFromTable = table;
    cache.shownKey = key;
    const std::uint32_t set = cache.shown;
    show();
    // Showing it changed the shown image again: answer the next request anew.
    if (cache.shown != set) return;
  }
  // Remembered only while the image shown is held by the table, so that it
  // cannot be let go of without a change of version.
  if (!shownFromTable() || table != cache.table) return;
  cache.request[0] = name1;
  cache.request[1] = name2;
  cache.request[2] = name3;
  cache.requestTable = table;
  cache.requestShown = cache.shown;
}

void Mover::changeMotion2(const std::string& name1, const std::string& name2) {
  changeMotion(name1, name2, "stand.png");
}

void Mover::changeMotion2(MotionName name1, MotionName name2) {
  changeMotion(name1, name2, motionName<"stand.png">());
}

void Mover::setImageFrame(int frame) {
  std::shared_ptr<Image> shown = currentImage.lock();
  if (!shown) return;
  if (bodyMods_.motionFixed) {
    if (frame == -1) return;
  } else {
    shown->facingLeft = physics_.facingLeft;
  }
  shown->setFrame(frame);
  registerDrawn();
}

void Mover::restartMotion() {
  if (bodyMods_.motionFixed) return;
  std::shared_ptr<Image> shown = currentImage.lock();
  if (!shown) return;
  shown->facingLeft = physics_.facingLeft;
  shown->jumpToLoopStart();
  registerDrawn();
}

void Mover::stopMotion() {
  if (std::shared_ptr<Image> shown = currentImage.lock()) shown->paused = true;
}

void Mover::changeImage(const ImageChangeInfo& info) {
  bodyMods_.imageChange.name = info.name;
  bodyMods_.imageChange.frame = info.frame;
  bodyMods_.imageChange.offsetX = info.offsetX;
  bodyMods_.imageChange.offsetY = info.offsetY;
  bodyMods_.imageChange.angle = info.angle;
  bodyMods_.imageChange.reverse = info.reverse;
  int frame = info.frame;
  std::shared_ptr<Image> found = findMotionImage(info.name);
  if (!found) {
    found = findMotionImage(info.fallbackName);
    frame = info.fallbackFrame;
  }
  if (!found) {
    logLine("指定された画像 " + info.name + " はありません。");
    return;
  }
  std::shared_ptr<Image> shown = currentImage.lock();
  if (found == shown && shown->getFrameIndex() == frame) return;
  hide();
  setImage(found);
  setImageFrame(frame);
}

void Mover::replaceImage(const std::string& motionName, const std::string& fileName) {
  std::shared_ptr<Mover> me = weak_from_this().lock();
  if (!me) return;
  std::shared_ptr<Image> before = findMotionImage(motionName);
  const bool wasShown = before && before == currentImage.lock();
  addCharaImage(motionName, fileName, me);
  std::shared_ptr<Image> after = findMotionImage(motionName);
  if (!wasShown || after == before) return;
  hide();
  setImage(after);
  show();
}

std::string Mover::getMotionImageName() const {
  std::shared_ptr<Image> shown = currentImage.lock();
  return shown ? shown->getName() : std::string();
}

bool Mover::showsPicture(MotionName file) const {
  if (shownFromTable()) return motionCache_.shownPicture == file;
  std::shared_ptr<Image> shown = currentImage.lock();
  return shown ? shown->getName() == file.str() : file == MotionName();
}

bool Mover::showsMotion(MotionName name) const {
  if (shownFromTable() && !motionCache_.tableAliases) return motionCache_.shownKey == name;
  std::shared_ptr<Image> found = findMotionImage(name.str());
  return found && found == currentImage.lock();
}

std::shared_ptr<Image> Mover::findMotionImage(const std::string& name) const {
  auto it = motionImages.find(name);
  return it == motionImages.end() ? nullptr : it->second;
}

Coordinates Mover::getMotionImageBias() const {
  std::shared_ptr<Image> shown = currentImage.lock();
  return shown ? Coordinates(shown->getImageBias().x, shown->getImageBias().y) : Coordinates();
}

void Mover::attachStarsImage(const std::shared_ptr<Mover>& owner) {
  ImageData* record = SolidDataFacade::getInstance()->getImageData(true, "image/Ef/", "stars.png");
  if (!record) return;
  starsImage = std::make_shared<Image>(*record, false, false, owner, 1.0);
  starsImage->visible = false;
}

void Mover::updateEffects() {
  for (const std::shared_ptr<Image>& effect : effectImages) {
    effect->x = physics_.pos.x;
    effect->y = physics_.pos.y;
  }
  std::erase_if(effectImages, [](const std::shared_ptr<Image>& effect) { return effect->isFinished(); });
}

// ---------------------------------------------------------------------------
// Carrying

void Mover::attachToCarrier(const std::shared_ptr<Mover>& newCarrier, bool force) {
  if (!newCarrier) return;
  const bool carried = !carrier.expired();
  if (carried && !force) return;
  if (!carried) newCarrier->carriedMover = weak_from_this();
  carrier = newCarrier;
  physics_.groundLine.reset();
  forgetCurrentImage();
  stopSounds();
}

void Mover::detachFromOwner() {
  carrier.reset();
  bodyMods_.motionFixed = false;
}

void Mover::clearBodyModifiers() {
  const ImageChangeInfo shown = bodyMods_.imageChange;
  bodyMods_ = MoverModifiers();
  bodyMods_.imageChange.name = shown.name;
  bodyMods_.imageChange.fallbackName = shown.fallbackName;
  bodyMods_.imageChange.frame = shown.frame;
  bodyMods_.imageChange.fallbackFrame = shown.fallbackFrame;
}

void Mover::stopSounds() { SoundControler::getInstance()->stopAllSEOf(*this); }

// ---------------------------------------------------------------------------
// Drawable

bool Mover::drawImage() {
  std::shared_ptr<Image> shown = currentImage.lock();
  return shown ? shown->drawImage() : false;
}

void Mover::draw() {
  // A carried body is drawn by its carrier, right over it.
  if (!carrier.expired()) return;
  drawImage();
  if (std::shared_ptr<Mover> carried = carriedMover.lock()) carried->drawImage();
  if (starsImage && starsImage->visible) starsImage->draw();
}

void Mover::update() {
  if (isPlacedByItself()) {
    if (std::shared_ptr<Image> shown = currentImage.lock()) {
      shown->x = physics_.pos.x;
      shown->y = physics_.pos.y;
      shown->update();
    }
    updateCarriedBody();
    updateEffects();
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
  if (!starsImage) return;
  starsImage->update();
  starsImage->x = physics_.pos.x;
  starsImage->y = physics_.pos.y + getStarsOffsetY();
  starsImage->updateScreenPosition();
}

void Mover::show() {
  std::shared_ptr<Image> shown = currentImage.lock();
  if (!shown) return;
  shown->facingLeft = physics_.facingLeft;
  shown->restart();
  registerDrawn();
}

void Mover::hide() {
  std::shared_ptr<Image> shown = currentImage.lock();
  if (!shown) return;
  shown->facingLeft = physics_.facingLeft;
  shown->rewind();
  Drawer::getInstance()->remove(self());
}

// ---------------------------------------------------------------------------
// Body box and movement

// Summed as doubles: a script may move a body to the edge of the int range.
int Mover::getLeft() const { return truncToInt(std::trunc(physics_.pos.x) - body_.bodyWidth / 2); }
int Mover::getRight() const { return truncToInt(std::trunc(physics_.pos.x) + body_.bodyWidth / 2); }
int Mover::getBottom() const {
  return truncToInt(std::trunc(physics_.pos.y) + body_.bodyShiftY - body_.bodyHeight / 2);
}
int Mover::getTop() const {
  return truncToInt(std::trunc(physics_.pos.y) + body_.bodyHeight / 2 + body_.bodyShiftY);
}

void Mover::setGroundLine(const std::shared_ptr<GroundLine>& line) {
  if (line && physics_.groundLine.expired()) physics_.lastLandPos = physics_.pos;
  physics_.groundLine = line;
  if (line) physics_.lastGroundLine = line;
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

bool Mover::isSlipCase() const {
  std::shared_ptr<GroundLine> line = physics_.groundLine.lock();
  if (!line) return false;
  const double a = std::fabs(line->getAngle());
  return a > line->slipAngle && a < 90.0 && physics_.water.expired() && !bodyMods_.dashUp &&
         line->autoFlowSpeed == 0.0;
}

double Mover::getAirCof() const {
  const double air = airCofConstant();
  std::shared_ptr<Water> w = physics_.water.lock();
  if (!w) return air;
  return 1 - physics_.submergedRate * air + physics_.submergedRate * w->getViscosity();
}

double Mover::getTerminalVelocity() const {
  const double k = getAirCof();
  // Without friction there is no limit to report; 0 rather than infinity.
  if (k <= 0.0) return 0.0;
  return -(gravityConstant() * body_.mass * bodyMods_.gravityDependence / k);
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

void Mover::addHittedAttack(const std::shared_ptr<Attack>& attack) { addHittedAttack(*attack, attack->strike()); }

void Mover::addHittedAttack(const Attack& attack, const Attack::Strike& strike) {
  HittedAttackInfo& info = hittedAttackInfos.emplace_back();
  info.power = attack.params().power;
  info.damage = attack.computeDamage(strike.owner.get());
  info.effectName = attack.params().effectName;
  info.effectAngle = attack.params().effectAngle;
  info.facingLeft = strike.facingLeft;
  info.kbKind = attack.params().kbKind;
  info.kbVector = attack.params().kbVector;
  info.kbPower = attack.params().kbPower;
  info.attackPos = strike.pos;
  info.attackVel = strike.vel;
  if (strike.owner) info.weaponScripts = strike.owner->getWeaponScripts();
  info.addVelocity = attack.params().addVelocity;
  info.grab = attack.params().grab;
  info.criticalRate = attack.params().criticalRate;
  info.owner = strike.owner;
}

Mover::HittedAttackInfo Mover::takeQueuedHit() {
  HittedAttackInfo hit = std::move(hittedAttackInfos.front());
  hittedAttackInfos.erase(hittedAttackInfos.begin());
  return hit;
}

bool Mover::stepFree() {
  takeLastMove();
  if (!visitor) {
    logLine("pVisitorがありません");
    return false;
  }
  // The state may be replaced during the step: hold the one stepping.
  std::shared_ptr<MoverVisitor> v = visitor;
  v->step(*this);
  moveByVelocity();
  onFreeStep();
  return true;
}

std::string Mover::footstepSE() const {
  std::shared_ptr<GroundLine> line = physics_.groundLine.lock();
  if (!line) return {};
  double submerged = getSubmergedRate();
  if (submerged > 0.0) return submerged < 0.6 ? "foot_water" : std::string();
  return line->getFootSE();
}
