#include "map/MapMediator.h"

#include "actors/Player.h"

Coordinates MapMediator::getPlayerPos() const { return player ? player->pos : playerPos; }

void MapMediator::takeOverPlayer(std::shared_ptr<Player> p) {
  player = std::move(p);
  journal.push_back("takeOverPlayer");
}

void MapMediator::placePlayerAndFriends(double x, double y, bool downFlag) {
  playerPos = Coordinates(x, y);
  if (player) player->pos = playerPos;
  journal.push_back(downFlag ? "placePlayerAndFriends down" : "placePlayerAndFriends");
}

void MapMediator::update() { journal.push_back("update"); }
void MapMediator::updateEventMode() { journal.push_back("updateEventMode"); }
void MapMediator::updateEventOwners() { journal.push_back("updateEventOwners"); }
void MapMediator::updateCharas() { journal.push_back("updateCharas"); }
void MapMediator::clearFieldEffects() { journal.push_back("clearFieldEffects"); }
void MapMediator::closeTalkBalloons() { journal.push_back("closeTalkBalloons"); }
void MapMediator::resetEventMoveParams() { journal.push_back("resetEventMoveParams"); }
