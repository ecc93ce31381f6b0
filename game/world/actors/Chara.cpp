/*
 * Runs one character frame by frame. updateStep counts the timers, then either pins a carried
 * character to its carrier or goes through ailments, input, skills, body attacks, the movement
 * state, the picture and the combo, in that order. Movement states are shared visitor objects
 * swapped by changeVisitor, and entering a knockback or death state also ends the running skill. A
 * running skill writes its wishes into the modifiers through applySkillParams, and initParam wipes
 * them when it stops. Queued hits become damage, push and flinch in receiveAttack, while update
 * only places and tints the images.
 */
#include "game/world/actors/Chara.h"

#include <algorithm>
#include <cmath>

#include "game/world/actors/Attack.h"
#include "game/world/actors/CharaVisitor.h"
#include "game/world/actors/EnemyFactory.h"
#include "game/world/actors/Enemy.h"
#include "game/world/actors/EnemyFactory.h"
#include "services/audio/SoundControler.h"
#include "core/Numbers.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/records/CharaRecords.h"
#include "data/records/SkillButton.h"
#include "data/records/SkillRecords.h"
#include "game/world/map/FieldGame.h"
#include "services/graphics/Image.h"
#include "game/world/map/GroundLine.h"
#include "game/world/map/MapMediator.h"
#include "game/world/map/Water.h"
#include "platform/Log.h"

Chara::Chara() { setVisitor(CharaVisitorJump::getInstance()); }

Chara::Chara(const CharaData& r) : Mover(r), name(r.name), secondName(r.secondName), kindNames(r.attributes) {
  figures_.hp = r.maxHP;
  figures_.maxHP = r.maxHP;
  figures_.tension = r.maxTension;
  figures_.maxTension = r.maxTension;
  figures_.level = r.level;
  figures_.power = r.power;
  figures_.ATK = r.ATK;
  figures_.DEF = r.DEF;
  figures_.EXP = r.EXP;
  figures_.runSpeed = r.runSpeed;
  figures_.jumpPower = r.jumpPower;
  figures_.waterRunSpeed = r.waterRunSpeed;
  figures_.canAirJump = r.canAirJump;
  figures_.HPGaugePos = r.HPGaugePos;
  setVisitor(CharaVisitorJump::getInstance());
  // A name that is empty or "null" marks a placeholder: it gets no reset here, and updateStep
  // stops after its counters.
  if (name != "null" && !name.empty()) initParam();
  // Tension starts full, so without this timer stepComboAndTension would begin draining it on the
  // first frame.
  timers_.tensionKeepTimer = truncToInt(movementConstant<"TEN_KEEP_FRAME">());
}

// ---------------------------------------------------------------------------
// Statistics

int Chara::getStunFrames() const { return truncToInt(movementConstant<"ENEMY_SDMG_FRAME">()); }
int Chara::getKnockbackFrames() const { return truncToInt(movementConstant<"ENEMY_NDMG_FRAME">()); }

// The height of a jump depends on mass through a square root: a body four times CUNYA_MASS leaves
// the ground at half the velocity. Without a usable mass the plain power is returned, which avoids
// the division.
double Chara::getJumpVelocity() const {
  const double power = getJumpPower() * movementConstant<"JUMP_COF">();
  if (!usableMass()) return power;
  return power * std::sqrt(movementConstant<"CUNYA_MASS">() / body().mass);
}

// Mixes land and water speed by how far the body is submerged. With water speed 4, land speed 10
// and a rate of 0.25 it gives 1 + 7.5 = 8.5, cut to 8. A skill's override replaces the land part
// only.
int Chara::getBlendedRunSpeed() const {
  const double r = motion().getSubmergedRate();
  const int base = mods_.runSpeedOverride > 0 ? mods_.runSpeedOverride : getRunSpeed();
  return static_cast<int>(getWaterRunSpeed() * r + (1 - r) * base);
}

// The velocity points along the line's own direction, whichever way the character faces, and is
// zero off the ground or on a line without length.
Coordinates Chara::getFinalRunVelocity() const {
  std::shared_ptr<GroundLine> line = physics().groundLine.lock();
  if (!line) return {};
  const double len = line->direction.length();
  const Coordinates u = len == 0.0 ? Coordinates() : line->direction.normalized();
  const double a = std::fabs(line->getAngle());
  const double flowY = len == 0.0 ? 0.0 : line->direction.y / len * line->autoFlowSpeed;
  // Moving down or level relative to the line's own flow counts as downhill. An angle of 18 then
  // gives (18 + 180) / 180 = 1.1 times the speed, and 0.9 times when climbing.
  const double k = physics().vel.y - flowY <= 0 ? 1.0 : -1.0;
  return u.scaled((k * a + 180) / 180 * getBlendedRunSpeed() * movementConstant<"RUN_COF">() *
                  airCofConstant() / usableDivisor(getAirCof(), "空気抵抗"));
}

