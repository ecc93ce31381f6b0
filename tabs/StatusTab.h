// What the heroine has equipped: the sword, throwing star and accessory
// slots (kept in the playing state, TabState, so that starting a play can
// empty them), the four stat factors that equipment and timed boosts give,
// and the sword's picture in her hand. The slots only observe the items; the
// inventory owns them, and a slot whose item is gone reads as empty. Every
// change of a slot outside the save data goes through here.
//
// It is also the status page's tab: its focus, its keys and its drawing of
// the equipped items' icons and info window.
#pragma once

#include <memory>
#include <string>

#include "core/Singleton.h"
#include "graphics/Drawed.h"
#include "tabs/Tab.h"

class EquipItem;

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

class StatusTab : public Tab, public Singleton<StatusTab>, public Drawed<StatusTab> {
 public:
  // The status page's equip buttons, centred at (W/2 -+ 78, H/2 - 128) times
  // uiScale: 0 the sword, 1 the accessory.
  static double buttonX(int index);
  static double buttonY();

  // As the page's tab. show and hide stand for both bases: opening the page
  // registers the icons' drawing, closing it unregisters.
  void show() override;
  void hide() override;
  // Cancel, Backspace, Esc, or Left on the sword button give the input back
  // to the ring; Left and Right warp the pointer between the two buttons.
  void update(int frame_) override;
  void focusFirst() override { pointAt(0); }
  int kind() const override { return 2; }
  // Warps the pointer onto button i (x 0 for any other i); the focus follows
  // when the screen finds the pointer there.
  void pointAt(int i);

  // The equipped icons and the focused item's info window, once the page
  // has run 21 steps.
  void draw() override;
  void update() override {}
  double getDepth() const override { return 1.0; }
  int getLayer() const override { return 9850; }
  bool isScreenSpace() const override { return true; }

  // -1 none, 0 on the sword button, 1 on the accessory button.
  int focus = -1;

  std::weak_ptr<EquipItem> getSword() const;
  std::weak_ptr<EquipItem> getStar() const;
  std::weak_ptr<EquipItem> getAccessory() const;
  // The same, by the names the item and event code use.
  std::weak_ptr<EquipItem> getEquippedSword() const { return getSword(); }
  std::weak_ptr<EquipItem> getEquippedStar() const { return getStar(); }
  std::weak_ptr<EquipItem> getEquippedAccessory() const { return getAccessory(); }

  // The slot observes the item (an empty pointer empties it); with refresh
  // the heroine's hit points and tension are held to her new maxima (the
  // hook the game installs in TabState::Equipment).
  void equipSword(bool refresh, const std::shared_ptr<EquipItem>& item);
  void equipStar(bool refresh, const std::shared_ptr<EquipItem>& item);
  void equipAccessory(bool refresh, const std::shared_ptr<EquipItem>& item);
  // Empty the slot and always refresh the heroine.
  void unequipSword();
  void unequipStar();
  void unequipAccessory();
  // Empties every slot and refreshes nothing.
  void clearEquipment();

  // Critical chance as a fraction (0.05 = 5 %).
  double getCriticalRate() const;
  // Multipliers around 1.0.
  double getExpRate() const;
  double getDropRate() const;
  double getTensionRate() const;

  // Poses the equipped sword's picture (world position, angle, facing, frame).
  void setSwordImagePose(int frame, bool facingLeft, double x, double y, double angle);
  // The picture's draw result; 0 when nothing was drawn.
  int drawSwordImage();

 private:
  friend class Singleton<StatusTab>;
  StatusTab() = default;
};
