// A character: a body with statistics, hit points, tension and the combo
// chain, stepped each frame by the map through its movement states. The
// heroine, enemies, companions and map characters supply input and events.
#pragma once

#include <algorithm>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/world/actors/CharaSounds.h"
#include "game/world/actors/CharaSummons.h"
#include "game/world/actors/Mover.h"
#include "data/records/CharaRecords.h"
#include "services/input/Controller.h"
#include "game/world/skills/Skill.h"

class Attack;
class Enemy;
struct SkillData;

// A character's figures: its record's statistics, the hit points and
// tension they bound, and its level.
struct CharaFigures {
  int hp = 1;
  int maxHP = 0;
  int tension = 0;
  int maxTension = 0;
  int level = 1;
  int power = 0;
  int ATK = 0;
  int DEF = 0;
  // What defeating the character is worth.
  int EXP = 0;
  int runSpeed = 0;
  int jumpPower = 0;
  int waterRunSpeed = 0;
  bool canAirJump = false;
  // The HP bar's height over the body.
  int HPGaugePos = 0;
};

// What the executing skill changes of its owner; initParam puts these
// defaults back when the skill ends.
struct SkillModifiers {
  bool canRun = true;
  bool canJump = true;
  bool cancelAllowed = false;
  bool nextInputAllowed = false;
  bool invincible = false;
  bool knockbackEnabled = true;
  bool bodyEnabled = true;
  double frictionFactor = 1.0;
  // A skill's run speed, defence and mass in place of the character's;
  // -1 for none.
  int runSpeedOverride = -1;
  int defOverride = -1;
  int massOverride = -1;
  // Tension paid when one of the skill's attacks next hits.
  int pendingTension = 0;
};

// The character's counters and timers, in frames, with the knock-back's
// stun and hit counts.
struct CharaTimers {
  int framesAlive = 0;
  int blinkCounter = 0;
  int fadeInCounter = 0;
  int invincibilityTimer = 0;
  bool stunned = false;
  int stunTimer = 0;
  int flinchTimer = 0;
  // Hits of the running flinch, and since the last recovery.
  int flinchHits = 0;
  int hitsSinceRecovery = 0;
  int tensionKeepTimer = 0;
  // Steps of the death fade so far.
  int deathCounter = 0;
  int framesSinceJump = 0;
  int framesInAir = 0;
  double landingSpeed = 0.0;
  int framesSinceSkill = 0;
  // Frames in bad water towards its next damage.
  double ailmentExposure = 0.0;
};

// The combo chain, the EX skill's cool-down and what the last skill left.
struct ComboState {
  int comboCount = 0;
  int comboDamage = 0;
  bool chainRunning = false;
  int chainTimer = 0;
  // Skills used in the open chain.
  std::vector<std::weak_ptr<Skill>> chainHistory;
  // The running skill hit (a cancel may follow).
  bool skillHit = false;
  bool exUsed = false;
  int exCoolDown = 0;
  // Tension aimed at during the EX cool-down.
  double exTensionLevel = 0.0;
  // 1 when a skill starts, 0 once no skill ran for a while.
  double skillAfterglow = 0.0;
  // A button pressed while a skill runs, for the cancel into its skill.
  int bufferedButton = 0;
};

// What event scripts change of a character: how fast it walks and how
// high it jumps in events, its layer there, and whether its picture is
// hidden there.
class CharaEventSide {
 public:
  int runSpeed() const { return runSpeed_; }
  int jumpPower() const { return jumpPower_; }
  // The layer it is drawn on in the event states; -1 for its own.
  int layerOverride() const { return layerOverride_; }
  bool imageHidden() const { return imageHidden_; }
  // Scripts: how it walks and jumps in events, and its picture hidden there
  // (or shown again).
  void walkAt(int speed) { runSpeed_ = speed; }
  void jumpWith(int power) { jumpPower_ = power; }
  void hideImage(bool hidden) { imageHidden_ = hidden; }
  // Back to speeds of its own, its picture shown.
  void resetMoves(int runSpeed, int jumpPower) {
    runSpeed_ = runSpeed;
    jumpPower_ = jumpPower;
    imageHidden_ = false;
  }

