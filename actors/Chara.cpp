#include "actors/Chara.h"

#include <algorithm>
#include <cmath>

#include "actors/CharaVisitor.h"
#include "audio/SoundControler.h"
#include "map/MapMediator.h"
#include "core/Numbers.h"
#include "data/SaveDataManager.h"
#include "data/records/CharaRecords.h"
#include "game/GameMain.h"
#include "graphics/Image.h"
#include "map/GroundLine.h"
#include "platform/Log.h"

namespace {
bool inEventState() {
  return gameMain.stateKind == GameMain::EVENT_MAIN || gameMain.stateKind == GameMain::EVENT_SUB;
}
}  // namespace

Chara::Chara() { visitor = CharaVisitorJump::getInstance(); }

Chara::Chara(const CharaData& r)
    : Mover(r),
      name(r.name),
      hp(r.maxHP),
      level(r.level),
      runSpeed(r.runSpeed),
      jumpPower(r.jumpPower),
      secondName(r.secondName),
      maxHP(r.maxHP),
      maxTension(r.maxTension),
      power(r.power),
      canAirJump(r.canAirJump),
      ATK(r.ATK),
      DEF(r.DEF),
      EXP(r.EXP),
      waterRunSpeed(r.waterRunSpeed),
      HPGaugePos(r.HPGaugePos),
      tension(r.maxTension) {
  visitor = CharaVisitorJump::getInstance();
  if (name != "null" && !name.empty()) initParam();
  tensionKeepTimer = truncToInt(movementConstant("TEN_KEEP_FRAME"));
}

// ---------------------------------------------------------------------------
// Statistics

int Chara::getStunFrames() const { return truncToInt(movementConstant("ENEMY_SDMG_FRAME")); }
int Chara::getKnockbackFrames() const { return truncToInt(movementConstant("ENEMY_NDMG_FRAME")); }

double Chara::getJumpVelocity() const {
  const double power = getJumpPower() * movementConstant("JUMP_COF");
  if (!usableMass()) return power;
  return power * std::sqrt(movementConstant("CUNYA_MASS") / mass);
}

int Chara::getBlendedRunSpeed() const {
  const double r = getSubmergedRate();
  const int base = runSpeedOverride > 0 ? runSpeedOverride : getRunSpeed();
  return static_cast<int>(getWaterRunSpeed() * r + (1 - r) * base);
}

Coordinates Chara::getFinalRunVelocity() const {
  std::shared_ptr<GroundLine> line = groundLine.lock();
  if (!line) return {};
  const double len = line->direction.length();
  const Coordinates u = len == 0.0 ? Coordinates() : line->direction.normalized();
  const double a = std::fabs(line->getAngle());
  const double flowY = len == 0.0 ? 0.0 : line->direction.y / len * line->autoFlowSpeed;
  const double k = vel.y - flowY <= 0 ? 1.0 : -1.0;
  return u.scaled((k * a + 180) / 180 * getBlendedRunSpeed() * movementConstant("RUN_COF") *
                  airCofConstant() / usableDivisor(getAirCof(), "空気抵抗"));
}

void Chara::addTension(int n) {
  tension = static_cast<int>(n * movementConstant("ADD_TEN_RATE") + tension);
  tension = std::clamp(tension, 0, std::max(0, getMaxTension()));
  pendingTension = 0;
}

void Chara::setTension(int n) {
  tension = std::clamp(n, 0, std::max(0, getMaxTension()));
  pendingTension = 0;
}

bool Chara::isKnockedBack() const {
  const int kind = visitor ? visitor->getKind() : -1;
  return (kind == MoverVisitor::NDMG || kind == MoverVisitor::ARIAL_NDMG) && !stunned;
}

int Chara::getMoveSign() const {
  const bool along = facingLeft ? vel.x <= 0 : vel.x > 0;
  return along ? 1 : -1;
}

void Chara::startUkemi() {
  invincibilityTimer = truncToInt(movementConstant("UKEMI_FRAME"));
  stunned = false;
  hitsSinceRecovery = 0;
}

bool Chara::isFlinchReady() const {
  // Compared as unsigned, as the hit counter is.
  return static_cast<unsigned>(hitsSinceRecovery) >=
         static_cast<unsigned>(truncToInt(movementConstant("HIRUMI_COUNT")));
}