// The rate applies to losses as well as gains, and the cut to an integer comes after the sum: 3 at
// a rate of 1.5 on top of 10 gives 14.5, so 14.
void Chara::addTension(int n) {
  figures_.tension = truncToInt(n * movementConstant<"ADD_TEN_RATE">() + figures_.tension);
  // The inner max keeps the upper bound from falling below zero, since std::clamp is undefined
  // when its bounds are reversed.
  figures_.tension = std::clamp(figures_.tension, 0, std::max(0, getMaxTension()));
  // Cleared on every change, so tension gathered by a skill is paid at most once.
  mods_.pendingTension = 0;
}

void Chara::setTension(int n) {
  figures_.tension = std::clamp(n, 0, std::max(0, getMaxTension()));
  mods_.pendingTension = 0;
}

// A stunned character does not count as knocked back, although it may be in the same movement
// state.
bool Chara::isKnockedBack() const {
  const int kind = getVisitor() ? getVisitor()->getKind() : -1;
  return (kind == MoverVisitor::NDMG || kind == MoverVisitor::ARIAL_NDMG) && !timers_.stunned;
}

int Chara::getMoveSign() const {
  const bool along = physics().facingLeft ? physics().vel.x <= 0 : physics().vel.x > 0;
  return along ? 1 : -1;
}

// Besides granting invincibility, this restarts the hit count that isFlinchReady tests, so a new
// series of hits is needed before it is true again.
void Chara::startUkemi() {
  timers_.invincibilityTimer = truncToInt(movementConstant<"UKEMI_FRAME">());
  timers_.stunned = false;
  timers_.hitsSinceRecovery = 0;
}

// Returns true on the very call that brings the last timer to zero. The stun timer runs only while
// the stun flag is set.
bool Chara::countDownFlinch() {
  if (timers_.flinchTimer != 0) --timers_.flinchTimer;
  if (isStunned() && timers_.stunTimer != 0) --timers_.stunTimer;
  return timers_.flinchTimer == 0 && timers_.stunTimer == 0;
}

// With 60 frames the opacity goes from 255 on the first call to 4 on the 60th, and the 61st marks
// the character as down. Zero frames go straight to the second branch, so nothing is divided by
// zero.
void Chara::stepDeathFade(int frames) {
  // Compared as unsigned, as the counter is.
  if (static_cast<unsigned>(timers_.deathCounter) < static_cast<unsigned>(frames)) {
    const int before = timers_.deathCounter++;
    setOpacity(static_cast<int>((1.0 - static_cast<double>(before) / frames) * 255));
  } else {
    down = true;
  }
}

bool Chara::isFlinchReady() const {
  // Compared as unsigned, as the hit counter is.
  return static_cast<unsigned>(timers_.hitsSinceRecovery) >=
         static_cast<unsigned>(truncToInt(movementConstant<"HIRUMI_COUNT">()));
}

void Chara::stepFadeIn() {
  // Opacity runs 0, 8, 17 and so on up to 255 at count 30. After that it is left alone, so that a
  // later fade can set it without being overwritten.
  if (timers_.fadeInCounter <= 30) {
    setOpacity(static_cast<int>(timers_.fadeInCounter / 30.0 * 255));
    if (std::shared_ptr<Image> shown = images().current()) shown->alpha = tint_.alpha;
  }
  ++timers_.fadeInCounter;
}

// Puts back what a skill may have changed: modifiers, motion, images, a paused picture and the
// mover it holds. As the modifiers are replaced whole, settings must be made after this call to
// last.
void Chara::initParam() {
  mods_ = SkillModifiers();
  motion().clearModifiers();
  images().clearModifiers();
  if (std::shared_ptr<Image> shown = images().current()) shown->paused = false;
  releaseOwnedMover();
}

// Only gathered here: landSkillHit pays it out, so a skill that never hits earns nothing from it.
void Chara::addTensionOnHit(int n) { mods_.pendingTension = addSaturated(mods_.pendingTension, n); }

double Chara::getAirCof() const { return Mover::getAirCof() * mods_.frictionFactor; }

// ---------------------------------------------------------------------------
// Movement states

void Chara::changeVisitor(int kind) {
  // The state being left may be released by the change: hold it.
  std::shared_ptr<MoverVisitor> old = getVisitor();
  // Asking for the kind already active skips leave, yet enter still runs below and starts the
  // state again.
  if (old && old->getKind() != kind) old->leave(*this);
  std::shared_ptr<MoverVisitor> next = charaVisitorOfKind(kind);
  if (!next) {
    logLine("呼ばれないはずのChangeVisitorです。");
    next = charaVisitorOfKind(MoverVisitor::RUN);
  }
  // The new state is in place before the skill is ended, and enter comes last. Otherwise the reset
  // in initParam would undo whatever enter sets on the modifiers.
  setVisitor(next);
  // This range test relies on the knockback and death kinds standing next to each other in the
  // enum. A kind inserted between them would also end skills and remove grounds.
  if (kind >= MoverVisitor::NDMG && kind <= MoverVisitor::ARIAL_DEAD) {
    // Knocked back or dying: the skill, its sounds and the grounds it made
    // go at once.
    endSkill();
    sounds_.stopAllOwnedSounds();
    if (std::shared_ptr<MapMediator> hub = getHub()) hub->deleteAllGroundOfOwner(*this);
  }
  next->enter(*this);
}

