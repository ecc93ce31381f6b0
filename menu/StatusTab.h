// The status page of the game menu. For now only its three equipment slots,
// which starting a play empties; the page comes with the game menu.
#pragma once

#include <memory>

#include "shell/Singleton.h"

class EquipItem;

class StatusTab : public Singleton<StatusTab> {
 public:
  std::weak_ptr<EquipItem> getEquippedSword() const { return sword; }
  std::weak_ptr<EquipItem> getEquippedStar() const { return star; }
  std::weak_ptr<EquipItem> getEquippedAccessory() const { return accessory; }
  // Empties the slots without refreshing the player.
  void clearEquipment() {
    sword.reset();
    star.reset();
    accessory.reset();
  }

  std::weak_ptr<EquipItem> sword;
  std::weak_ptr<EquipItem> star;
  std::weak_ptr<EquipItem> accessory;

 private:
  friend class Singleton<StatusTab>;
  StatusTab() = default;
};
