#include "game/world/actors/CharaVisitor.h"

#include <cmath>
#include <numbers>

#include "game/world/actors/Chara.h"
#include "game/world/actors/Player.h"
#include "services/audio/SoundControler.h"
#include "core/Numbers.h"
#include "core/Random.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/records/SkillButton.h"
#include "game/world/map/FieldGame.h"
#include "services/graphics/EffectImage.h"
#include "services/graphics/Image.h"
#include "game/world/map/GroundLine.h"
#include "game/world/map/MapMediator.h"
#include "platform/Keys.h"
#include "platform/Log.h"
#include "game/world/skills/Skill.h"

using namespace platform::keys;

namespace {

Chara& asChara(Mover& m) { return static_cast<Chara&>(m); }

bool isMapHeroine(const Chara& c) {
  std::shared_ptr<MapMediator> hub = c.getHub();
  return hub && hub->getPlayer().get() == &c;
}

bool held(const Chara& c, int key) { return c.getKeyHeldFrames(key) != 0; }
bool jumpKeyHeld(const Chara& c) { return held(c, SaveDataManager::getKeyConfigData().jumpKey); }

void playAt(const Chara& c, const std::string& se, bool motion) {
  std::shared_ptr<Mover> self = const_cast<Chara&>(c).weak_from_this().lock();
  SoundControler& sound = *SoundControler::getInstance();
  if (motion)
    sound.playMotionSE(se, false, false, self);
  else
    sound.playSE(se, false, false, self);
}

// How the character's air friction compares with the normal one.
double airRatio(const Chara& c) { return airCofConstant() / usableDivisor(c.getAirCof(), "空気抵抗"); }

double waterFactor(const Chara& c) {
  return c.physics().water.expired() ? 1.0 : movementConstant<"WATER_RUN">();
}

Coordinates unitOf(const GroundLine& line) {
  return line.direction.length() == 0.0 ? Coordinates() : line.direction.normalized();
}

// The conveyor velocity of a line.
Coordinates flowOf(const GroundLine& line) { return unitOf(line).scaled(line.autoFlowSpeed); }

bool sameSign(double a, double b) { return (a > 0 && b > 0) || (a < 0 && b < 0); }

bool imageFinished(const Chara& c) {
  std::shared_ptr<Image> shown = c.images().current();
  return shown && shown->isFinished();
}


// The first of the motions the character has (changeMotion), the names
// interned once each.
template <MotionLiteral A, MotionLiteral B, MotionLiteral C = "stand.png">
void showMotion(Chara& c) {
  c.images().changeMotion(motionName<A>(), motionName<B>(), motionName<C>());
}

// The idle picture of Stand and Run.
void showIdle(Chara& c) {
  if (c.combo().skillAfterglow != 0.0)
    showMotion<"active.png", "stand.png", "stand.png">(c);
  else
    showMotion<"stand.png", "stand.png", "stand.png">(c);
}

bool landingPlays(const Chara& c) {
  return (c.images().showsPicture(motionName<"wakeup.png">()) ||
          c.images().showsPicture(motionName<"land.png">())) &&
         !imageFinished(c);
}

// The attack rule of one key: a tap or a hold of exactly 5 steps without a
// direction gives the base button; a direction in the first 4 steps gives
// base + 1 (Up), + 2 (Down) or + 3 (Left or Right).
int attackChord(const Chara& c, int key, int base, bool direction) {
  const int h = c.getKeyHeldFrames(key);
  if (h > 0) {
    if (h == 5 && !direction) return base;
    if (h >= 1 && h <= 4) {
      if (held(c, kUp)) return base + 1;
      if (held(c, kDown)) return base + 2;
      if (held(c, kLeft) || held(c, kRight)) return base + 3;
    }
    return 0;
  }
  const int prev = c.getKeyPrevHeldFrames(key);
  if (c.isKeyJustReleased(key) && prev >= 1 && prev <= 4 && !direction) return base;
  return 0;
}

}  // namespace

