// A companion travelling with the heroine: a map character steered by its
// AI in the field and by scripted keys in events; it follows her from map
// to map.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/world/actors/CharaObject.h"

class AI;
class Player;

class Friend : public CharaObject {
 public:
  // At the player's position, with the record's AI names.
  Friend(const std::shared_ptr<Player>& player, const CharaData& record);

  void setAI(std::shared_ptr<AI> controller) { ai = std::move(controller); }
  const std::shared_ptr<AI>& getAI() const { return ai; }

  bool isMapChara() const override { return false; }
  void checkTouchEvents() override {}
  void onDefeated() override {}
  // The AI's keys in the field, the scripted keys in events.
  const Controller& controller() const override;
  void stepInput() override;

  std::shared_ptr<AI> ai;
  std::string aiName;
  std::string aiFuncName;
};

// The companions a play may bring back, in the order they are revived.
const std::vector<std::string>& friendNames();
