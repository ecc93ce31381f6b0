// The field HUD, held by the field state. For now its slide counter, which
// the letterbox bars move, and the player's status as last taken: the values
// the gauges show and the warning sound at a quarter of the hit points; the
// gauges' drawing comes with the HUD.
#pragma once

#include <memory>
#include <string>

#include "actors/Player.h"
#include "audio/SoundControler.h"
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

  // Takes the player's whole status and refreshes every gauge.
  void setPlayerStatus(const std::shared_ptr<Player>& player) {
    if (!player) return;
    maxHP = player->getMaxHP();
    maxTension = player->getMaxTension();
    nextLevelExp = player->nextLevelExp;
    exp = player->exp;
    level = player->level;
    comboCount = player->comboCount;
    comboDamage = player->comboDamage;
    hp = player->hp;
    tension = player->tension;
    ++statusTakes;
  }

  // The hit points; falling to a quarter of the maximum or below warns.
  void setHP(int value) {
    const bool wasAbove = hp * 4 > maxHP;
    hp = value;
    if (wasAbove && hp * 4 <= maxHP) SoundControler::getInstance()->playSE("life_quarter", false, false, nullptr);
  }
  void setTension(int value) { tension = value; }
  // The experience against the next-level value held here.
  void setExp(int value) { exp = value; }

  // Grows while the letterbox bars grow; the HUD slides away with it.
  int slideCounter = 0;
  std::wstring mapName;
  int hp = 0;
  int maxHP = 0;
  int tension = 0;
  int maxTension = 0;
  int exp = 0;
  int nextLevelExp = 0;
  int level = 0;
  int comboCount = 0;
  int comboDamage = 0;
  // How often the status was taken (the gauges refresh on each).
  int statusTakes = 0;
};
