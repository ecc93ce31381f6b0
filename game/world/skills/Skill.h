// One usable skill of a character, bound to a button and run by its own Lua
// script: each step of a run calls the script's function named after the
// file with (skill id, frame); the script steers the owner through the skill
// host functions (game/world/skills/SkillScript.h) and answers 1 when the run is over.
//
// Host functions find the skill by the id they are handed, through the
// process-wide registry of live skills, and the owner through the skill's
// weak reference: a skill or owner that is gone makes them do nothing.
//
// A skill built in code without a record (tests) has no script; it may be
// given its steps as a C++ function instead, run by the same protocol.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "game/world/actors/Attack.h"
#include "game/world/actors/Mover.h"
#include "core/Coordinates.h"
#include "game/world/skills/GameSpeedChanger.h"
#include "game/world/skills/ScriptShared.h"

class Chara;
class EffectImage;
class LuaState;
struct lua_State;
struct SkillData;

class Skill : public GameSpeedChanger, public ScriptMapSource, public std::enable_shared_from_this<Skill> {
 public:
  enum Kind { ATK = 0, BUF = 1, EX = 2, OTHER = 3 };

  // The modifiers a skill imposes on its owner. A value present here was
  // set in this step (the step's mark); the owner copies it and keeps it
  // until it is set again or the run ends.
  struct OwnerParams {
    std::optional<double> gravityDependence;
    std::optional<bool> canRun, frictionEnabled, canJump, motionFixed;
    std::optional<ImageChangeInfo> imageChange;
    std::optional<bool> cancelAllowed, nextInputAllowed, invincible, bodyEnabled;
    // The viscosity dependence (no script sets it any more).
    std::optional<double> frictionFactor;
    std::optional<bool> knockbackEnabled;
  };

  explicit Skill(int button = 0);
  // From its record, for a button at a level, owned by `owner`: the script
  // is run once, then the host functions and constants are set.
  Skill(const SkillData& record, int button, int level, const std::shared_ptr<Chara>& owner);
  ~Skill() override;
  Skill(const Skill&) = delete;
  Skill& operator=(const Skill&) = delete;

  // Makes the skill reachable by its id from the scripts.
  static void registerSkill(const std::shared_ptr<Skill>& skill);
  // The live skill of that id, or null.
  static std::shared_ptr<Skill> find(int id);

  int getSpeedDivisor() override { return speedDivisor; }
  int getButton() const { return button; }
  std::string getName() const { return name; }
  int getId() const { return id; }
  lua_State* getLuaState() const;

  void setOwner(const std::shared_ptr<Chara>& o) { owner = o; }
  std::shared_ptr<Chara> getOwner() const { return owner.lock(); }
  // The map the owner is on (its script's map).
  std::shared_ptr<MapMediator> scriptHub() const override;
  // The owner exists, the skill has a script, the owner's tension reaches
  // the start tension, the combo uses are not spent, and an EX skill needs
  // full tension.
  bool canStart() const;
  // One step of a run: the step's marks are cleared, a pending wait is
  // served, else the script is called and the attacks step. True when the
  // script answered 1.
  bool update();
  // Ends a run.
  void finish();
  // Undoes what the run changed: attacks and effects go, the modifiers are
  // set back, the camera follows again, slow motion ends, the owner resets.
  void resetOwnerParams();
  // Clears the step's marks.
  void clearFrameState();

  // An attack owned by the owner and attached to it, aimed at the owner's
  // target side (or both sides) with its critical chance, filed under
  // `attackId` (replacing one there); stepped with the skill.
  std::shared_ptr<Attack> addAttack(int attackId, const Attack::Params& params, bool bothSides = false);
  // Slow motion until the run ends: a divisor below 1 counts as 1.
  void setSlow(int divisor);
  // The wait tables by weapon speed (clamped to 0-9).
  enum class WaitKind { LONG, NORMAL, SHORT };
  static int waitSteps(WaitKind kind, int weaponSpeed);
  void setWait(int steps) { waitTarget = steps; }