void Chara::moveByState() {
  turned = false;
  // The state may be replaced during the step: hold the one stepping.
  std::shared_ptr<MoverVisitor> stepping = getVisitor();
  stepping->step(*this);
  // The state has stepped in either case; only its velocity is withheld from a stopped or fallen
  // character.
  if (!body().zettaiStopFlag && physics().pos.y > -1000) {
    motion().moveByVelocity();
  } else {
    // Far below the map a character freezes.
    motion().stopMoving();
  }
}

void Chara::stepMovement() {
  motion().takeLastMove();
  moveByState();
  // Fetched again because the step may have switched to another state, which is then the one to
  // finish the frame.
  std::shared_ptr<MoverVisitor> current = getVisitor();
  current->afterStep(*this);
}

// ---------------------------------------------------------------------------
// The character's frame

void Chara::updateStep() {
  ++timers_.framesAlive;
  motion().rememberGroundLine();
  ++timers_.blinkCounter;
  if (timers_.invincibilityTimer > 0) --timers_.invincibilityTimer;
  // A placeholder only counts.
  if (name == "null" || name.empty()) return;
  stepFadeIn();
  stepFadeOut();

  if (std::shared_ptr<Mover> holder = getCarrier().lock()) {
    // Carried: the carrier decides where the character is, and a skill
    // cannot go on.
    motion().setGroundLine(nullptr);
    motion().face(holder->physics().facingLeft);
    motion().placeAt(holder->physics().pos);
    // Being carried does not shield the character: waiting hits are still handled, before the
    // early return skips the rest of the frame.
    processHits();
    if (usingSkill) {
      // The local handle keeps the skill alive through finish and the reset, even if the code they
      // run drops the member.
      std::shared_ptr<Skill> skill = usingSkill;
      skill->finish();
      initParam();
      usingSkill.reset();
    }
    return;
  }

  updateAilments();
  motion().takeLastMove();
  // Input comes before skills, so a skill started by it gets its first update in the same frame.
  // Body attacks follow, so a script's change to the body switch counts at once, and they search
  // from the position held before this frame's move.
  stepInput();
  stepSkills();
  stepBodyAttacks();
  // The frame count grows only while no skill is in use, so the afterglow set by startSkill lasts
  // through the skill and about 300 frames beyond.
  if (timers_.framesSinceSkill > 300) combo_.skillAfterglow = 0.0;
  checkTouchEvents();

  // Handled before moveByState, so the state returned to already steps in this frame. The request
  // is used up even when the character is not knocked back.
  if (kbCancelRequest) {
    kbCancelRequest = false;
    const int kind = getVisitor()->getKind();
    if (kind == MoverVisitor::NDMG)
      changeVisitor(MoverVisitor::RUN);
    else if (kind == MoverVisitor::ARIAL_NDMG)
      changeVisitor(MoverVisitor::JUMP);
  }
  moveByState();
  stepMotion();

  ++timers_.framesSinceJump;
  // Adds nothing at full tension, but addTension also drops the pending amount, so none is saved
  // up beyond the maximum.
  if (figures_.tension == getMaxTension()) addTension(0);
  stepComboAndTension();

  const int kind = getVisitor()->getKind();
  // Excluding the two death states makes onDefeated run once rather than on each frame of the
  // fade. The heroine's defeat is not decided here.
  if (!isHeroine() && figures_.hp == 0 && kind != MoverVisitor::DEAD && kind != MoverVisitor::ARIAL_DEAD) {
    onDefeated();
    changeVisitor(physics().groundLine.expired() ? MoverVisitor::ARIAL_DEAD : MoverVisitor::DEAD);
  }
}

void Chara::stepMotion() {
  if (eventMotion) {
    if (!motionDrawInfo) {
      logLine("pMotionDrawInfoがありません");
      return;
    }
    // The counter is zero only on the first pass after startMotion, so the picture is started once
    // and then left to play.
    if (motionDrawInfo->counter == 0) startMotionImage(motionDrawInfo->name);
    ++motionDrawInfo->counter;
    // Called for its effect, as it stops a motion whose image has run out; the result is not
    // needed.
    isMotionFinished();
    return;
  }
  // The skill's last draw request holds while its script draws the owner.
  if (images().motionFixed() && usingSkill && !images().imageChange().name.empty()) {
    applySkillImage();
    return;
  }
  std::shared_ptr<MoverVisitor> current = getVisitor();
  current->afterStep(*this);
}