 private:
  // The character moves its picture to the layer (Chara::setLayer).
  friend class Chara;
  int runSpeed_ = 0;
  int jumpPower_ = 0;
  int layerOverride_ = -1;
  bool imageHidden_ = false;
};

// The colour and opacity the character's picture is drawn with.
struct CharaTint {
  int red = 255;
  int green = 255;
  int blue = 255;
  int alpha = 255;
};

class Chara : public Mover {
 public:
  // An event's motion: its name, the steps it has shown, whether it loops.
  struct MotionDrawInfo {
    std::string name;
    int counter = 0;
    bool loop = false;
  };

  Chara();
  // Statistics from the record; starts falling (the jump state).
  explicit Chara(const CharaData& record);

  // Mirrored once more while a skill's image change asks for it.
  bool isDrawnLeft() const override { return physics().facingLeft != images().imageChange().reverse; }

  // The character movement states by kind, with their leave and enter; the
  // damage and death kinds also end the skill, the owned sounds and the
  // grounds the character made.
  void changeVisitor(int kind) override;
  // The body's air coefficient times the friction factor skills set.
  double getAirCof() const override;
  bool isStunned() const override { return timers_.stunned; }
  // The drawable: the motion image at the body with this character's tint
  // and alpha, and the stun stars.
  void update() override;
  // The layer override holds in the event states.
  int getLayer() const override;
  void setLayer(int n);
  // What event scripts change of the character.
  CharaEventSide& inEvents() { return event_; }
  const CharaEventSide& inEvents() const { return event_; }
  // The event speeds back to the character's own, its picture shown.
  void resetEventMoves() { event_.resetMoves(figures_.runSpeed, figures_.jumpPower); }
  // The tint and opacity of the next image update.
  const CharaTint& getTint() const { return tint_; }
  // Opacity from 0 (transparent) to 255, held to that range.
  void setOpacity(int alpha) { tint_.alpha = std::clamp(alpha, 0, 255); }

  // The figures as they stand; the heroine and enemies add their own rules
  // to some through the statistics below.
  const CharaFigures& figures() const { return figures_; }
  int getHP() const { return figures_.hp; }
  int getTension() const { return figures_.tension; }
  int getLevel() const { return figures_.level; }

  // Statistics (enemies and the heroine adjust some).
  virtual int getRunSpeed() const { return figures_.runSpeed; }
  virtual int getJumpPower() const { return figures_.jumpPower; }
  virtual int getDEF() const { return mods_.defOverride > 0 ? mods_.defOverride : figures_.DEF; }
  virtual int getMass() const { return mods_.massOverride > 0 ? mods_.massOverride : static_cast<int>(body().mass); }
  virtual int getMaxHP() const { return figures_.maxHP; }
  virtual int getMaxTension() const { return figures_.maxTension; }
  virtual int getPower() const { return figures_.power; }
  virtual int getWaterRunSpeed() const { return figures_.waterRunSpeed; }
  virtual int getATK(bool /*byStar*/) const { return figures_.ATK; }
  virtual int getStunFrames() const;
  virtual int getKnockbackFrames() const;
  double getJumpVelocity() const;
  // The run speed blended by how deep the character is in water.
  int getBlendedRunSpeed() const;
  // The target velocity along the ground line, faster down a slope.
  Coordinates getFinalRunVelocity() const;
  virtual void addTension(int n);
  virtual void setTension(int n);
  // The movement part of the character's step: the last move becomes the
  // velocity, the movement state steps (control, forces, collision), the
  // body moves (unless frozen), and the state current by then picks the
  // motion image.
  void stepMovement();
  // The pieces of stepMovement (with Mover::takeLastMove), for the full
  // step that runs input and skills in between.
  void moveByState();
  // Back to the state without skill modifiers.
  void initParam();
  const SkillModifiers& modifiers() const { return mods_; }
  // A skill's run speed, defence or mass in place of the character's; 0 or
  // less gives the character's own back.
  void overrideRunSpeed(int n) { mods_.runSpeedOverride = n > 0 ? n : -1; }
  void overrideDEF(int n) { mods_.defOverride = n > 0 ? n : -1; }
  void overrideMass(int n) { mods_.massOverride = n > 0 ? n : -1; }
  // Tension paid when one of the running skill's attacks next hits.
  void addTensionOnHit(int n);
  // Built from the heroine's record (kHeroineRecord): the rules that single
  // her out ask this.
  bool isHeroine() const { return name == kHeroineRecord; }
  // Knocked back on the ground or in the air, and not timers_.stunned.
  bool isKnockedBack() const;
  // +1 when the horizontal velocity points the way the character faces.
  int getMoveSign() const;
  // Getting up from a knock-back: a while of invincibility.
  void startUkemi();
  const CharaTimers& timers() const { return timers_; }
  // Counts the flinch and (while timers_.stunned) the stun timer down; true when
  // both have run out.
  bool countDownFlinch();
  // The flinch is over (or a skill broke out of it): the next hit starts
  // a new one.
  void endFlinch() { timers_.flinchHits = 0; }
  // A jump pushed off: the jump interval counts from here.
  void noteJump() { timers_.framesSinceJump = 0; }
  // One step of the death fade over `frames` steps; down once it is over.
  void stepDeathFade(int frames);
  // Enough hits since the last recovery to flinch.
  virtual bool isFlinchReady() const;