std::shared_ptr<AbstractCharaVisitor> charaVisitorOfKind(int kind) {
  switch (kind) {
    case MoverVisitor::STAND:
      return CharaVisitorStand::getInstance();
    case MoverVisitor::RUN:
      return CharaVisitorRun::getInstance();
    case MoverVisitor::JUMP:
      return CharaVisitorJump::getInstance();
    case MoverVisitor::CROUCH:
      return CharaVisitorCrouch::getInstance();
    case MoverVisitor::SLIP:
      return CharaVisitorSlip::getInstance();
    case MoverVisitor::NDMG:
      return CharaVisitorNDmg::getInstance();
    case MoverVisitor::ARIAL_NDMG:
      return CharaVisitorArialNDmg::getInstance();
    case MoverVisitor::DEAD:
      return CharaVisitorDead::getInstance();
    case MoverVisitor::ARIAL_DEAD:
      return CharaVisitorArialDead::getInstance();
    default:
      return nullptr;
  }
}

// ---------------------------------------------------------------------------
// The common step

void AbstractCharaVisitor::step(Mover& m) { commonStep(asChara(m)); }
void AbstractCharaVisitor::afterStep(Mover& m) { updateMotion(asChara(m)); }
void AbstractCharaVisitor::beforeStep(Mover& m) { control(asChara(m)); }

void AbstractCharaVisitor::commonStep(Chara& c) {
  MoverPhysics& phys = physicsOf(c);
  const std::shared_ptr<GroundLine> oldLine = phys.groundLine.lock();
  std::shared_ptr<MapMediator> hub = c.getHub();
  if (hub) hub->checkWater(c);
  control(c);
  if (c.motion().isInAir()) applyGravity(c);
  applyAirFriction(c);
  c.processHits();
  phys.lastMove = phys.vel;
  if (!c.motion().isInAir()) followGround(c);
  // Stepping off the ground pulls down at once (this step's displacement only).
  if (oldLine && c.motion().isInAir()) phys.vel.y -= 2.0;
  moveWithMapCollision(c);

  const std::shared_ptr<GroundLine> newLine = phys.groundLine.lock();
  std::shared_ptr<Mover> self = c.weak_from_this().lock();
  if (newLine != oldLine) {
    if (oldLine && self) oldLine->removeRider(self);
    if (newLine) {
      if (self) newLine->addRider(self);
      c.rememberSafePos();
    }
  } else if (newLine && c.timers().blinkCounter % 30 == 0) {
    c.rememberSafePos();
  }
  if (!oldLine && newLine) playAt(c, "FOOT", true);
}

void AbstractCharaVisitor::onLand(Mover& m) {
  Chara& c = asChara(m);
  if (c.motion().isSlipCase())
    c.changeVisitor(SLIP);
  else if (c.getVisitor()->getKind() != CROUCH)
    c.changeVisitor(RUN);
}

// ---------------------------------------------------------------------------
// Input helpers

int AbstractCharaVisitor::getPressedSkillButton(const Chara& c, bool allowJumpCancel) {
  if (c.getTension() == c.getMaxTension() && c.getKeyHeldFrames(kZ) > 0 && c.getKeyHeldFrames(kX) > 0)
    return SKILL_ZX;
  if (allowJumpCancel && c.getKeyHeldFrames(kC) > 0) return SKILL_JUMP_CANCEL;
  const int shift = c.getKeyHeldFrames(kLeftShift);
  if (shift != 0) {
    const int down = c.getKeyHeldFrames(kDown);
    const int up = c.getKeyHeldFrames(kUp);
    if (down != 0) {
      if (shift < 5 || down < 5) return SKILL_PIGGYBACK;
    } else if (up != 0) {
      if (shift < 5 || up < 5) return SKILL_FLIGHT;
    }
  }
  const bool direction = held(c, kUp) || held(c, kDown) || held(c, kLeft) || held(c, kRight);
  for (const auto& [key, base] : {std::pair{kZ, SKILL_Z}, std::pair{kX, SKILL_X}, std::pair{kD, SKILL_D}}) {
    if (int b = attackChord(c, key, base, direction)) return b;
  }
  for (int n = 0; n <= 9; ++n) {
    if (held(c, digit(n))) return SKILL_KEY0 + n;
  }
  return 0;
}

