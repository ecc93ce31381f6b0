#include "support/MapObjectsFixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/Services.h"

#include "game/world/actors/CharaObject.h"
#include "game/world/actors/Enemy.h"
#include "game/world/actors/EnemyFactory.h"
#include "game/world/actors/Player.h"
#include "data/Scrambler.h"
#include "game/events/Event.h"
#include "support/CharaInside.h"
#include "support/GameMainProbe.h"
#include "support/GameReset.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "data/records/CharaRecords.h"
#include "data/records/SkillButton.h"
#include "data/records/SkillRecords.h"
#include "game/screens/hud/PGauge.h"
#include "game/models/Inventory.h"
#include "game/world/map/EnemyPoint.h"
#include "game/world/map/MapFactory.h"
#include "game/world/map/MapMediator.h"
#include "services/graphics/Camera.h"
#include "services/graphics/Drawer.h"
#include "core/FrameClock.h"
#include "game/GameMain.h"
#include "game/GameState.h"
#include "services/graphics/Image.h"
#include "services/input/Keyboard.h"
#include "services/graphics/Logger.h"
#include "services/input/Mouse.h"
#include "services/graphics/NumberDrawer.h"
#include "services/audio/SoundControler.h"
#include "support/GameMainProbe.h"
#include "support/MoverInside.h"

MapData& addFullMap(const std::string& name) {
  MapData& map = SolidDataFacade::getInstance()->tables().allMapData.m_MapData[name];
  map.name = name;
  map.fullDataLoaded = true;
  return map;
}

PortalData portalTo(const std::string& nextMap, int nextIndex, int x, int y) {
  PortalData p;
  p.position = Point<int>(x, y);
  p.nextMapName = nextMap;
  p.nextPortalIndex = nextIndex;
  p.isActive = true;
  p.imageName = "null";
  return p;
}

void addScriptedEnemy(const std::string& name, const std::string& aiName, const std::string& aiFunc,
                      const std::string& skill, const std::string& skillScript) {
  auto& tables = SolidDataFacade::getInstance()->tables();
  CharaData& enemy = tables.charaData[name];
  enemy.name = name;
  enemy.maxHP = 30;
  enemy.aiName = aiName;
  enemy.aiFuncName = aiFunc;
  enemy.skills[SKILL_X] = {"", skill};
  SkillData& record = tables.skillData[skill];
  record.name = skill;
  record.scriptDir = "skill/";
  record.scriptName = skillScript;
  record.kindName = "ATK";
  record.usageCountMax = 2;
}

void MapTest::SetUp() {
  previousDir = std::filesystem::current_path().string();
  std::string pattern = (std::filesystem::temp_directory_path() / "lakesong-map-XXXXXX").string();
  root = mkdtemp(pattern.data());
  std::filesystem::create_directories(std::filesystem::path(root) / "GameData");
  std::filesystem::current_path(root);
  rec = platform::recording::installRecording();
  resetGameState();
  GameMain::installHooks();
  gameMain.playData(-1, true);
  GameMainProbe::countAsIn(GameMain::FIELD);
  log.clear();
}

void MapTest::TearDown() {
  resetGameState();
  platform::uninstall();
  std::filesystem::current_path(previousDir);
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

std::shared_ptr<Player> MapTest::startHub(const std::string& mapName, double x, double y) {
  auto hub = std::make_shared<MapMediator>(2000, 2000, mapName);
  auto player = std::make_shared<Player>();
  player->motion().placeAt(Coordinates(x, y));
  giveFeet(player, 100);
  hub->setPlayer(player);
  GameMainProbe::useHub(hub);
  return player;
}

void MapTest::writeFile(const std::string& path, const std::string& text) {
  std::filesystem::path p = std::filesystem::path(root) / path;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

void MapTest::writeScript(const std::string& stored, const std::string& text) {
  writeFile("GameData/" + scrambleResourceName(stored), text);
}

std::shared_ptr<Event> MapTest::startScriptEvent(const std::string& name, const std::string& text) {
  writeScript("event/" + name + ".lua", text);
  auto mura = std::make_shared<CharaObject>(CharaData{});
  mura->setName("mura");
  gameMain.getMapMediator()->addChara(mura);
  mura->startEvent(1, name, mura, gameMain.getMapMediator().get());
  return std::dynamic_pointer_cast<Event>(mura->childEvents.at(1));
}

std::shared_ptr<Enemy> MapTest::makeScriptedEnemy(const std::string& enemy, const std::string& name,
                                                  const std::string& aiScript, const std::string& skillScript) {
  writeScript("ai/" + name + ".lua", aiScript);
  writeScript("skill/" + name + ".lua", skillScript);
  addScriptedEnemy(enemy, "ai/" + name + ".lua", name + "ai", name + "skill", name);
  return createEnemyAt(gameMain.getMapMediator(), enemy, 600, 300, false, true, 0, 1);
}