  // Hit points, damage and the weapons: the heroine and enemies keep hit
  // points by their own rules; a plain character changes none.
  // The default keeps them within [0, getMaxHP()].
  virtual void changeHP(int delta, bool /*showNumber*/, bool /*critical*/) {
    figures_.hp = std::clamp(figures_.hp + delta, 0, std::max(0, getMaxHP()));
  }
  virtual void addHP(int n) { changeHP(n, true, false); }
  virtual int getSwordSpeed() const { return 5; }
  virtual int getSwordLength() const { return 2; }
  virtual int getStarSpeed() const { return 7; }
  virtual int getSwordATK() const { return 20; }
  virtual int getStarATK() const { return 20; }
  // The chance (0 to 1) that a hit of this character is critical.
  virtual double getCriticalRate() const { return 0.0; }
  virtual WeaponScripts getWeaponScripts() const { return {}; }
  virtual void addExp(int /*n*/) {}
  virtual void onEnemyDefeated(Chara& /*enemy*/) {}
  // Companions and map characters follow simple control.
  virtual bool isSimpleControl() const { return false; }

  // Open to a new hit: not mods_.invincible by a skill or after getting up, and
  // with hit points left.
  bool canTakeHits() const {
    return !mods_.invincible && timers_.invincibilityTimer == 0 && figures_.hp != 0;
  }
  // Receiving attacks: the queued hits, in order, only in the field.
  void processHits();
  void receiveAttack(const HittedAttackInfo& hit) override;
  // The flinch length of the next hit, shorter with each hit of a flinch.
  int getFlinchFrames() const;
  // Dies where it is: on the ground or in the air.
  void selfCrash();

  // Body attacks: the front and back pushes, rebuilt from `self`.
  void resetBodyAttacks(const std::shared_ptr<Chara>& self);
  std::shared_ptr<Attack> getFrontBodyAttack() const { return frontBodyAttack; }
  std::shared_ptr<Attack> getBackBodyAttack() const { return backBodyAttack; }

  // Skills by button.
  void addSkill(int button, const std::shared_ptr<Skill>& skill);
  // The skills of the record's skill map, each bound to `self`.
  void createSkills(const std::shared_ptr<Chara>& self, const CharaData& record);
  bool tryStartSkill(int button);
  void startSkill(int button);
  bool cancelIntoSkill(int button);
  virtual bool canCancelInto(int button) const;
  void endSkill();
  void abortSkill();
  // The executing skill runs on in the background.
  void bufferSkill(const std::shared_ptr<Skill>& skill);
  // The executing skill's modifiers that hold a value become the owner's.
  void applySkillParams();
  virtual void beforeSkillStart() {}
  virtual bool canUseSkills() const { return true; }
  // The executing skill's image change, while the motion is fixed.
  virtual void applySkillImage();
  std::string getUsingSkillName() const;

