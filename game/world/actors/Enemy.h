// An enemy: a character driven by its AI that takes damage (with the sword
// scripts' say), shows a small HP bar for a while after each hit, and when
// defeated pays the heroine experience and scatters its drops. Enemies are
// made by the factories (game/world/actors/EnemyFactory.h) and owned by the live map.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/world/actors/Chara.h"
#include "data/records/CharaRecords.h"
#include "services/graphics/Drawed.h"

class AI;
class ScriptAI;
class EnemyPoint;

class Enemy : public Chara {
 public:
  // The HP bar over the enemy, with its name label when it has a level.
  class HPGauge : public Drawed<HPGauge> {
   public:
    explicit HPGauge(const std::shared_ptr<Enemy>& enemy) : enemy(enemy) {}
    void draw() override;
    double getDepth() const override { return 1.0; }
    int getLayer() const override { return 1000000; }
    bool isScreenSpace() const override { return false; }

    // The gauge never keeps its enemy alive.
    std::weak_ptr<Enemy> enemy;
  };

  explicit Enemy(const CharaData& record, int clusterIndex = -1);

  // The summoner key under which the hub counts live enemies.
  virtual int getClusterIndex() const { return clusterIndex; }

  int takeDamage(const HittedAttackInfo& hit) override;
  bool canCancelInto(int /*button*/) const override { return mods_.cancelAllowed; }
  void beforeSkillStart() override {}
  void changeHP(int delta, bool showNumber, bool critical) override;
  void onDefeated() override;
  void updateStep() override;
  int getStarsOffsetY() const override { return figures_.HPGaugePos - 20; }

  // The AI's keys.
  const Controller& controller() const override;
  void stepInput() override;

  // Stunned for the character's stun frames (the sword scripts' stun).
  void stun();
  // Each drop of the record's table by its chance, thrown in a fan.
  void dropItems();
  // The thrown angles of n drops: centred on straight up, 10 degrees
  // apart; angles past the fan's ends are drawn at random.
  static std::vector<int> dropAngles(int n);
  // The name as the label shows it: wide, without "_".
  std::wstring labelText() const;

  // Its AI: a script's (setAI, which runs the script's load()) or any
  // other in its place (setController).
  void setAI(const std::shared_ptr<ScriptAI>& controller);
  void setController(std::shared_ptr<AI> controller);
  const std::shared_ptr<AI>& getAI() const { return ai; }
  // The AI when a script drives it, else null (the field step reads its
  // interpreter ahead of the enemy's turn).
  const ScriptAI* getScriptAI() const { return scriptAI; }

  // The spawn point that made it, if one did.
  std::weak_ptr<EnemyPoint> spawnPoint;
  int clusterIndex = -1;
  int enemyId = 0;
  int hpGaugeFrames = 0;
  std::shared_ptr<HPGauge> hpGauge;
  // The record's drop table, in its order.
  std::vector<CharaData::DropItemInfo> drops;

 private:
  std::shared_ptr<AI> ai;
  ScriptAI* scriptAI = nullptr;
};

// Live enemies by id, for the sword scripts.
std::map<int, std::weak_ptr<Enemy>>& enemyRegistry();
// Files the enemy under its id; expired entries are dropped first.
void registerEnemy(const std::shared_ptr<Enemy>& enemy);