void Chara::stepFadeIn() {
  if (fadeInCounter <= 30) {
    alpha = static_cast<int>(fadeInCounter / 30.0 * 255);
    if (std::shared_ptr<Image> shown = currentImage.lock()) shown->alpha = alpha;
  }
  ++fadeInCounter;
}

void Chara::initParam() {
  frictionEnabled = canRun = canJump = knockbackEnabled = bodyEnabled = true;
  gravityDependence = frictionFactor = 1.0;
  cancelAllowed = nextInputAllowed = invincible = motionFixed = dashUp = false;
  imageChange.offsetX = imageChange.offsetY = 0.0;
  imageChange.angle = 0;
  imageChange.reverse = false;
  if (std::shared_ptr<Image> shown = currentImage.lock()) shown->paused = false;
  releaseOwnedMover();
  runSpeedOverride = defOverride = massOverride = -1;
  pendingTension = 0;
}

double Chara::getAirCof() const { return Mover::getAirCof() * frictionFactor; }

// ---------------------------------------------------------------------------
// Movement states

void Chara::changeVisitor(int kind) {
  // The state being left may be released by the change: hold it.
  std::shared_ptr<MoverVisitor> old = visitor;
  if (old && old->getKind() != kind) old->leave(*this);
  std::shared_ptr<MoverVisitor> next = charaVisitorOfKind(kind);
  if (!next) {
    logLine("呼ばれないはずのChangeVisitorです。");
    next = charaVisitorOfKind(MoverVisitor::RUN);
  }
  visitor = next;
  if (kind >= MoverVisitor::NDMG && kind <= MoverVisitor::ARIAL_DEAD) {
    // Knocked back or dying: the skill, its sounds and the grounds it made
    // go at once.
    usingSkill.reset();
    SoundControler::getInstance()->stopOwnedSEs(*this);
    if (std::shared_ptr<MapMediator> hub = gameMain.getMapMediator()) hub->deleteAllGroundOfOwner(*this);
  }
  next->enter(*this);
}

void Chara::takeLastMove() {
  vel = lastMove;
  lastMove = Coordinates();
}

void Chara::moveByState() {
  turned = false;
  // The state may be replaced during the step: hold the one stepping.
  std::shared_ptr<MoverVisitor> stepping = visitor;
  stepping->step(*this);
  if (!zettaiStopFlag && pos.y > -1000) {
    pos = pos.plus(vel);
  } else {
    // Far below the map a character freezes.
    vel = lastMove = Coordinates();
  }
}

void Chara::stepMovement() {
  takeLastMove();
  moveByState();
  std::shared_ptr<MoverVisitor> current = visitor;
  current->afterStep(*this);
}

// ---------------------------------------------------------------------------
// The character's frame

void Chara::updateStep() {
  ++framesAlive;
  if (std::shared_ptr<GroundLine> line = groundLine.lock()) lastGroundLine = line;
  ++blinkCounter;
  if (invincibilityTimer > 0) --invincibilityTimer;
  // A placeholder only counts.
  if (name == "null" || name.empty()) return;
  stepFadeIn();
  stepFadeOut();

  if (std::shared_ptr<Mover> holder = carrier.lock()) {
    // Carried: the carrier decides where the character is, and a skill
    // cannot go on.
    groundLine.reset();
    facingLeft = holder->facingLeft;
    pos = holder->pos;
    if (usingSkill) {
      initParam();
      usingSkill.reset();
    }
    return;
  }

  takeLastMove();
  stepInput();
  if (!usingSkill) ++framesSinceSkill;
  if (framesSinceSkill > 300) skillAfterglow = 0.0;
  checkTouchEvents();

  if (kbCancelRequest) {
    kbCancelRequest = false;
    const int kind = visitor->getKind();
    if (kind == MoverVisitor::NDMG)
      changeVisitor(MoverVisitor::RUN);
    else if (kind == MoverVisitor::ARIAL_NDMG)
      changeVisitor(MoverVisitor::JUMP);
  }
  moveByState();
  stepMotion();

  ++framesSinceJump;
  if (tension == getMaxTension()) addTension(0);
  stepComboAndTension();

  const int kind = visitor->getKind();
  if (!isHeroine() && hp == 0 && kind != MoverVisitor::DEAD && kind != MoverVisitor::ARIAL_DEAD) {
    onDefeated();
    changeVisitor(groundLine.expired() ? MoverVisitor::ARIAL_DEAD : MoverVisitor::DEAD);
  }
}