namespace {
// The flash of a cancel: a short additive burst over the heroine.
void showCancelEffect(Chara& c) {
  std::shared_ptr<MapMediator> hub = c.getHub();
  if (!hub) return;
  ImageData* record = SolidDataFacade::getInstance()->getImageData(false, "image/Ef/", "gekiha2.png");
  auto effect = std::make_shared<EffectImage>(record, "gekiha2.png", 30, true, false, true, true,
                                              c.Mover::getLayer() + 1, 0, 0, false, 2, false, false, true,
                                              1.0, 1.0, 0.0, c.weak_from_this().lock(), 1.0);
  effect->show();
  hub->addEffect(c.getSerial(), effect);
}

// A skill that may start during a knock-back is started only from one.
bool startsWhenKnockedBack(const Chara& c, int button) {
  auto it = c.getSkills().find(button);
  return it != c.getSkills().end() && it->second &&
         (it->second->startsWhenKnockedBack() || it->second->startsWhenStunned());
}

// A skill with velocity this step lifts the character off its line.
void liftBySkill(Chara& c) {
  if (AbstractCharaVisitor::attackCancel(c) >= 0 && AbstractCharaVisitor::applySkillVelocity(c)) {
    c.motion().setGroundLine(nullptr);
    c.changeVisitor(MoverVisitor::JUMP);
  }
}
}  // namespace

void AbstractCharaVisitor::startSkillFromInput(Chara& c, bool stunned) {
  const int b = getPressedSkillButton(c, false);
  auto it = c.getSkills().find(b);
  if (b == 0 || it == c.getSkills().end() || !it->second) return;
  if (!(stunned ? it->second->startsWhenStunned() : it->second->startsWhenKnockedBack())) return;
  c.beforeSkillStart();
  c.tryStartSkill(b);
  c.endFlinch();
  c.changeVisitor(RUN);
  if (applySkillVelocity(c)) {
    c.motion().setGroundLine(nullptr);
    c.changeVisitor(JUMP);
  }
}

int AbstractCharaVisitor::attackCancel(Chara& c) {
  if (FieldGame::current().inEventState()) return -2;
  std::shared_ptr<Skill> running = c.getUsingSkill();
  if (!running) {
    const int b = getPressedSkillButton(c, false);
    if (b == 0 || startsWhenKnockedBack(c, b)) return -2;
    c.beforeSkillStart();
    c.tryStartSkill(b);
    return -1;
  }
  int b;
  if (!c.modifiers().nextInputAllowed || c.combo().bufferedButton != 0) {
    b = c.combo().bufferedButton;
  } else {
    b = getPressedSkillButton(c, !c.motion().isInAir());
    if (b != 0 && b != running->getButton() && !startsWhenKnockedBack(c, b)) c.bufferButton(b);
  }
  if (b == 0) return running->getFrameCounter();
  if (!c.canCancelInto(b) || !c.cancelIntoSkill(c.combo().bufferedButton)) return running->getFrameCounter();
  // Jump-cancel, flight and piggyback go on as a running skill, so that
  // their velocity lifts the character this step.
  if (b == SKILL_JUMP_CANCEL || b == SKILL_FLIGHT || b == SKILL_PIGGYBACK) return running->getFrameCounter();
  if (isMapHeroine(c)) {
    playAt(c, "cancel", false);
    showCancelEffect(c);
  }
  return -1;
}

bool AbstractCharaVisitor::applySkillVelocity(Chara& c) {
  MoverPhysics& phys = physicsOf(c);
  std::shared_ptr<Skill> skill = c.getUsingSkill();
  if (!skill) return true;
  const std::optional<Coordinates>& set = skill->velocitySetRequest();
  const std::optional<Coordinates>& add = skill->velocityAddRequest();
  if (!set && !add) return false;
  const double s = phys.facingLeft ? -1.0 : 1.0;
  if (set) phys.vel = Coordinates(s * set->x, set->y);
  if (add) phys.vel = phys.vel.plus(Coordinates(s * add->x, add->y));
  return true;
}

bool AbstractCharaVisitor::startJump(Chara& c) {
  MoverPhysics& phys = physicsOf(c);
  if (!c.modifiers().canJump || c.getJumpPower() <= 0) return false;
  const double r = c.motion().getSubmergedRate();
  // Wading, a character cannot push off from the air; swimming it can.
  if (c.motion().isInAir() && r > 0 && r < 0.9) return false;
  const auto interval = static_cast<unsigned>(truncToInt(movementConstant<"JUMP_INTERVAL">()));
  if (!(static_cast<unsigned>(c.timers().framesSinceJump) > interval)) return false;
  if (!jumpKeyHeld(c)) return false;

  phys.vel.y = c.getJumpVelocity();
  c.toAir();
  showMotion<"jump.png", "stand.png", "stand.png">(c);
  c.noteJump();
  if (isMapHeroine(c) && !c.motion().isInAir()) {
    playAt(c, "cunya_jump", false);
    playAt(c, "FOOT", true);
  }
  phys.groundLine.reset();
  return true;
}