  // Sounds started for the character under an id (skills play them).
  CharaSounds& sounds() { return sounds_; }
  const CharaSounds& sounds() const { return sounds_; }

  // Takes the map's companion of that name along, carrying it: 1, or 0
  // without such a companion.
  int ownFriend(const std::string& friendName);
  // Summons: enemies this character made, by id.
  CharaSummons& summons() { return summons_; }
  // An enemy made at (x, y) from this character (x turned with its facing
  // when mirrored) or at (x, y) itself when absolute; its summon id, or -1
  // when the factory refuses it.
  int summonEnemy(const std::string& enemyName, int x, int y, bool mirror, bool drop, bool keepInMap,
                  bool absolute, int maxDrop);
  // An enemy on the last line this character stood on, at x; -1 without
  // such a line or when refused.
  int summonEnemyOnGround(const std::string& enemyName, int x, bool keepInMap);

  // The water's ailments: poison, gas and haieki wear the hit points down.
  void updateAilments();

  // Who steers the character this step: the heroine's keyboard, an AI, the
  // keys event scripts hold down. A character without one presses nothing.
  virtual const Controller& controller() const { return Controller::none(); }
  // Keys as the character sees them, all read through its controller.
  int getKeyHeldFrames(int key) const { return controller().getHeldFrames(key); }
  int getKeyPrevHeldFrames(int key) const { return controller().getPrevHeldFrames(key); }
  bool isKeyJustPressed(int key) const { return controller().isJustPressed(key); }
  bool isKeyJustReleased(int key) const { return controller().isJustReleased(key); }
  bool isPointerJustPressed() const { return controller().isPointerJustPressed(); }
  // The event and portal keys' actions; the heroine and companions act.
  virtual void checkEvent() {}
  virtual void usePortal() {}

  // The body carrying this character.
  std::weak_ptr<Mover> getCapturer() const { return getCarrier(); }
  // Lets go of the body this character carries: it is free and its motion
  // is its own again.
  void releaseOwnedMover() {
    if (std::shared_ptr<Mover> carried = getOwingMover().lock()) carried->detachFromOwner();
    setCarriedMover(nullptr);
  }
  std::shared_ptr<Skill> getUsingSkill() const { return usingSkill; }
  int getAttackSide() const { return attackSide; }
  bool isDown() const { return down; }
  // The movement state is the jump state.
  bool isJumping() const;
  // Ends the combo chain: counts back to 0 through the overrides, tension
  // held again for a while, the chain's history forgotten.
  void breakCombo();
  virtual void addComboCount(int n) { combo_.comboCount += n; }
  // Ends the chain and the EX cool-down at once.
  void clearCombo();
  const ComboState& combo() const { return combo_; }
  // One of the running skill's attacks hit: a cancel may follow, and the
  // tension it promised is paid.
  void landSkillHit();
  // The running skill counts as having hit, so that a cancel may follow.
  void countSkillAsHit() { combo_.skillHit = true; }
  // The button pressed during a skill, for the cancel into its skill; 0
  // forgets it.
  void bufferButton(int button) { combo_.bufferedButton = button; }
  // The heroine sums the damage of her combo; others keep none.
  virtual void addComboDamage(int /*n*/) {}
  std::string getName() const { return name; }
  // A character made by a script goes by the name it was asked for.
  void setName(const std::string& n) { name = n; }
  std::string getSecondName() const { return secondName; }
  const std::vector<std::string>& getKindNames() const { return kindNames; }
  bool isCreatedByMapObject() const { return createdByMapObject; }
  // The last safe position, where a character leaving the map returns.
  Coordinates getSavedPos() const { return savedPos; }
  // Where the character stands now is safe.
  void rememberSafePos() { savedPos = physics().pos; }
  // Taken off the map by the hub at its next update.
  void markDown() { down = true; }
  const std::map<int, std::shared_ptr<Skill>>& getSkills() const { return skills; }
  const std::list<std::weak_ptr<Skill>>& getBufferedSkills() const { return bufferedSkills; }
  // Input turned the character round this step (the motion plays the turn).
  bool hasTurned() const { return turned; }
  void noteTurned() { turned = true; }
  // An AI asks the knock-back to end at the next step.
  void requestKnockbackCancel() { kbCancelRequest = true; }
  bool knockbackCancelRequested() const { return kbCancelRequest; }
  // The event's motion playing, or null.
  bool isPlayingEventMotion() const { return eventMotion; }
  const MotionDrawInfo* getEventMotion() const { return motionDrawInfo.get(); }

