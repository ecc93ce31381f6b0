// What the heroine has equipped: the sword, throwing star and accessory
// slots, what they and the play flags add to her statistics, the sword's
// attack, and the four factors that equipment and timed boosts give. The
// slots only observe the items: the inventory owns them, and a slot whose
// item is gone reads as empty. Every change of a slot goes through here.
//
// One play's (game/models/Play), the single owner of the slots; a new play starts
// with them empty. The status page (game/screens/menu/StatusTab) is its face in the
// menu, and the heroine draws the equipped sword in her hand.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "data/records/Items.h"

// A play flag; -1 when absent or when no play is on (quietly: the field asks
// every frame, also before a play starts).
int playFlag(const std::string& name);
// The bonuses that flags give, held to +-kLargestFlagBonus as they are read:
// a flag may hold any int, and a statistic sums two such bonuses with the
// heroine's own value and her three items'.
constexpr int kLargestFlagBonus = 1 << 24;
// A flag's value when above 0, else 0.
int permanentBonus(const std::string& flag);
// The rate flag while its frame flag is above 0, else 0.
int timedBonus(const std::string& rate, const std::string& frame);

class Equipment {
 public:
  // The heroine's statistics that equipment and flags raise.
  enum class Stat { Strength, MaxHP, Jump, Run, Defence };

  // What a change of the equipment does to the heroine; installed by the
  // game (empty: nothing).
  struct Hooks {
    // Holds her hit points and tension to her maxima after the equipment
    // changed.
    std::function<void()> refreshPlayer;
  };
  static Hooks& hooks();

  // Every slot empty.
  Equipment() = default;
  Equipment(const Equipment&) = delete;
  Equipment& operator=(const Equipment&) = delete;

  // A copy of the slot of an item kind (sword, star, accessory); empty for
  // any other kind.
  std::weak_ptr<EquipItem> slot(int kind) const;
  // The item in the slot, or null.
  std::shared_ptr<EquipItem> equipped(int kind) const { return slot(kind).lock(); }
  std::shared_ptr<EquipItem> sword() const { return equipped(ITEM_SWORD); }
  std::shared_ptr<EquipItem> star() const { return equipped(ITEM_STAR); }
  std::shared_ptr<EquipItem> accessory() const { return equipped(ITEM_ACCE); }
  // Whether the slot of the item's own kind observes this very item.
  bool isEquipped(const EquipItem& item) const;

  // The slot of the kind observes the item (an empty pointer empties it;
  // other kinds change nothing); with refresh the heroine is held to her new
  // maxima.
  void equip(int kind, bool refresh, const std::shared_ptr<EquipItem>& item);
  // Empties the slot of the kind and always refreshes the heroine.
  void unequip(int kind);
  // Takes the item off when its slot observes it (refreshing the heroine);
  // false when it was not equipped.
  bool takeOff(const EquipItem& item);
  // Empties every slot and refreshes nothing.
  void clear();

  // What the three items, the permanent flag ("UP_STR" and the like, when
  // above 0) and the timed boost ("add_str_rate" while "add_str_frame" is
  // above 0; none for the hit points) add to a statistic.
  int bonus(Stat stat) const;
  // The accessory's and the sword's WATER_RUN.
  int waterRunBonus() const;
  // The sword's ATK with its plus value, or bareHanded without a sword;
  // then the accessory's ATK.
  int swordAttack(int bareHanded) const;

  // Critical chance as a fraction (0.05 = 5 %).
  double criticalRate() const;
  // Multipliers around 1.0. Only the sword and the accessory count towards
  // the four factors, never the star; nothing is clamped.
  double expRate() const;
  double dropRate() const;
  double tensionRate() const;

 private:
  // The slot member of an item kind; null for any other kind.
  static std::weak_ptr<EquipItem> Equipment::*slotOf(int kind);
  static void refresh() {
    if (hooks().refreshPlayer) hooks().refreshPlayer();
  }

  std::weak_ptr<EquipItem> sword_;
  std::weak_ptr<EquipItem> star_;
  std::weak_ptr<EquipItem> accessory_;
};