bool AbstractCharaVisitor::checkEventKey(Chara& c) {
  if (c.getUsingSkill() && c.getUsingSkill()->getButton() != SKILL_FLIGHT &&
      c.getUsingSkill()->getButton() != SKILL_PIGGYBACK)
    return false;
  if (!c.modifiers().canRun) return false;
  const int eventKey = SaveDataManager::getKeyConfigData().eventKey;
  const bool pressed = (eventKey >= 0 && eventKey < 256 && c.getKeyHeldFrames(eventKey) == 1) ||
                       c.getKeyHeldFrames(kEnter) == 1 || c.isPointerJustPressed();
  if (!pressed) return false;
  c.checkEvent();
  return true;
}

bool AbstractCharaVisitor::checkPortalKey(Chara& c) {
  if (!c.modifiers().canRun || c.getKeyHeldFrames(SaveDataManager::getKeyConfigData().portalKey) != 10)
    return false;
  c.usePortal();
  return true;
}

// ---------------------------------------------------------------------------
// Stand

void CharaVisitorStand::control(Chara& c) {
  if (c.motion().isInAir()) {
    c.changeVisitor(JUMP);
    return;
  }
  if (c.motion().isSlipCase()) c.changeVisitor(SLIP);
  followFlow(c);
  liftBySkill(c);
  checkRunInput(c);
  tryCrouch(c);
  startJump(c);
  checkPortalKey(c);
  checkEventKey(c);
}

void CharaVisitorStand::followFlow(Chara& c) {
  if (std::shared_ptr<GroundLine> line = physicsOf(c).groundLine.lock()) physicsOf(c).vel = flowOf(*line);
}

bool CharaVisitorStand::checkRunInput(Chara& c) {
  if (!c.modifiers().canRun) return false;
  bool left;
  if (held(c, kRight))
    left = false;
  else if (held(c, kLeft))
    left = true;
  else
    return false;
  if (physicsOf(c).facingLeft != left) c.noteTurned();
  physicsOf(c).facingLeft = left;
  c.changeVisitor(RUN);
  return true;
}

bool CharaVisitorStand::tryCrouch(Chara& c) {
  if (!c.modifiers().canRun) return false;
  if (CharaVisitorCrouch::dropThrough(c)) return true;
  if (held(c, kDown) && !c.getUsingSkill()) {
    c.changeVisitor(CROUCH);
    return true;
  }
  return false;
}

void CharaVisitorStand::updateMotion(Chara& c) {
  if (c.images().showsPicture(motionName<"crouchup.png">())) {
    if (imageFinished(c)) showMotion<"stand.png", "stand.png">(c);
    return;
  }
  if (c.hasTurned()) return showMotion<"turn.png", "run.png", "stand.png">(c);
  if (held(c, kDown)) return showMotion<"crouch.png", "stand.png", "stand.png">(c);
  if (landingPlays(c)) return;
  const float ratio =
      c.getMaxHP() > 0 ? static_cast<float>(c.getHP()) / static_cast<float>(c.getMaxHP()) : 1.0f;
  if (!FieldGame::current().inEventState() && ratio <= 0.25f) return showMotion<"weak1.png", "stand.png", "stand.png">(c);
  showIdle(c);
}

// ---------------------------------------------------------------------------
// Run

void CharaVisitorRun::control(Chara& c) {
  if (c.motion().isInAir()) {
    c.changeVisitor(JUMP);
    return;
  }
  if (c.motion().isSlipCase()) c.changeVisitor(SLIP);
  liftBySkill(c);
  if (!runInput(c)) brake(c, true);
  tryCrouch(c);
  startJump(c);
  checkPortalKey(c);
  checkEventKey(c);
}

bool CharaVisitorRun::tryCrouch(Chara& c) { return !c.motion().isInAir() && CharaVisitorStand::tryCrouch(c); }

