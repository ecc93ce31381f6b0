// The heroine. Her statistics come from her level and equipment; she reads
// the keyboard in the field (scripted keys in events), earns experience and
// levels up, carries the skills bound to keys, keeps the HUD up to date, and
// is drawn with a hand picture over the sword she holds.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "game/world/actors/CharaObject.h"
#include "data/records/SaveRecords.h"

class Player : public CharaObject {
 public:
  // A heroine without a record or a save (stand-ins of tests).
  Player() = default;
  Player(const SaveData::PlayerData& saved, const CharaData& record);

  // Statistics with equipment and play flags.
  int getRunSpeed() const override;
  int getJumpPower() const override;
  int getDEF() const override;
  int getMaxHP() const override;
  int getMaxTension() const override;
  int getPower() const override;
  int getWaterRunSpeed() const override;
  int getATK(bool byStar) const override;
  int getSwordATK() const override;
  int getStarATK() const override;
  int getSwordSpeed() const override;
  int getSwordLength() const override;
  int getStarSpeed() const override;
  double getCriticalRate() const override;
  WeaponScripts getWeaponScripts() const override;
  int getKnockbackFrames() const override;
  int getStunFrames() const override;
  bool isFlinchReady() const override { return true; }
  bool canUseSkills() const override;
  double getExpRate() const;

  // Damage, hit points, tension, experience; each writes the HUD.
  int takeDamage(const HittedAttackInfo& hit) override;
  void changeHP(int delta, bool showNumber, bool critical) override;
  void addTension(int n) override;
  void setTension(int n) override;
  void addExp(int n) override;
  void addComboCount(int n) override;
  void addComboDamage(int n) override;
  // Healing by a script or by eating.
  void recover(int n);
  // After an equipment change: hit points and tension within the new
  // maxima, and the HUD takes everything.
  static void clampHPAndTension(const std::shared_ptr<Player>& self);
  void levelUp(int cost);
  void updateLevelStats();
  // The button -> skill map from the fixed skills and the key assignments.
  void rebuildSkills(bool keepPermanent, const std::shared_ptr<Player>& self);

  // Her field controller in the field, the scripted keys in events.
  const Controller& controller() const override;
  // Steers her in the field in place of the keyboard (tests); null gives
  // the keyboard back.
  void setFieldController(std::shared_ptr<const Controller> c);
  void stepInput() override;
  void usePortal() override;
  void checkEvent() override;

  // The crouching body is lower.
  void changeVisitor(int kind) override;
  void onStunned() override;
  void onDefeated() override { down = true; }
  void updateStep() override;
  void checkTouchEvents() override;
  bool isMapChara() const override { return false; }

  // Motion and hand pictures as a pair.
  bool drawImage() override;
  void draw() override;
  void update() override;
  void show() override;
  void hide() override;
  // Poses the sword at the weapon point of the current frame.
  void placeSwordImage(int angle, Coordinates offset);
  // Poses the equipped sword's picture (world position, angle, facing,
  // frame); nothing without a sword.
  void setSwordImagePose(int frame, bool facingLeft, double x, double y, double angle);
  // The sword picture's draw result; 0 when nothing was drawn.
  int drawSwordImage();

  int nextLevelExp = 0;
  int exp = 0;
  // The "H.png" variant of each motion image, keyed by the motion image's name.
  std::map<std::string, std::shared_ptr<Image>> handImages;
  std::weak_ptr<Image> handImage;
  // The update step of the last rings that greeted a learned skill on her
  // (the game's greeting starts one a step).
  std::int64_t greetingGlowStep = -1;

 protected:
  void setImageFrame(int frame) override;
  void restartMotion() override;
  void stopMotion() override;
  void setImage(const std::shared_ptr<Image>& image) override;

 private:
  // The body height of her record (kHeroineRecord), which every state but the
  // crouch restores.
  int standingBodyHeight = body().bodyHeight;
  // Hers alone: the keyboard unless something else was set.
  std::shared_ptr<const Controller> fieldController = std::make_shared<KeyboardController>();
  // Both pictures of the pair exist.
  std::shared_ptr<Image> pairedHand() const;
  // The update step of the last level-up glow and of the last healing glow:
  // one burst of each a step.
  std::int64_t levelUpGlowStep = -1;
  std::int64_t recoverGlowStep = -1;
};