void Chara::stepComboAndTension() {
  if (combo_.chainRunning) {
    // A timer of zero means no limit, which holds while a skill runs. Once endSkill has set it, a
    // value of 2 breaks the combo on the second frame.
    if (combo_.chainTimer > 0 && --combo_.chainTimer == 0) breakCombo();
    return;
  }
  // During an event, tension and the cool-down stand still. The chain timer above does not, as it
  // is handled first.
  if (FieldGame::current().inEventState()) return;
  if (combo_.exCoolDown > 0) {
    const double coolFrames = movementConstant<"EX_COOL_FRAME">();
    if (coolFrames != 0.0) {
      // The target level is kept as a fraction and the integer tension follows it. With a maximum
      // of 100, 60 cool-down frames and a rate of 1, levels of 98.3 and 96.7 give tensions of 99
      // and 97; the last frame sets zero.
      combo_.exTensionLevel -= getMaxTension() / coolFrames;
    } else if (!exCoolReported) {
      // Without cool-down frames the level stays; said once.
      logLine("EX_COOL_FRAMEが0です。テンションの目標を下げません");
      exCoolReported = true;
    }
    addTension(static_cast<int>(combo_.exTensionLevel - figures_.tension));
    if (--combo_.exCoolDown == 0) setTension(0);
    return;
  }
  if (timers_.tensionKeepTimer > 0)
    --timers_.tensionKeepTimer;
  else
    addTension(-truncToInt(movementConstant<"TEN_DOWN_PER_FRAME">()));
}

// Count and damage are brought to zero by adding their negatives, so the change passes through the
// same functions as a gain. The chain timer is left as it is, since it is read only while a chain
// runs and startSkill clears it.
void Chara::breakCombo() {
  combo_.chainRunning = false;
  addComboCount(-combo_.comboCount);
  addComboDamage(-combo_.comboDamage);
  timers_.tensionKeepTimer = truncToInt(movementConstant<"TEN_KEEP_FRAME">());
  combo_.chainHistory.clear();
  for (auto& [button, skill] : skills) {
    if (skill) skill->resetComboUses();
  }
}

void Chara::clearCombo() {
  breakCombo();
  combo_.exCoolDown = 0;
  combo_.chainTimer = 0;
}

// The flag set here lets endSkill open the chain window and canCancelInto allow a cancel. A second
// hit pays nothing unless more tension was gathered in between.
void Chara::landSkillHit() {
  combo_.skillHit = true;
  if (mods_.pendingTension != 0) addTension(mods_.pendingTension);
}

void Chara::startMotionImage(const std::string& motion) {
  hide();
  images().changeMotion(motion, "stand.png", "stand.png");
  // The motion asked for may be the one shown already, which changeMotion
  // leaves alone: shown again (from its start), not left hidden.
  show();
}

void Chara::startMotion(const std::string& motion, bool loop) {
  // An unknown motion is ignored, and an event motion already playing goes on.
  if (!images().table().count(motion)) return;
  motionDrawInfo = std::make_shared<MotionDrawInfo>(MotionDrawInfo{motion, 0, loop});
  eventMotion = true;
}

void Chara::endMotion() {
  eventMotion = false;
  motionDrawInfo.reset();
}

// With no event motion the answer is true, so a waiting caller is not held up. A looping motion
// never counts as finished and has to be ended from elsewhere.
bool Chara::isMotionFinished() {
  if (!eventMotion) return true;
  std::shared_ptr<Image> shown = images().current();
  if (!motionDrawInfo || motionDrawInfo->loop || !shown) return false;
  if (shown->isFinished()) stopMotion();
  return shown->paused;
}

// ---------------------------------------------------------------------------
// Drawable

int Chara::getLayer() const {
  // A negative override means none is set, and outside events the override is ignored.
  return FieldGame::current().inEventState() && event_.layerOverride() >= 0 ? event_.layerOverride()
                                                                            : Mover::getLayer();
}

void Chara::setLayer(int n) {
  hide();
  event_.layerOverride_ = n;
  show();
}

void Chara::update() {
  if (isPlacedByItself()) {
    images().updateEffects(physics().pos);
    if (std::shared_ptr<Image> shown = images().current()) {
      shown->x = physics().pos.x;
      shown->y = physics().pos.y;
      shown->rot = 0.0;
      // The offsets are added to a position set afresh just above, so they do not build up from
      // frame to frame.
      if (images().motionFixed()) {
        shown->x += images().imageChange().offsetX;
        shown->y += images().imageChange().offsetY;
        shown->rot = images().imageChange().angle;
      }
      shown->update();
      // The tint of the previous update: this one's is computed below.
      shown->setTint(tint_.red, tint_.green, tint_.blue);
      shown->alpha = tint_.alpha;
    }
    updateCarriedBody();
  }
  // Hidden first because updateTint turns the stars on again only for a stunned character in a
  // knockback state; the order matters.
  if (const std::shared_ptr<Image>& stars = images().stars()) stars->visible = false;
  updateTint();
  updateStars();
}