bool CharaVisitorRun::runInput(Chara& c) {
  MoverPhysics& phys = physicsOf(c);
  std::shared_ptr<GroundLine> line = phys.groundLine.lock();
  if (!line) return false;
  const bool right = held(c, kRight);
  if ((!right && !held(c, kLeft)) || !c.modifiers().canRun) return false;
  if (phys.facingLeft == right) c.noteTurned();
  phys.facingLeft = !right;

  const double a = std::fabs(line->getAngle());
  const int quadrant = line->direction.quadrant();
  // Uphill the target shrinks, downhill it grows.
  const double g = (right ? quadrant == 1 : quadrant == 4) ? -1.0 : 1.0;
  const double speed = c.getBlendedRunSpeed() * movementConstant<"RUN_COF">() * airRatio(c);
  const Coordinates target = unitOf(*line).scaled((g * a + 180) / (right ? 180.0 : -180.0) * speed);
  const Coordinates d = target.scaled(1.0 / usableDivisor(line->slip, "slip"));
  const Coordinates flow = flowOf(*line);

  const double relX = phys.vel.x - flow.x;
  const bool faster = right ? relX > target.x : target.x > relX;
  if (faster) {
    phys.vel = phys.vel.minus(d);
    return true;
  }
  phys.vel = phys.vel.plus(d);
  auto clampAxis = [](double& v, double f, double t) {
    if (sameSign(v - f, t) && std::fabs(v - f) > std::fabs(t)) v = f + t;
  };
  clampAxis(phys.vel.x, flow.x, target.x);
  clampAxis(phys.vel.y, flow.y, target.y);
  return true;
}

namespace {
// Slows the character toward the line's flow by the run deceleration; false
// without a line or with friction off. Gives the flow and the direction of
// the relative motion before the step. `phys` is the character's own.
bool decelerateOnLine(Chara& c, MoverPhysics& phys, Coordinates& flow, double& d) {
  std::shared_ptr<GroundLine> line = phys.groundLine.lock();
  if (!line || !c.motion().modifiers().frictionEnabled) return false;
  flow = flowOf(*line);
  const Coordinates rel = phys.vel.minus(flow);
  const double g = rel.y <= 0 ? 1.0 : -1.0;
  d = rel.x > 0 ? 1.0 : -1.0;
  const double a = std::fabs(line->getAngle());
  const Coordinates b = unitOf(*line).scaled((g * a + 180) / 180 * c.getBlendedRunSpeed() *
                                             movementConstant<"RUN_COF">() * airRatio(c));
  phys.vel = phys.vel.minus(b.scaled(d / usableDivisor(line->slip, "slip")));
  return true;
}
}  // namespace

bool CharaVisitorRun::brake(Chara& c, bool toStand) {
  Coordinates flow;
  double d = 0.0;
  if (!decelerateOnLine(c, physicsOf(c), flow, d)) return false;
  if ((physicsOf(c).vel.x - flow.x) * d < 0) {
    physicsOf(c).vel = flow;
    if (toStand) c.changeVisitor(STAND);
  }
  return true;
}

void CharaVisitorRun::updateMotion(Chara& c) {
  if (!held(c, kLeft) && !held(c, kRight)) {
    if (!landingPlays(c)) showIdle(c);
    return;
  }
  if (c.hasTurned()) return showMotion<"turn.png", "run.png", "stand.png">(c);
  if (c.images().showsPicture(motionName<"turn.png">()) && c.images().findMotionImage("turn.png") &&
      !imageFinished(c))
    return;
  showMotion<"run.png", "stand.png", "stand.png">(c);
}

// ---------------------------------------------------------------------------
// Jump

void CharaVisitorJump::control(Chara& c) {
  // The step after a ceiling hit takes no input.
  if (physicsOf(c).hitCeiling) {
    physicsOf(c).hitCeiling = false;
    return;
  }
  if (attackCancel(c) >= 0) applySkillVelocity(c);
  airSteer(c);
  checkPortalKey(c);
  fastFall(c);
  airJump(c);
}

bool CharaVisitorJump::airSteer(Chara& c) {
  MoverPhysics& phys = physicsOf(c);
  const bool right = held(c, kRight);
  if ((!right && !held(c, kLeft)) || !c.modifiers().canRun) return false;
  const double a = airRatio(c), w = waterFactor(c);
  const double t = c.getBlendedRunSpeed() * movementConstant<"RUN_COF">() * a * w * movementConstant<"JUMP_RUN_COF">();
  const double step = t / 10 / usableDivisor(a * w, "空気抵抗");
  phys.facingLeft = !right;
  const double target = right ? t : -t;
  if (right ? phys.vel.x > t : phys.vel.x < -t) return true;
  phys.vel.x += right ? step : -step;
  if (sameSign(phys.vel.x, target) && std::fabs(phys.vel.x) > std::fabs(target)) phys.vel.x = target;
  return true;
}

