// The three ways an enemy comes to the field: from a spawn point, at a
// position (summons by characters and events), and on a ground line. The
// enemy joins the map its spawn point or summoner is on (an event names the
// map). Each answers the new enemy, or nothing when it refuses: a spawn
// point past the game's ENEMY_MAX, a summons past the map's
// MapMediator::kMostEnemies.
#pragma once

#include <memory>
#include <string>

class Chara;
class Enemy;
class EnemyPoint;
class GroundLine;
class MapMediator;

std::shared_ptr<Enemy> createEnemyFromPoint(const std::string& name, EnemyPoint& point);
std::shared_ptr<Enemy> createEnemyAt(const std::string& name, double x, double y, bool snapToGround,
                                     bool clampIntoMap, double maxFall, const Chara& summoner);
// The same for a summoner that is no character (an event): the enemy joins
// the summoner's cluster on that map.
std::shared_ptr<Enemy> createEnemyAt(const std::shared_ptr<MapMediator>& hub, const std::string& name, double x,
                                     double y, bool snapToGround, bool clampIntoMap, double maxFall,
                                     int summonerCluster);
std::shared_ptr<Enemy> createEnemyOnGround(const std::string& name, double x, bool clampX, const Chara& summoner,
                                           const GroundLine& line);
