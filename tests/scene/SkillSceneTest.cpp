// The heroine's skills from the demo game root, headless on the SDL
// platform: her stroke on X strikes a frog, her full-tension wave on Z+X
// slows the game. The skills are the demo's records and compiled scripts;
// the frames are written to build/tests/scene/skills_*.png to be looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/world/actors/Enemy.h"
#include "game/world/actors/EnemyFactory.h"
#include "game/world/actors/MoverVisitor.h"
#include "game/world/actors/Player.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataLoader.h"
#include "data/SolidDataTables.h"
#include "data/records/CharaRecords.h"
#include "data/records/Items.h"
#include "data/records/MapRecords.h"
#include "data/records/SkillRecords.h"
#include "game/GameMain.h"
#include "game/GameState.h"
#include "services/graphics/Camera.h"
#include "services/graphics/Drawer.h"
#include "game/world/map/GroundLine.h"
#include "game/world/map/MapMediator.h"
#include "game/models/Equipment.h"
#include "game/models/Play.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/sdl/SdlServices.h"
#include "scene/DemoRootScene.h"
#include "game/world/skills/Skill.h"
#include "support/BuildPaths.h"
#include "support/GameMainProbe.h"
#include "support/GameReset.h"
#include "support/MoverInside.h"

namespace fs = std::filesystem;

namespace {

class SkillScene : public scene::DemoRootScene {
 protected:
  void SetUp() override {
    DemoRootScene::SetUp();
    if (HasFatalFailure()) return;
    // The heroine plays with a sword.
    beginEmptyPlay();
    GameMainProbe::countAsIn(GameMain::FIELD);
    GameMainProbe::runState(gameMain.getFieldState());
    SolidDataLoader::load();
    SolidDataLoader::loadMapData("bodies_test");
    MapData* map = SolidDataFacade::getInstance()->getMapData("bodies_test");
    ASSERT_TRUE(map && map->fullDataLoaded);
    hub = std::make_shared<MapMediator>(*map);
    hub->initGrids(map->xdist, map->ydist);
    for (const GroundData& g : map->l_GroundData) hub->addGround(std::make_shared<Ground>(g));
    GameMainProbe::useHub(hub);

    const CharaData* duzi = SolidDataFacade::getInstance()->getCharaData("duzi");
    ASSERT_TRUE(duzi);
    heroine = std::make_shared<Player>(SaveData::PlayerData(), *duzi);
    heroine->motion().placeAt(Coordinates(300, 200));
    hub->setPlayer(heroine);
    for (int i = 0; i < 30; ++i) hub->update();
    ASSERT_FALSE(heroine->motion().getGroundLine().expired());
  }

  void release() override {
    heroine.reset();
    hub.reset();
  }

  // The demo's skill of that name on the heroine's button.
  std::shared_ptr<Skill> give(const std::string& name, int button) {
    const SkillData* record = SolidDataFacade::getInstance()->getSkillData(name);
    EXPECT_TRUE(record) << name;
    if (!record) return nullptr;
    auto skill = std::make_shared<Skill>(*record, button, 1, heroine);
    heroine->addSkill(button, skill);
    EXPECT_TRUE(skill->getLuaState());
    return skill;
  }

  void shoot(const std::string& name) {
    Camera::getInstance()->setPosition(heroine->physics().pos.x, 360);
    platform::system().clearScreen();
    Drawer::getInstance()->draw(false);
    fs::path out = fs::path(LAKESONG_BINARY_DIR) / "tests" / "scene";
    fs::create_directories(out);
    EXPECT_TRUE(platform::graphics().saveScreenPng((out / ("skills_" + name + ".png")).string()));
  }

  std::shared_ptr<MapMediator> hub;
  std::shared_ptr<Player> heroine;
};

TEST_F(SkillScene, TheStrokeStrikesAFrogAndTheWaveSlowsTheGame) {
  platform::LogCapture log;
  auto stroke = give("水切り", 1);
  auto wave = give("大波", 13);
  ASSERT_TRUE(stroke && wave);
  // With the demo's first sword (the stroke's reach is the sword's).
  auto& swords = SolidDataFacade::getInstance()->tables().swordData;
  ASSERT_EQ(swords.count("木の枝"), 1u);
  auto branch = std::make_shared<EquipItem>(swords.at("木の枝"));
  gameMain.play().equipment().equip(ITEM_SWORD, false, branch);
  ASSERT_EQ(heroine->getSwordLength(), 60);
  auto frog = createEnemyAt("カエル", heroine->physics().pos.x + 70, heroine->physics().pos.y + 40, true,
                            true, 1000, *heroine);
  ASSERT_TRUE(frog);
  const int full = frog->getHP();

  ASSERT_TRUE(heroine->tryStartSkill(1));
  hub->update();
  shoot("stroke");
  for (int i = 0; i < 12 && heroine->getUsingSkill(); ++i) hub->update();
  EXPECT_FALSE(heroine->getUsingSkill());
  hub->update();
  EXPECT_LT(frog->getHP(), full);

  heroine->setTension(heroine->getMaxTension());
  heroine->breakCombo();
  ASSERT_TRUE(heroine->tryStartSkill(13));
  hub->update();
  hub->update();
  EXPECT_EQ(gameMain.getSpeedDivisor(), 3);
  shoot("wave");
  for (int i = 0; i < 30 && heroine->getUsingSkill(); ++i) hub->update();
  EXPECT_EQ(gameMain.getSpeedDivisor(), 1);
  for (const std::string& line : log.lines())
    EXPECT_EQ(line.find(".lua"), std::string::npos) << line;  // no script failed
}

}  // namespace