bool CharaVisitorJump::fastFall(Chara& c) {
  MoverPhysics& phys = physicsOf(c);
  SolidDataFacade& facade = *SolidDataFacade::getInstance();
  const double k = facade.getConstant("AIR_COF");
  if (k == 0.0) return false;
  const double terminal = c.body().mass * facade.getConstant("GRAVITY") / k;
  // 1.3/60 of the nominal terminal speed per step.
  const double change = 0.021666666666666667 * terminal;
  const bool down = held(c, kDown);
  if (phys.vel.y >= -1.5 * terminal && down) {
    phys.vel.y -= change;
    return true;
  }
  if (phys.vel.y <= -terminal && !down) {
    phys.vel.y += change;
    return true;
  }
  return false;
}

bool CharaVisitorJump::airJump(Chara& c) {
  if (physicsOf(c).water.expired() && !c.figures().canAirJump) return false;
  return startJump(c);
}

void CharaVisitorJump::updateMotion(Chara& c) {
  if (c.images().showsMotion(motionName<"samaso.png">())) {
    if (imageFinished(c)) showMotion<"fall.png", "run.png">(c);
    return;
  }
  if (physicsOf(c).vel.y > 0)
    showMotion<"jump.png", "run.png", "stand.png">(c);
  else if (physicsOf(c).vel.y > -1)
    showMotion<"samaso.png", "jump.png", "run.png">(c);
  else
    showMotion<"fall.png", "run.png", "stand.png">(c);
}

// ---------------------------------------------------------------------------
// Crouch

void CharaVisitorCrouch::control(Chara& c) {
  if (c.motion().isInAir()) {
    c.changeVisitor(JUMP);
    return;
  }
  if (!held(c, kDown)) {
    showMotion<"crouchup.png", "stand.png", "stand.png">(c);
    c.changeVisitor(STAND);
    return;
  }
  if (c.motion().isSlipCase()) {
    c.changeVisitor(SLIP);
    return;
  }
  if (attackCancel(c) >= 0) {
    c.changeVisitor(RUN);
    return;
  }
  CharaVisitorRun::brake(c, false);
  dropThrough(c);
}

bool CharaVisitorCrouch::dropThrough(Chara& c) {
  MoverPhysics& phys = physicsOf(c);
  std::shared_ptr<GroundLine> line = phys.groundLine.lock();
  if (!line || !held(c, kDown) || !jumpKeyHeld(c) || !line->canPass) return false;
  if (c.isHeroine()) playAt(c, "cunya_jump", false);
  // The feet go below the line, so the landing test does not take it again.
  phys.pos.y -= 2;
  c.changeVisitor(JUMP);
  phys.groundLine.reset();
  showMotion<"samaso.png", "jump.png", "fall.png">(c);
  c.noteJump();
  return true;
}

void CharaVisitorCrouch::updateMotion(Chara& c) {
  std::shared_ptr<Image> shown = c.images().current();
  if (!shown || shown->getName() == "samaso.png") return;
  if (shown->getName() == "crouch.png") {
    if (shown->isFinished() && c.getMaxHP() > 0 &&
        static_cast<float>(c.getHP()) / static_cast<float>(c.getMaxHP()) <= 0.25f)
      showMotion<"weak2.png", "stand.png", "stand.png">(c);
    return;
  }
  if (shown->getName() != "weak2.png") showMotion<"crouch.png", "jump.png", "run.png">(c);
}

// ---------------------------------------------------------------------------
// Slip

namespace {
constexpr int kSlipSoundId = 13579;
}

void CharaVisitorSlip::enter(Mover& m) {
  SoundControler::getInstance()->playOwnedSE(kSlipSoundId, "slip", false, true, m.weak_from_this().lock());
}

void CharaVisitorSlip::leave(Mover& m) { SoundControler::getInstance()->stopOwnedSE(m, kSlipSoundId); }

void CharaVisitorSlip::control(Chara& c) {
  if (c.motion().isInAir()) {
    c.changeVisitor(JUMP);
    CharaVisitorJump::getInstance()->control(c);
    return;
  }
  if (!c.motion().isSlipCase()) c.changeVisitor(RUN);
  slide(c);
  applySkillStart(c);
  jumpOff(c);
  liftBySkill(c);
  updateFacing(c);
}