void Chara::updateTint() {
  tint_.red = tint_.green = tint_.blue = 255;
  if (!SaveDataManager::getConfigData().isCunyaRed) return;
  if (timers_.invincibilityTimer > 0) {
    // Red and green switch every five counts: 100 for counts 0 to 4, 200 for 5 to 9. Blue stays at
    // 255, giving a bluish blink.
    tint_.red = tint_.green = (timers_.blinkCounter / 5) % 2 != 0 ? 200 : 100;
    return;
  }
  const int kind = getVisitor() ? getVisitor()->getKind() : -1;
  if (kind != MoverVisitor::NDMG && kind != MoverVisitor::ARIAL_NDMG) return;
  const int frames = getStunFrames();
  if (frames == 0) {
    // Without stun frames there is no fade to show; said once.
    if (!stunFramesReported) logLine("ENEMY_SDMG_FRAMEが0です。ダメージ色を計算しません");
    stunFramesReported = true;
  } else {
    // The longer timer sets the redness. With 60 stun frames, 60 left gives 50 for green and blue,
    // 30 left gives 152, and 0 left gives the full 255.
    const double t = std::max(timers_.flinchTimer, timers_.stunTimer);
    tint_.green = tint_.blue = static_cast<int>((1 - t / frames) * 205 + 50);
  }
  const std::shared_ptr<Image>& stars = images().stars();
  if (timers_.stunned && stars) stars->visible = true;
}

bool Chara::isJumping() const { return getVisitor() && getVisitor()->getKind() == MoverVisitor::JUMP; }

// ---------------------------------------------------------------------------
// Skills by button

// Registered here, so that every creator's skills are found by their
// scripts' functions.
void Chara::addSkill(int button, const std::shared_ptr<Skill>& skill) {
  Skill::registerSkill(skill);
  skills[button] = skill;
}

void Chara::createSkills(const std::shared_ptr<Chara>& self, const CharaData& record) {
  skills.clear();
  SolidDataFacade& facade = *SolidDataFacade::getInstance();
  for (const auto& [button, names] : record.skills) {
    // A missing record is reported by the lookup; the button stays empty.
    const SkillData* data = facade.getSkillData(names.second);
    if (!data) continue;
    addSkill(button, std::make_shared<Skill>(*data, button, 1, self));
  }
}

namespace {
// Uses find because indexing would add an empty entry for each button asked about.
std::shared_ptr<Skill> skillOn(const std::map<int, std::shared_ptr<Skill>>& skills, int button) {
  auto it = skills.find(button);
  return it == skills.end() ? nullptr : it->second;
}
}  // namespace

bool Chara::tryStartSkill(int button) {
  if (!canUseSkills()) return false;
  std::shared_ptr<Skill> skill = skillOn(skills, button);
  if (!skill || !skill->canStart() || combo_.exCoolDown > 0) return false;
  startSkill(button);
  return true;
}

// Checks only that the button has a skill. Whether it may start is tested beforehand by
// tryStartSkill and cancelIntoSkill.
void Chara::startSkill(int button) {
  std::shared_ptr<Skill> skill = skillOn(skills, button);
  if (!skill) return;
  // The same button twice in a row ends the combo.
  if (!combo_.chainHistory.empty()) {
    std::shared_ptr<Skill> last = combo_.chainHistory.back().lock();
    if (last && last->getButton() == button) breakCombo();
  }
  // Recorded and counted after the possible break above, which would otherwise wipe the new entry
  // and its use count.
  combo_.chainHistory.push_back(skill);
  if (skill->getKind() == Skill::EX) combo_.exUsed = true;
  skill->countStart();
  usingSkill = skill;
  timers_.framesSinceSkill = 0;
  combo_.skillAfterglow = 1.0;
  combo_.skillHit = false;
  combo_.chainTimer = 0;
  const std::string skillName = skill->getName();
  // These two skills stand outside combos: the break also clears the history entry just added, and
  // no chain starts.
  if (skillName == "おんぶ" || skillName == "飛行")
    breakCombo();
  else
    combo_.chainRunning = true;
}

bool Chara::cancelIntoSkill(int button) {
  std::shared_ptr<Skill> skill = skillOn(skills, button);
  if (!skill || !skill->canStart() || combo_.exUsed) return false;
  // Aborted rather than ended, so the combo is neither broken nor put on its timer and the next
  // skill continues the chain.
  abortSkill();
  startSkill(button);
  return true;
}

