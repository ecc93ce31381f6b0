// The status page. For now what the field asks of it: the three equipment
// slots (kept with the playing data's pages in TabState), the rates the
// equipment and timed flags give, and the sword's picture posed over the
// heroine's hand. The page itself comes with the menu.
#pragma once

#include <memory>
#include <string>

#include "core/Singleton.h"

class EquipItem;

// A play flag; -1 when absent or when no play is on (said nowhere: the
// field asks every frame).
int playFlag(const std::string& name);
// A flag's value when above 0, else 0.
int permanentBonus(const std::string& flag);
// The rate flag while its frame flag is above 0, else 0.
int timedBonus(const std::string& rate, const std::string& frame);

class StatusTab : public Singleton<StatusTab> {
 public:
  std::weak_ptr<EquipItem> getEquippedSword() const;
  std::weak_ptr<EquipItem> getEquippedStar() const;
  std::weak_ptr<EquipItem> getEquippedAccessory() const;
  void clearEquipment();

  // Fractions: the critical chance, and the factors of experience, drops
  // and tension gain (1.0 without bonuses).
  double getCriticalRate() const;
  double getExpRate() const;
  double getDropRate() const;
  double getTensionRate() const;

  // The equipped sword's picture for the next draw.
  void setSwordImagePose(int weaponNumber, bool drawnLeft, double x, double y, double angle);
  void drawSwordImage();

  struct Pose {
    int weaponNumber = 0;
    bool drawnLeft = false;
    double x = 0.0;
    double y = 0.0;
    double angle = 0.0;
  };
  Pose swordPose;

 private:
  friend class Singleton<StatusTab>;
  StatusTab() = default;
};