void CharaVisitorSlip::applySkillStart(Chara& c) {
  if (!c.getUsingSkill() || c.getUsingSkill()->getFrameCounter() != 0) return;
  applySkillVelocity(c);
  if (std::shared_ptr<GroundLine> line = physicsOf(c).groundLine.lock()) {
    std::shared_ptr<MoverVisitor> state = c.getVisitor();
    state->tryLandOnLine(c, line);
  }
}

void CharaVisitorSlip::slide(Chara& c) {
  MoverPhysics& phys = physicsOf(c);
  std::shared_ptr<GroundLine> line = phys.groundLine.lock();
  if (!line) return;
  const double a = std::fabs(line->getAngle());
  if (!(line->slipAngle < a && a < 90)) {
    c.changeVisitor(RUN);
    return;
  }
  Coordinates down = unitOf(*line);
  if (down.y > 0) down = down.scaled(-1);
  const double g = phys.vel.y <= 0 ? 1.0 : -1.0;
  const double ratio = airRatio(c), w = waterFactor(c);
  const Coordinates target =
      down.scaled((g * a + 180) / 180 * c.getRunSpeed() * movementConstant<"RUN_COF">() * ratio * w);
  phys.vel = phys.vel.plus(target.scaled(ratio * w / usableDivisor(line->slip, "slip")));
  if (phys.vel.y > 0) return;
  if (sameSign(phys.vel.x, target.x) && std::fabs(phys.vel.x) > std::fabs(target.x)) phys.vel.x = target.x;
  if (sameSign(phys.vel.y, target.y) && std::fabs(phys.vel.y) > std::fabs(target.y)) phys.vel.y = target.y;
}

bool CharaVisitorSlip::jumpOff(Chara& c) {
  std::shared_ptr<GroundLine> line = physicsOf(c).groundLine.lock();
  if (!line) return false;
  // At right angles to the slope, with half the jump speed.
  const double n = (line->getAngle() + 90) * std::numbers::pi / 180;
  const double j = c.getJumpVelocity() * 0.5;
  if (!startJump(c)) return false;
  physicsOf(c).vel = Coordinates(j * std::cos(n), j * std::sin(n));
  return true;
}

void CharaVisitorSlip::updateFacing(Chara& c) {
  MoverPhysics& phys = physicsOf(c);
  if (c.getHP() < 0) {
    phys.facingLeft = false;
    return;
  }
  if (!c.modifiers().canRun) return;
  if (!c.getUsingSkill()) {
    if (std::shared_ptr<GroundLine> line = phys.groundLine.lock()) phys.facingLeft = line->direction.y >= 0;
    return;
  }
  if (held(c, kLeft))
    phys.facingLeft = true;
  else if (held(c, kRight))
    phys.facingLeft = false;
}

void CharaVisitorSlip::updateMotion(Chara& c) { showMotion<"fall.png", "stand.png", "stand.png">(c); }

// ---------------------------------------------------------------------------
// Knock-back and death

namespace {

// Knocked down on the back or on the front, about half each.
void showKnockDown(Chara& c) {
  if (gameRand() % 2 != 0)
    showMotion<"downrot.png", "sdmg.png", "dmg.png">(c);
  else
    showMotion<"adownrot.png", "sdmg.png", "dmg.png">(c);
}

bool isMotion(const Chara& c, std::initializer_list<const char*> names) {
  const std::string shown = c.images().getMotionImageName();
  for (const char* n : names) {
    if (shown == n) return true;
  }
  return false;
}

}  // namespace

void CharaVisitorNDmg::countDown(Chara& c) {
  if (!c.countDownFlinch()) return;
  c.endFlinch();
  c.changeVisitor(RUN);
  c.startUkemi();
}

void CharaVisitorNDmg::slideFriction(Chara& c) {
  Coordinates flow;
  double d = 0.0;
  decelerateOnLine(c, physicsOf(c), flow, d);
}

void CharaVisitorNDmg::control(Chara& c) {
  countDown(c);
  if (c.motion().isInAir()) return;
  startSkillFromInput(c, c.isStunned());
  slideFriction(c);
}