bool Chara::canCancelInto(int button) const {
  if (!usingSkill) return false;
  auto named = [&](const char* wanted) {
    std::shared_ptr<Skill> s = skillOn(skills, button);
    return s && s->getName() == wanted;
  };
  switch (usingSkill->getButton()) {
    case SKILL_JUMP_CANCEL: {
      // No cancel straight back into the button just jump-cancelled from.
      if (combo_.chainHistory.size() >= 2) {
        std::shared_ptr<Skill> last = combo_.chainHistory.back().lock();
        std::shared_ptr<Skill> before = std::prev(combo_.chainHistory.end(), 2)->lock();
        if (last && last->getButton() == SKILL_JUMP_CANCEL && before && before->getButton() == button)
          return false;
      }
      return mods_.cancelAllowed;
    }
    case SKILL_FLIGHT:
      return named("トトジャンプ");
    case SKILL_PIGGYBACK:
      return named("おんぶダッシュ");
    default:
      // Only after the skill has hit, and while its script allows it.
      return mods_.cancelAllowed && combo_.skillHit;
  }
}

void Chara::endSkill() {
  if (!usingSkill) return;
  // Held: initParam below may run code that drops the last other handle.
  std::shared_ptr<Skill> skill = usingSkill;
  // Three outcomes: an EX skill breaks the combo and starts the cool-down from full tension, a
  // skill that hit leaves CHAIN_FRAME frames to start the next, and one that missed breaks the
  // combo.
  if (combo_.exUsed) {
    breakCombo();
    combo_.exUsed = false;
    combo_.exCoolDown = truncToInt(movementConstant<"EX_COOL_FRAME">());
    combo_.exTensionLevel = getMaxTension();
  } else if (combo_.skillHit) {
    combo_.chainTimer = truncToInt(movementConstant<"CHAIN_FRAME">());
  } else {
    breakCombo();
  }
  skill->finish();
  initParam();
  combo_.bufferedButton = 0;
  usingSkill.reset();
  timers_.framesSinceSkill = 0;
}

// Leaves usingSkill pointing at the finished skill, so the caller has to replace it at once, as
// cancelIntoSkill does through startSkill.
void Chara::abortSkill() {
  if (!usingSkill) return;
  std::shared_ptr<Skill> skill = usingSkill;
  skill->finish();
  initParam();
  combo_.bufferedButton = 0;
}

// Moves the skill in use to the background: stepSkills keeps updating it while the character is
// free to start another.
void Chara::bufferSkill(const std::shared_ptr<Skill>& skill) {
  if (!skill || skill != usingSkill) return;
  usingSkill.reset();
  bufferedSkills.push_back(skill);
}

// Only the fields the script has set are copied; the rest keep their current values.
void Chara::applySkillParams() {
  if (!usingSkill) return;
  const Skill::OwnerParams& p = usingSkill->ownerParams();
  if (p.gravityDependence) motion().dependOnGravity(*p.gravityDependence);
  if (p.canRun) mods_.canRun = *p.canRun;
  if (p.frictionEnabled) motion().enableFriction(*p.frictionEnabled);
  if (p.canJump) mods_.canJump = *p.canJump;
  if (p.motionFixed) images().fixMotion(*p.motionFixed);
  if (p.imageChange) images().keepImageChange(*p.imageChange);
  if (p.cancelAllowed) mods_.cancelAllowed = *p.cancelAllowed;
  if (p.nextInputAllowed) mods_.nextInputAllowed = *p.nextInputAllowed;
  if (p.invincible) mods_.invincible = *p.invincible;
  if (p.bodyEnabled) mods_.bodyEnabled = *p.bodyEnabled;
  if (p.frictionFactor) mods_.frictionFactor = *p.frictionFactor;
  if (p.knockbackEnabled) mods_.knockbackEnabled = *p.knockbackEnabled;
}

void Chara::applySkillImage() {
  if (usingSkill && !images().imageChange().name.empty()) images().changeImage(images().imageChange());
}

std::string Chara::getUsingSkillName() const { return usingSkill ? usingSkill->getName() : "null"; }

void Chara::stepSkills() {
  if (usingSkill) {
    // The step may end or replace the skill: hold the one stepping.
    std::shared_ptr<Skill> skill = usingSkill;
    // The update may cancel into another skill or move this one to the background. The comparison
    // keeps endSkill from ending a skill other than the one that finished.
    if (skill->update() && skill == usingSkill) endSkill();
    applySkillParams();
  } else {
    // A buffered button counts only on the first pass after a skill has ended, and is dropped
    // whether or not its skill could start.
    if (timers_.framesSinceSkill == 0 && combo_.bufferedButton != 0) {
      tryStartSkill(combo_.bufferedButton);
      combo_.bufferedButton = 0;
    }
    ++timers_.framesSinceSkill;
  }
  for (auto it = bufferedSkills.begin(); it != bufferedSkills.end();) {
    std::shared_ptr<Skill> skill = it->lock();
    if (!skill) {
      ++it;
      continue;
    }
    if (skill->update()) {
      it = bufferedSkills.erase(it);
    } else {
      applySkillParams();
      ++it;
    }
  }
}

// ---------------------------------------------------------------------------
// Companions and summons

int Chara::ownFriend(const std::string& friendName) {
  std::shared_ptr<MapMediator> hub = getHub();
  std::shared_ptr<Chara> companion = hub ? hub->getFriend(friendName).lock() : nullptr;
  std::shared_ptr<Mover> self = weak_from_this().lock();
  if (!companion || !self) return 0;
  setCarriedMover(companion);
  companion->attachToCarrier(self, true);
  return 1;
}

