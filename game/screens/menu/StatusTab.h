// The status page's tab: its focus, its keys and its drawing of the
// equipped items' icons and info window. The equipment itself (the slots,
// what they add and the four factors) is the model's, game/models/Equipment;
// the tab answers for it by its own names, forwarding every call there.
#pragma once

#include <memory>
#include <optional>

#include "core/Singleton.h"
#include "services/graphics/Drawed.h"
#include "game/models/Equipment.h"
#include "game/models/PlayInProgress.h"
#include "game/screens/menu/Tab.h"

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
  // The focus follows the pointer: the button whose centre has this x, or
  // none (-1) off both buttons.
  void followPointer(std::optional<double> x);

  // The equipped icons and the focused item's info window, once the page
  // has run 21 steps.
  void draw() override;
  void update() override {}
  double getDepth() const override { return 1.0; }
  int getLayer() const override { return 9850; }
  bool isScreenSpace() const override { return true; }

  // -1 none, 0 on the sword button, 1 on the accessory button.
  int focus() const { return focus_; }

  // The equipment, by the names the page's tab answers to.
  std::weak_ptr<EquipItem> getSword() { return model().slot(ITEM_SWORD); }
  std::weak_ptr<EquipItem> getStar() { return model().slot(ITEM_STAR); }
  std::weak_ptr<EquipItem> getAccessory() { return model().slot(ITEM_ACCE); }
  std::weak_ptr<EquipItem> getEquippedSword() { return getSword(); }
  std::weak_ptr<EquipItem> getEquippedStar() { return getStar(); }
  std::weak_ptr<EquipItem> getEquippedAccessory() { return getAccessory(); }
  void equipSword(bool refresh, const std::shared_ptr<EquipItem>& item) {
    model().equip(ITEM_SWORD, refresh, item);
  }
  void equipStar(bool refresh, const std::shared_ptr<EquipItem>& item) {
    model().equip(ITEM_STAR, refresh, item);
  }
  void equipAccessory(bool refresh, const std::shared_ptr<EquipItem>& item) {
    model().equip(ITEM_ACCE, refresh, item);
  }
  void unequipSword() { model().unequip(ITEM_SWORD); }
  void unequipStar() { model().unequip(ITEM_STAR); }
  void unequipAccessory() { model().unequip(ITEM_ACCE); }
  void clearEquipment() { model().clear(); }
  double getCriticalRate() { return model().criticalRate(); }
  double getExpRate() { return model().expRate(); }
  double getDropRate() { return model().dropRate(); }
  double getTensionRate() { return model().tensionRate(); }

 private:
  friend class Singleton<StatusTab>;
  StatusTab();
  // The equipment of the play in progress (the tab holds the game's seat).
  Equipment& model();

  int focus_ = -1;
  PlayInProgress& plays;
};
