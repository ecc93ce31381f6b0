// One usable skill of a character, bound to a button. The script host that
// runs a skill's own script comes later; until then a skill runs for a fixed
// number of steps and does each step what `onStep` asks (tests and the demo
// give it its moves), with the owner modifiers and velocity requests a
// script would set.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actors/Attack.h"
#include "actors/Mover.h"
#include "core/Coordinates.h"
#include "skills/GameSpeedChanger.h"

class Chara;
struct SkillData;

class Skill : public GameSpeedChanger, public std::enable_shared_from_this<Skill> {
 public:
  enum Kind { ATK = 0, BUF = 1, EX = 2 };

  // The modifiers a skill may impose on its owner; absent ones leave the
  // owner's own setting alone.
  struct OwnerParams {
    std::optional<double> gravityDependence;
    std::optional<bool> canRun, frictionEnabled, canJump, motionFixed;
    std::optional<ImageChangeInfo> imageChange;
    std::optional<bool> cancelAllowed, nextInputAllowed, invincible, bodyEnabled;
    std::optional<double> frictionFactor;
    std::optional<bool> knockbackEnabled;
  };

  explicit Skill(int button = 0);
  // From its record, for a button at a level, owned by `owner`.
  Skill(const SkillData& record, int button, int level, const std::shared_ptr<Chara>& owner);

  int getSpeedDivisor() override { return speedDivisor; }
  int getButton() const { return button; }
  std::string getName() const { return name; }
  int getId() const { return id; }

  void setOwner(const std::shared_ptr<Chara>& o) { owner = o; }
  std::shared_ptr<Chara> getOwner() const { return owner.lock(); }
  // The owner exists, the skill has a script, the owner's tension reaches
  // the start tension, the combo uses are not spent, and an EX skill needs
  // full tension.
  bool canStart() const;
  // One step: the step's requests are cleared, the step's moves run, the
  // attacks step. True when the skill has finished.
  bool update();
  // Ends the skill from outside (its owner is being carried).
  void finish();
  // Modifiers back to none and the owner to its normal state; the attacks go.
  void resetOwnerParams();
  // An attack owned by the owner and attached to it, aimed at the owner's
  // target side with its critical chance; stepped with the skill.
  std::shared_ptr<Attack> addAttack(const Attack::Params& params);
  // Slow motion while the skill lives.
  void setSlow(int divisor);

  // The step's velocity requests, given the owner mirrored by its facing.
  void setVelocity(double x, double y) { velocitySet = Coordinates(x, y); }
  void addVelocity(double x, double y) { velocityAdd = Coordinates(x, y); }

  std::string name = "null";
  int kind = ATK;
  int button;
  int level = 1;
  int startTension = 0;
  int maxUseCount = 0;
  bool canStartWhenKB = false;
  bool canStartWhenStun = false;
  int startCount = 0;
  // Uses within the owner's open combo chain.
  int comboUseCount = 0;
  int totalUseCount = 0;
  // Steps executed: 0 during the first.
  int frameCounter = 0;
  int tensionGain = 0;
  // As the skill's script set it with setSlow.
  int speedDivisor = 1;
  std::optional<Coordinates> velocitySet, velocityAdd;
  OwnerParams params;
  std::vector<std::shared_ptr<Attack>> attacks;

  // Steps the skill runs before it finishes.
  int finishFrame = 1;
  // What the skill does in a step (its frame counter is the step's number).
  std::function<void(Skill&, int frame)> onStep;

 private:
  int id;
  std::weak_ptr<Chara> owner;
};