int Chara::summonEnemy(const std::string& enemyName, int x, int y, bool mirror, bool drop, bool keepInMap,
                       bool absolute, int maxDrop) {
  // Mirroring affects only the sideways distance of a relative position: 50 for a character at 300
  // facing left means 250. Absolute coordinates are taken as given.
  const double g = mirror && physics().facingLeft ? -1.0 : 1.0;
  const Coordinates at =
      absolute ? Coordinates(x, y) : Coordinates(physics().pos.x + x * g, physics().pos.y + y);
  std::shared_ptr<Enemy> enemy = createEnemyAt(enemyName, at.x, at.y, drop, keepInMap, maxDrop, *this);
  return enemy ? summons_.registerSummoned(enemy) : -1;
}

int Chara::summonEnemyOnGround(const std::string& enemyName, int x, bool keepInMap) {
  // Uses the last line stood on rather than the current one, so summoning also works in mid-air.
  std::shared_ptr<GroundLine> line = physics().lastGroundLine.lock();
  if (!line) return -1;
  std::shared_ptr<Enemy> enemy = createEnemyOnGround(enemyName, x, keepInMap, *this, *line);
  return enemy ? summons_.registerSummoned(enemy) : -1;
}

// ---------------------------------------------------------------------------
// Water ailments

void Chara::updateAilments() {
  std::shared_ptr<Water> in = physics().water.lock();
  if (!in) {
    timers_.ailmentExposure = std::max(0.0, timers_.ailmentExposure - movementConstant<"POISON_HEAL_RATE">());
    return;
  }
  if (body().poisonResistance) return;
  const char* rate = nullptr;
  switch (in->waterType) {
    case 0:
      // Type 0 water clears the exposure at once, whereas leaving the water lets it sink
      // gradually.
      timers_.ailmentExposure = 0.0;
      return;
    case 1:
      rate = "POISON_RATE";
      break;
    case 2:
      rate = "GAS_RATE";
      break;
    case 3:
      rate = "HAIEKI_RATE";
      break;
    default:
      return;
  }
  const int d = static_cast<int>(getMaxHP() * movementConstant(rate));
  timers_.ailmentExposure += 1.0;
  const double frames = movementConstant<"POISON_FRAME">();
  if (timers_.ailmentExposure >= frames) {
    // Subtracting keeps the fraction left over from partial recovery: with 60 frames, an exposure
    // of 60.5 deals one dose and goes on from 0.5.
    timers_.ailmentExposure -= frames;
    changeHP(-d, true, false);
  }
}

// ---------------------------------------------------------------------------
// Attacks

void Chara::resetBodyAttacks(const std::shared_ptr<Chara>& self) {
  if (!self || figures_.hp < 1) return;
  // One quarter width for every character, from the first one built, like
  // the two push constants.
  static const int q = self->body().bodyWidth / 4;
  Attack::Params p;
  p.upper = p.lower = self->body().bodyHeight / 2;
  p.rear = p.front = q;
  p.activeFrames = 1;
  // With no interval, Attack::step empties its hit list every frame, so bodies that stay in
  // contact are pushed continuously. Power stays 0, so these pushes do no damage.
  p.interval = 0;
  p.targetSide = Attack::BOTH;
  p.addVelocity = true;
  p.bodyPush = true;
  // Each box reaches q to either side of its own centre. With q = 10 the front box covers 0 to 20
  // ahead and the back one 0 to 20 behind, so they meet at the middle of the body.
  p.baseOffset = Coordinates(q, self->body().bodyShiftY);
  p.kbPower = truncToInt(movementConstant<"BODY_ATTACK_MOV_FRONT">());
  p.kbVector = Coordinates(1, 0);
  frontBodyAttack = std::make_shared<Attack>(self, self, p);
  p.baseOffset = Coordinates(-q, self->body().bodyShiftY);
  p.kbPower = truncToInt(movementConstant<"BODY_ATTACK_MOV_BACK">());
  p.kbVector = Coordinates(-1, 0);
  backBodyAttack = std::make_shared<Attack>(self, self, p);
}

void Chara::stepBodyAttacks() {
  if (!mods_.bodyEnabled || figures_.hp <= 0 || body().zettaiStopFlag || !frontBodyAttack || !backBodyAttack) return;
  // Held: a hit may rebuild them.
  std::shared_ptr<Attack> front = frontBodyAttack, back = backBodyAttack;
  front->step();
  back->step();
}

// ---------------------------------------------------------------------------
// Receiving attacks

void Chara::processHits() {
  // Outside the field the hits are left in the queue.
  if (!FieldGame::current().inField()) return;
  while (hits().any()) {
    const HittedAttackInfo hit = hits().take();
    receiveAttack(hit);
  }
}

