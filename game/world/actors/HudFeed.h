// What the heroine, the map build and the event scripts push into the HUD
// and read back from it. The HUD (game/screens/hud/PGauge) is a screen above the world:
// it implements this, and the game hands it out (FieldGame::getHud).
#pragma once

#include <memory>
#include <string>

class Player;

class HudFeed {
 public:
  virtual ~HudFeed() = default;

  virtual void setHP(int hp) = 0;
  virtual void setTension(int t) = 0;
  virtual void setExp(int e) = 0;
  // One value each, nothing redrawn.
  virtual void setExpMax(int n) = 0;
  virtual void setComboCount(int n) = 0;
  virtual void setComboDamage(int n) = 0;
  virtual void setMapName(const std::wstring& name) = 0;
  // Every value of the heroine at once.
  virtual void setPlayerStatus(const std::shared_ptr<Player>& player) = 0;

  // The combo figures as the heroine last pushed them.
  virtual int getComboCount() const = 0;
  virtual int getComboDamage() const = 0;
};