  // One field frame of the character: counters, fade-in, following a
  // carrier, input, skill counters, touch events, the movement state, the
  // motion, combo and tension timers, and defeat.
  virtual void updateStep();
  // The heroine reads the keyboard, an enemy its AI.
  virtual void stepInput() {}
  virtual void stepFadeOut() {}
  // Called once when the hit points reach 0, before the death states.
  virtual void onDefeated() {}
  // Shows an event's motion from its start.
  virtual void startMotionImage(const std::string& motion);
  // Whether the event's motion has played out (stopping it when it has).
  bool isMotionFinished();
  // An event's motion of that name, when the character has it, from its
  // start (looping: until endMotion).
  void startMotion(const std::string& motion, bool loop);
  // Leaves the event's motion: the state's own motion shows again.
  void endMotion();
  // In the event states: does the character stand in a trigger.
  virtual void checkTouchEvents() {}
  // The fade-in of a character appearing: from transparent to opaque over
  // its first 31 calls.
  virtual void stepFadeIn();
  // False for the heroine and the companions, true for map characters.
  virtual bool isMapChara() const { return false; }
  // The active flag of the character's event side (map characters).
  virtual bool isEventActive() const { return true; }
  // Counters of the character step that a placement clears.
  void clearStepCounters() {
    timers_.landingSpeed = 0.0;
    timers_.framesSinceJump = 0;
    timers_.framesInAir = 0;
  }

 protected:
  bool down = false;
  std::shared_ptr<Skill> usingSkill;
  std::string name = "null";
  // The last safe position, where a character leaving the map returns.
  Coordinates savedPos;
  // Made for a map object (such characters cannot be erased by scripts).
  bool createdByMapObject = false;
  std::string secondName;
  // The record's kind names (what a weapon script asks of an enemy).
  std::vector<std::string> kindNames;
  bool kbCancelRequest = false;
  // An event plays a motion of its choosing.
  bool eventMotion = false;
  std::shared_ptr<MotionDrawInfo> motionDrawInfo;
  // Skills by button code.
  std::map<int, std::shared_ptr<Skill>> skills;
  // Skills that run on in the background.
  std::list<std::weak_ptr<Skill>> bufferedSkills;
  // Target side of the character's skill attacks (enemies set theirs).
  int attackSide = 0;
  std::shared_ptr<Attack> frontBodyAttack, backBodyAttack;
  CharaSummons summons_;
  CharaSounds sounds_{*this};
  // Input turned the character round this step (the motion plays the turn).
  bool turned = false;
  CharaFigures figures_;
  SkillModifiers mods_;
  CharaTimers timers_;
  ComboState combo_;
  CharaEventSide event_;

 private:
  friend struct CharaTestAccess;
  // The skills of the frame: the executing skill, a button buffered
  // for after it, and the skills running on in the background.
  void stepSkills();
  void stepBodyAttacks();
  // The hit's effect image, following the character until it has played.
  void showHitEffect(const HittedAttackInfo& hit);
  // The tint of the next image update, from the invincibility blink or the
  // knock-back and stun timers.
  void updateTint();
  CharaTint tint_;
  bool stunFramesReported = false;
  bool exCoolReported = false;
  // The event's motion, else the state's.
  void stepMotion();
  // The chain timer, or outside events the EX cool-down or tension decay.
  void stepComboAndTension();
};
