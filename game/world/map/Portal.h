// A map exit: where it leads, a picture that shows whether it is open, its
// own small script deciding that and running on entry, and the up-key mark
// shown while the player stands in front of it.
#pragma once

#include <memory>
#include <string>

#include "game/world/map/MapObject.h"
#include "services/graphics/Drawed.h"

class Image;
class LuaState;
enum class ScriptCallKind;
class PortalData;

class Portal : public MapObject, public Drawed<Portal> {
 public:
  // The number under which the portal files its event among its children.
  static constexpr int kEventNumber = 989898;

  explicit Portal(const PortalData& record);
  ~Portal() override;

  // Starts the event the portal's script also serves as (before it is shown).
  void startPortalEvent();
  // The script's canEnter(): true without a script; false when it is
  // missing, fails or answers no number; as before while the frame's
  // scripts have spent its budget.
  bool canEnter();
  void whenEnter();
  // The picture for the current state; a missing record keeps the old one.
  void loadImage();
  Point<int> getDestinationPosition() const;
  std::string getNextMapName() const { return nextMapName; }
  std::string getSEName() const { return seName; }

  bool canBeEntered() const override { return isOpen && isActive; }
  void resetEvents() override;
  void onEnterRequest() override;
  void showEventKeyMark() override;
  void hideEventKeyMark() override;

  void draw() override;
  void update() override;
  double getDepth() const override { return 1.0; }
  int getLayer() const override;
  bool isScreenSpace() const override { return false; }

  int index;
  int nextPortalIndex;
  std::string nextMapName;
  bool isAuto;
  bool isActive;
  bool canJumpIn;
  std::shared_ptr<Image> image;
  std::shared_ptr<Image> keyMark;
  bool isOpen = true;
  std::string imageName;
  std::string seName;
  bool isOnThisSide;
  std::string scriptPath;
  std::string identifier;
  std::unique_ptr<LuaState> script;
  int updateCounter = 0;

 private:
  bool canEnter(ScriptCallKind kind);
  // The player stands strictly inside the square.
  bool playerStrictlyInside(const Coordinates& p) const {
    return x < p.x && p.x < x + 100 && y < p.y && p.y < y + 100;
  }
  void enter();
};