void Chara::stepMotion() {
  if (eventMotion) {
    if (!motionDrawInfo) {
      logLine("pMotionDrawInfoがありません");
      return;
    }
    if (motionDrawInfo->counter == 0) startMotionImage(motionDrawInfo->name);
    ++motionDrawInfo->counter;
    isMotionFinished();
    return;
  }
  std::shared_ptr<MoverVisitor> current = visitor;
  current->afterStep(*this);
}

void Chara::stepComboAndTension() {
  if (chainRunning) {
    if (chainTimer > 0 && --chainTimer == 0) breakCombo();
    return;
  }
  if (inEventState()) return;
  if (exCoolDown > 0) {
    const double coolFrames = movementConstant("EX_COOL_FRAME");
    if (coolFrames != 0.0) {
      exTensionLevel -= getMaxTension() / coolFrames;
    } else if (!exCoolReported) {
      // Without cool-down frames the level stays; said once.
      logLine("EX_COOL_FRAMEが0です。テンションの目標を下げません");
      exCoolReported = true;
    }
    addTension(static_cast<int>(exTensionLevel - tension));
    if (--exCoolDown == 0) setTension(0);
    return;
  }
  if (tensionKeepTimer > 0)
    --tensionKeepTimer;
  else
    addTension(-truncToInt(movementConstant("TEN_DOWN_PER_FRAME")));
}

void Chara::breakCombo() {
  chainRunning = false;
  addComboCount(-comboCount);
  addComboDamage(-comboDamage);
  tensionKeepTimer = truncToInt(movementConstant("TEN_KEEP_FRAME"));
  chainHistory.clear();
  for (auto& [button, skill] : skills) {
    if (skill) skill->comboUseCount = 0;
  }
}

void Chara::startMotionImage(const std::string& motion) {
  hide();
  changeMotion(motion, "stand.png", "stand.png");
}

bool Chara::isMotionFinished() {
  if (!eventMotion) return true;
  std::shared_ptr<Image> shown = currentImage.lock();
  if (!motionDrawInfo || motionDrawInfo->loop || !shown) return false;
  if (shown->finished) stopMotion();
  return shown->paused;
}

// ---------------------------------------------------------------------------
// Drawable

int Chara::getLayer() const { return inEventState() && layerOverride >= 0 ? layerOverride : layer; }

void Chara::setLayer(int n) {
  hide();
  layerOverride = n;
  show();
}

void Chara::update() {
  if (isPlacedByItself()) {
    updateEffects();
    if (std::shared_ptr<Image> shown = currentImage.lock()) {
      shown->x = pos.x;
      shown->y = pos.y;
      shown->rot = 0.0;
      if (motionFixed) {
        shown->x += imageChange.offsetX;
        shown->y += imageChange.offsetY;
        shown->rot = imageChange.angle;
      }
      shown->update();
      // The tint of the previous update: this one's is computed below.
      shown->red = tintRed;
      shown->green = tintGreen;
      shown->blue = tintBlue;
      shown->alpha = alpha;
    }
    updateCarriedBody();
  }
  if (starsImage) starsImage->visible = false;
  updateTint();
  updateStars();
}

void Chara::updateTint() {
  tintRed = tintGreen = tintBlue = 255;
  if (!SaveDataManager::getConfigData().isCunyaRed) return;
  if (invincibilityTimer > 0) {
    tintRed = tintGreen = (blinkCounter / 5) % 2 != 0 ? 200 : 100;
    return;
  }
  const int kind = visitor ? visitor->getKind() : -1;
  if (kind != MoverVisitor::NDMG && kind != MoverVisitor::ARIAL_NDMG) return;
  const int frames = getStunFrames();
  if (frames == 0) {
    // Without stun frames there is no fade to show; said once.
    if (!stunFramesReported) logLine("ENEMY_SDMG_FRAMEが0です。ダメージ色を計算しません");
    stunFramesReported = true;
  } else {
    const double t = std::max(flinchTimer, stunTimer);
    tintGreen = tintBlue = static_cast<int>((1 - t / frames) * 205 + 50);
  }
  if (stunned && starsImage) starsImage->visible = true;
}

bool Chara::isJumping() const { return visitor && visitor->getKind() == MoverVisitor::JUMP; }