void Chara::receiveAttack(const HittedAttackInfo& hit) {
  hits().note();
  const int d = takeDamage(hit);
  showHitEffect(hit);

  // A grab still does its damage and shows its effect, but causes neither push nor flinch, as the
  // attacker now carries the character.
  if (hit.grab) {
    if (std::shared_ptr<Chara> by = hit.owner.lock()) attachToCarrier(by, false);
    return;
  }

  const double s = hit.facingLeft ? -1.0 : 1.0;
  const double p = hit.kbPower;
  // Without a usable mass the push is not divided (said once per body).
  const double m = usableMass() ? body().mass : 1.0;
  Coordinates v;
  {
    // Kind 0 pushes along a fixed vector mirrored by the facing: (3, 4) with power 10 and mass 2,
    // facing left, gives (-3, 4). Kind 1 pushes away from the attack, and kind 2 pulls toward it,
    // harder the farther away it is.
    switch (hit.kbKind) {
      case 0: {
        const Coordinates u = hit.kbVector.length() == 0.0 ? Coordinates() : hit.kbVector.normalized();
        v = Coordinates(s * u.x * p / m, u.y * p / m);
        break;
      }
      case 1: {
        const Coordinates away = physics().pos.minus(hit.attackPos);
        const Coordinates u = away.length() == 0.0 ? Coordinates() : away.normalized();
        v = u.scaled(p / m);
        break;
      }
      case 2:
        v = hit.attackPos.minus(physics().pos).scaled(p / 50 / m);
        break;
      default:
        break;
    }
  }
  // Kind 3 takes over the attack's velocity unchanged, regardless of mass and power.
  if (hit.kbKind == 3) v = hit.attackVel;
  motion().moveWith(hit.addVelocity ? physics().vel.plus(v) : v);

  if (d > 0 && mods_.knockbackEnabled) {
    // Stun and flinch have separate damage thresholds. A hit during a stun does not restart the
    // stun timer.
    if (d >= body().stunDamage && !timers_.stunned) {
      timers_.stunned = true;
      timers_.stunTimer = getStunFrames();
    }
    if (d >= body().kbDamage) {
      // Only the first hit of a series switches the state; later ones just renew the timer. The
      // length is worked out before the count grows, so the first flinch is full length.
      if (timers_.flinchHits == 0)
        changeVisitor(physics().groundLine.expired() ? MoverVisitor::ARIAL_NDMG : MoverVisitor::NDMG);
      timers_.flinchTimer = getFlinchFrames();
      ++timers_.hitsSinceRecovery;
      ++timers_.flinchHits;
    }
  }

  // Stays on its line unless the push carries the feet off it.
  if (std::shared_ptr<GroundLine> line = physics().groundLine.lock()) {
    motion().setGroundLine(nullptr);
    // Fetched after the possible change above, so a character just knocked back lets its new state
    // decide whether it stays on the line.
    std::shared_ptr<MoverVisitor> state = getVisitor();
    state->tryLandOnLine(*this, line);
  }
}

void Chara::showHitEffect(const HittedAttackInfo& hit) {
  if (hit.effectName.empty() || hit.effectName == "null") return;
  ImageData* record = SolidDataFacade::getInstance()->getImageData(false, "image/Ef/", hit.effectName);
  if (!record) return;
  auto effect = std::make_shared<Image>(*record, false, false, weak_from_this().lock(), 1.0);
  images().addEffect(effect);
  effect->rot = hit.effectAngle;
  effect->facingLeft = hit.facingLeft;
  effect->x = physics().pos.x;
  effect->y = physics().pos.y;
  effect->show();
}

// Each further hit of a series flinches for less: the previous length times (1 - r), minus q, but
// not below l times the base. With k = 40, r = 0.5, q = 2 and l = 0.25 the lengths are 40, 18,
// then 10, where the formula alone would give 7.
int Chara::getFlinchFrames() const {
  // In double throughout: the counts are unsigned in the formula, and
  // unsigned arithmetic would wrap.
  const double k = static_cast<unsigned>(getKnockbackFrames());
  const double n = static_cast<unsigned>(timers_.flinchHits);
  const double r = movementConstant<"HIRUMI_REDUCE_RATE">();
  const double q = movementConstant<"HIRUMI_REDUCE_CONST">();
  const double l = movementConstant<"HIRUMI_LOWER_RATE">();
  double t;
  // The general form divides by r, so a zero rate needs its own: a plain loss of q per hit.
  if (r == 0.0) {
    t = k - n * q;
  } else {
    const double p = std::pow(1 - r, n);
    t = p * k - (1 - p) * q / r;
  }
  return static_cast<int>(std::max(l * k, t));
}

// Goes straight to a death state without touching HP. Because the state is then already a death
// one, updateStep does not call onDefeated for it.
void Chara::selfCrash() {
  changeVisitor(physics().groundLine.expired() ? MoverVisitor::ARIAL_DEAD : MoverVisitor::DEAD);
}
