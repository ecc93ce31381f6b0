// The field HUD, held by the field state. For now its slide counter, which
// the letterbox bars move, and the player's status as last taken; the gauges
// come with the HUD.
#pragma once

#include <memory>
#include <string>

#include "actors/Player.h"
#include "graphics/Drawed.h"

class PGauge : public Drawed<PGauge> {
 public:
  static constexpr int kMaxSlide = 19;

  void draw() override {}
  double getDepth() const override { return 1.0; }
  int getLayer() const override { return 0; }
  bool isScreenSpace() const override { return true; }

  // The shown name of the map the HUD shows.
  void setMapName(const std::wstring& name) { mapName = name; }

  // Takes the player's hit points, level and combo count.
  void setPlayerStatus(const std::shared_ptr<Player>& player) {
    if (!player) return;
    hp = player->hp;
    level = player->level;
    comboCount = player->comboCount;
    ++statusTakes;
  }

  // Grows while the letterbox bars grow; the HUD slides away with it.
  int slideCounter = 0;
  std::wstring mapName;
  int hp = 0;
  int level = 0;
  int comboCount = 0;
  // How often the status was taken (the gauges refresh on each).
  int statusTakes = 0;
};