  // The velocity requests of this step; x turned to the owner's facing.
  void setVelocity(double x, double y);
  void addVelocity(double x, double y) {
    velocityAdd = Coordinates(static_cast<float>(x), static_cast<float>(y));
  }
  // This step's velocity requests, each absent when not made.
  const std::optional<Coordinates>& velocitySetRequest() const { return velocitySet; }
  const std::optional<Coordinates>& velocityAddRequest() const { return velocityAdd; }
  // The image the script asked for in this step.
  void requestImage(const std::string& image) { imageRequest = image; }
  // The modifiers this step set (see OwnerParams).
  const OwnerParams& ownerParams() const { return params; }
  // Whether script drawing is on in this run.
  bool drawsByScript() const { return scriptDrawOn; }

  // From the record.
  int getKind() const { return kind; }
  int getLevel() const { return level; }
  bool startsWhenKnockedBack() const { return canStartWhenKB; }
  bool startsWhenStunned() const { return canStartWhenStun; }

  // The counters. A start counts as a use of the combo chain and of the
  // skill's life, and as one more start.
  void countStart() {
    ++comboUseCount;
    ++totalUseCount;
    ++startCount;
  }
  // The owner's combo chain closed: its uses are free again.
  void resetComboUses() { comboUseCount = 0; }
  // Tension granted through the script (saturating); the run's end clears it.
  void addTensionGain(int n);
  int getStartCount() const { return startCount; }
  int getComboUseCount() const { return comboUseCount; }
  int getTotalUseCount() const { return totalUseCount; }
  int getFrameCounter() const { return frameCounter; }
  int getTensionGain() const { return tensionGain; }
  // The steps the script's wait set last lasts (setWait).
  int getWaitTarget() const { return waitTarget; }
  // The run's attacks and effect pictures, by the ids its script gave them.
  const std::map<int, std::shared_ptr<Attack>>& getAttacks() const { return attacks; }
  const std::map<int, std::shared_ptr<EffectImage>>& getEffects() const { return effects; }

 private:
  friend struct SkillTestAccess;
  // The host functions run the skill from its script: they change the
  // step's modifiers, the attacks and effects and script drawing directly
  // (game/world/skills/SkillHostAccess.h).
  friend struct SkillHostAccess;
  std::string name = "null";
  std::string explanation;
  std::string scriptDir;
  std::string scriptName = "null";
  int masterLevel = 0;
  int kind = ATK;
  int button;
  int level = 1;
  int startTension = 0;
  int maxUseCount = 0;
  bool canStartWhenKB = false;
  bool canStartWhenStun = false;
  // Starts over the skill's life (the damage numbers tell uses apart by it).
  int startCount = 0;
  // Uses within the owner's open combo chain.
  int comboUseCount = 0;
  int totalUseCount = 0;
  // Steps of the current run; 0 between runs.
  int frameCounter = 0;
  int waitTarget = 0;
  int waitCounter = 0;
  // Tension granted through the script in this run.
  int tensionGain = 0;
  // As the skill's script set it with setSlow.
  int speedDivisor = 1;
  // The velocity the skill last set (kept components of setVelocity), and
  // this step's requests.
  Coordinates storedVelocity;
  std::optional<Coordinates> velocitySet, velocityAdd;
  // The image a script asked for (no owner reads it).
  std::optional<std::string> imageRequest;
  OwnerParams params;
  // Whether script drawing is on in this run (params holds it only in the
  // step it was set).
  bool scriptDrawOn = false;
  std::map<int, std::shared_ptr<Attack>> attacks;
  std::map<int, std::shared_ptr<EffectImage>> effects;

  // A skill without script: the steps it runs before it finishes, and what
  // it does in each (frame 0 first).
  int finishFrame = 1;
  std::function<void(Skill&, int frame)> onStep;

  // Built in code: it may start without a script.
  bool coded = false;
  // Calls the script for the current frame; its answer.
  int callScript();

  int id;
  std::weak_ptr<Chara> owner;
  std::unique_ptr<LuaState> lua;
};

// The key of a skill button; -1 for a button without one.
int skillButtonKeyCode(int button);
