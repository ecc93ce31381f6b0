// An item lying in the field: a plain body thrown out of a defeated enemy or
// by a script. It falls and slides under the plain mover physics, bobs once
// it lies, and is collected when the player's body touches it.
#pragma once

#include <memory>
#include <string>

#include "game/world/actors/Mover.h"

class Image;

class DroppedItem : public Mover {
 public:
  DroppedItem(int itemKind, std::string itemName, const Coordinates& position, const Coordinates& velocity);

  void setIconImage(const std::shared_ptr<Image>& icon) { iconImage = icon; }
  std::string getItemName() const { return itemName; }

  void draw() override;
  void update() override;
  int getLayer() const override { return 1930; }
  void show() override;
  void hide() override;

  std::string itemName;
  int itemKind;
  std::shared_ptr<Image> dropSprite;
  std::shared_ptr<Image> iconImage;
  // An ordinary item that restores hit points.
  bool isRecovery = false;
  int bobFrames = 0;

 protected:
  void onFreeStep() override { ++bobFrames; }
};