void CharaVisitorNDmg::onLand(Mover& m) {
  Chara& c = asChara(m);
  if (!c.motion().isInAir()) c.changeVisitor(NDMG);
}

void CharaVisitorNDmg::updateMotion(Chara& c) {
  MoverPhysics& phys = physicsOf(c);
  if (c.isStunned()) {
    if (isMotion(c, {"kzrot.png", "downrot.png", "adownrot.png"})) {
      if (!imageFinished(c)) return;
      if (c.images().getMotionImageName() == "adownrot.png")
        showMotion<"adown.png", "sdmg.png", "dmg.png">(c);
      else
        showMotion<"down.png", "sdmg.png", "dmg.png">(c);
      if (c.isHeroine()) playAt(c, "down", false);
    } else if (c.hits().takeNote()) {
      showMotion<"kzrot.png", "sdmg.png", "dmg.png">(c);
    }
    return;
  }
  // The damage motion chosen at the start of the knock-back stays.
  if (isMotion(c, {"dmg.png", "bdmg.png", "crdmg.png", "crbdmg.png"})) return;
  const double facing = phys.facingLeft ? -1.0 : 1.0;
  const double vx = phys.vel.x > 0 ? 1.0 : -1.0;
  // Pushed the way it faces: hit from behind.
  const bool back = facing * vx > 0;
  const bool crouched = !c.motion().isInAir() && held(c, kDown);
  if (back && crouched)
    showMotion<"crbdmg.png", "crdmg.png", "dmg.png">(c);
  else if (back)
    showMotion<"bdmg.png", "dmg.png", "stand.png">(c);
  else if (crouched)
    showMotion<"crdmg.png", "dmg.png", "stand.png">(c);
  else
    showMotion<"dmg.png", "stand.png", "stand.png">(c);
}

void CharaVisitorArialNDmg::countDown(Chara& c) {
  if (!c.countDownFlinch()) return;
  c.endFlinch();
  c.changeVisitor(JUMP);
  c.startUkemi();
  showMotion<"samaso.png", "fall.png", "run.png">(c);
}

void CharaVisitorArialNDmg::control(Chara& c) {
  startSkillFromInput(c, c.isStunned());
  countDown(c);
}

void CharaVisitorArialNDmg::onLand(Mover& m) {
  Chara& c = asChara(m);
  c.changeVisitor(NDMG);
  if (!c.isStunned()) return;
  c.onStunned();
  showKnockDown(c);
}

void CharaVisitorArialNDmg::updateMotion(Chara& c) {
  if (!c.isStunned()) return CharaVisitorNDmg::getInstance()->updateMotion(c);
  if (!c.motion().isInAir()) {
    c.hits().takeNote();
    showKnockDown(c);
    return;
  }
  if (c.hits().takeNote()) {
    const double a = physicsOf(c).vel.angle();
    if (std::fabs(a) < 45 || std::fabs(a) > 135)
      showMotion<"nflow.png", "sdmg.png", "dmg.png">(c);
    else if (a > 0)
      showMotion<"udmg.png", "sdmg.png", "dmg.png">(c);
    else
      showMotion<"flowing.png", "sdmg.png", "dmg.png">(c);
    return;
  }
  if (!imageFinished(c)) return;
  const std::string shown = c.images().getMotionImageName();
  if (shown == "nflow.png" || shown == "udmg2flowing.png")
    showMotion<"flowing.png", "sdmg.png", "dmg.png">(c);
  else if (shown == "udmg.png")
    showMotion<"udmg2flowing.png", "sdmg.png", "dmg.png">(c);
}

// No forces, no ground following, no collisions: the body stays put.
void CharaVisitorDead::commonStep(Chara& c) { control(c); }

void CharaVisitorDead::control(Chara& c) { c.stepDeathFade(truncToInt(movementConstant<"DEAD_FRAME">())); }

void CharaVisitorDead::updateMotion(Chara& c) { showMotion<"dmg.png", "stand.png", "stand.png">(c); }

void CharaVisitorArialDead::control(Chara& c) { CharaVisitorDead::getInstance()->control(c); }
void CharaVisitorArialDead::updateMotion(Chara& c) { CharaVisitorArialNDmg::getInstance()->updateMotion(c); }

void CharaVisitorArialDead::onLand(Mover& m) {
  Chara& c = asChara(m);
  if (!c.motion().isInAir()) c.changeVisitor(DEAD);
}
