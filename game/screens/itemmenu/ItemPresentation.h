// What the items show and do in the game: their icons in icon grids, their
// description windows, the equipped mark and the sword's picture, and their
// use (a consumable's use script, equipping and taking off). The item model
// (data/records/Items.h) asks for these through the presenter installed here.
#pragma once

#include "data/records/Items.h"

class PlayInProgress;

class GameItemPresenter : public ItemPresenter {
 public:
  // The items are the play's in progress in `plays`: their equipped mark
  // and their use follow its equipment, and their use scripts get it.
  explicit GameItemPresenter(PlayInProgress& plays_) : plays(plays_) {}

  void loadIcon(Item& item) override;
  void buildInfoWindow(EtcItem& item) override;
  void buildInfoWindow(ImportantItem& item) override;
  void buildInfoWindow(ConsumeItem& item) override;
  void buildInfoWindow(EquipItem& item) override;
  int drawIcon(Item& item, const IconPlace& place, int count, bool showCount) override;
  int drawIcon(EquipItem& item, const IconPlace& place) override;
  int drawInfoWindow(Item& item, int x, int y, bool withPrice) override;

  void loadWeaponImage(EquipItem& item) override;
  void loadSwordScript(EquipItem& item) override;
  void makeEquipIcon(EquipItem& item) override;
  bool use(EquipItem& item) override;

  void prepareUseEvent(ConsumeItem& item) override;
  bool use(ConsumeItem& item) override;

 private:
  PlayInProgress& plays;
};

// Makes the game's presenter the one items use.
void installItemPresenter(PlayInProgress& plays);

// The icon alone. Each setter writes a diagnostic line when the item has no
// icon; drawIconImage answers -1 then.
void setIconPosition(Item& item, int x, int y);
void setIconDrawArea(Item& item, int x1, int y1, int x2, int y2);
void setIconAlpha(Item& item, int alpha);
int drawIconImage(Item& item);
