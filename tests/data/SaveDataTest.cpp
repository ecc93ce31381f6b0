#include <gtest/gtest.h>
#include <sys/resource.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "game/world/actors/Player.h"
#include "data/FatalDataError.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataTables.h"
#include "data/archive/Archive32.h"
#include "game/world/map/MapMediator.h"
#include "game/models/Inventory.h"
#include "game/models/Play.h"
#include "platform/Encoding.h"
#include "platform/Log.h"
#include "services/graphics/Camera.h"
#include "game/GameMain.h"
#include "support/GameRoot.h"
#include "game/models/LearnedSkills.h"
#include "support/GameMainProbe.h"
#include "support/GameReset.h"

namespace {

using SDM = SaveDataManager;

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class SaveDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& t = SolidDataFacade::getInstance()->tables();
    t.constData["HP_FIRST"] = 50;
    for (const char* name : {"slash", "storm"}) t.skillData[name].name = name;
    t.skillData["slash"].masterLevel = 1;
    t.skillData["slash"].maxLevel = 5;
    t.skillData["storm"].masterLevel = 4;
    t.skillData["storm"].number = 2;
    t.charaData["duzi"].name = "duzi";
  }

  // Slot `slot` stored with a few recognisable values.
  SaveData& storeSlot(int slot) {
    SaveData& s = SDM::getAllSaveData().saveDatas[slot];
    s.playerData.mapName = "lake_shore";
    s.playerData.position = Coordinates(300.0, 42.0);
    s.money = 900;
    s.setFlag("met_moki", 2);
    return s;
  }

  ScratchGameRoot root;
};

TEST_F(SaveDataTest, WithoutAPlayTheAccessorsAnswerTheDefaultsAndSettersDoNothing) {
  platform::LogCapture log;
  const SaveData::KeyConfigData& keys = SDM::getKeyConfigData();
  EXPECT_EQ((std::vector<int>{keys.jumpKey, keys.attackKey1, keys.attackKey2, keys.attackKey3, keys.changeKey,
                              keys.menuKey, keys.eventKey, keys.portalKey, keys.cancelKey}),
            (std::vector<int>{46, 44, 45, 32, 42, 57, 44, 200, 45}));
  const SaveData::ConfigData& config = SDM::getConfigData();
  EXPECT_EQ(config.BGMVolume, 1.0);
  EXPECT_EQ(config.messageSpeed, 3);
  EXPECT_TRUE(config.isMessageLogOn);
  EXPECT_TRUE(config.isCunyaRed);
  EXPECT_FALSE(config.is30FPS);
  EXPECT_TRUE(log.lines().empty());

  const auto& skills = SDM::getMasteredSkillDatas();
  ASSERT_EQ(skills.masteredSkills.size(), 1u);
  EXPECT_EQ(skills.masteredSkills.at("slash").skillLevel, 1);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"pPlayingDataがないのでデフォルトdefaultSkillsを返します"});

  log.clear();
  EXPECT_EQ(SDM::getFlag("met_moki"), -1);
  SDM::setFlag("met_moki", 1);
  SDM::setFlag("x", -3);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"プレイ中のデータが空です。", "プレイ中のデータが空です。",
                                                   "(注意)フラグxの値が負に設定されました",
                                                   "プレイ中のデータが空です。"}));

  log.clear();
  SDM::addMoney(25);
  SDM::addSkillPoint(3);
  SDM::setMessageSpeed(9);
  SDM::setBGMVolume(0.2);
  SDM::setSkillKeyAssignments({{SKILL_X, L"slash"}});
  EXPECT_EQ(SDM::getPlayerPosition(), std::make_pair(123.0, 1234.0));
  EXPECT_EQ(SDM::getMapName(), "null");
  EXPECT_EQ(SDM::getChapter(), 1);
  EXPECT_EQ(SDM::getMoney(), 0);
  EXPECT_EQ(SDM::getSkillPoint(), 0);
  EXPECT_EQ(SDM::getCurrentSlot(), -1);
  EXPECT_EQ(SDM::getConfigData().messageSpeed, 3);
  EXPECT_EQ(SDM::getConfigData().BGMVolume, 1.0);
  EXPECT_EQ(getPlayerNextLevelExp(), 0);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(SaveDataTest, PlayingDataFlagsMoneyAndConfiguration) {
  storeSlot(2).setFlag("chap2_end", 1);
  SDM::getAllSaveData().saveDatas[2].setFlag("chap1_end", 0);
  gameMain.playData(2, false);
  platform::LogCapture log;
  EXPECT_EQ(SDM::getFlag("met_moki"), 2);
  EXPECT_EQ(SDM::getFlag("absent"), -1);
  EXPECT_EQ(SDM::getChapter(), 2);
  SDM::setFlag("x", -3);
  EXPECT_EQ(SDM::getFlag("x"), -3);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"(注意)フラグxの値が負に設定されました"});

  log.clear();
  SDM::getPlayingData()->money = 100;
  SDM::addMoney(25);
  EXPECT_EQ(SDM::getMoney(), 125);
  // The money's trace only in a verbose run.
  EXPECT_TRUE(log.lines().empty());
  platform::VerboseLog traces;
  SDM::addMoney(0);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"+0money (total 125)"});
  // No debt: a payment past what is held leaves 0; sums stop at the int's end.
  for (auto [amount, total] : {std::pair{-200, 0}, {INT_MIN, 0}, {INT_MAX, INT_MAX}, {1, INT_MAX}, {-5, INT_MAX - 5}}) {
    SDM::addMoney(amount);
    EXPECT_EQ(SDM::getMoney(), total) << amount;
  }

  int applied = 0, cleared = 0;
  SDM::sceneHooks().applyBGMVolume = [&] { ++applied; };
  SDM::sceneHooks().clearMessageLog = [&] { ++cleared; };
  SDM::setBGMVolume(0.25);
  SDM::setMessageLogOn(true);
  EXPECT_EQ(SDM::getConfigData().BGMVolume, 0.25);
  EXPECT_TRUE(SDM::getConfigData().isMessageLogOn);
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(cleared, 1);
  for (auto [given, kept] : {std::pair{-5, 0}, std::pair{0, 0}, std::pair{7, 7}}) {
    SDM::setMessageSpeed(given);
    EXPECT_EQ(SDM::getConfigData().messageSpeed, kept) << given;
  }
  SDM::setSkillKeyAssignments({{SKILL_X, L"slash"}, {SKILL_JUMP_CANCEL, L"storm"}});
  EXPECT_EQ(SDM::getMasteredSkillDatas().keyAssignments,
            (std::map<eSkillButton, std::string>{{SKILL_X, "slash"}, {SKILL_JUMP_CANCEL, "storm"}}));
  // The stored slot changes only when saved.
  EXPECT_EQ(SDM::getSaveData(2)->money, 900);
}

TEST_F(SaveDataTest, CopyAndDeleteSlots) {
  storeSlot(1);
  platform::LogCapture log;
  SDM::copyData(4, 1);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"コピー元のデータ4がありません"});
  EXPECT_EQ(SDM::getSaveData(1)->money, 900);
  EXPECT_EQ(SDM::getSaveData(4), nullptr);

  SDM::copyData(1, 3);
  ASSERT_NE(SDM::getSaveData(3), nullptr);
  EXPECT_EQ(SDM::getSaveData(3)->getMapName(), "lake_shore");
  SDM::getSaveData(3)->money = 1;
  EXPECT_EQ(SDM::getSaveData(1)->money, 900);
  SDM::deleteData(1);
  EXPECT_EQ(SDM::getSaveData(1), nullptr);
}

TEST_F(SaveDataTest, PlayDataStartsTheRightMapWithTheRightSettings) {
  storeSlot(0).configData.isMessageLogOn = false;  // even a stored slot 0 starts on the start map
  struct Case {
    int slot;
    std::string map;
    bool messageLog;
  };
  // A new journey's message log is on, as a journey's just tied to an empty
  // record (slot 1) is; a stored record keeps its own setting.
  for (const Case& c : {Case{-1, "game_start_map", true}, Case{0, "game_start_map", false},
                        Case{1, "cunya_bedroom", true}}) {
    std::vector<std::string> maps;
    // The map is built with its darkening, as a portal's change is.
    SDM::sceneHooks().changeMap = [&](const MapEntryInfo& e) {
      maps.push_back(e.mapName + (e.noDarken ? " (no darkening)" : ""));
    };
    gameMain.playData(c.slot, false);
    EXPECT_EQ(SDM::getMapName(), c.map) << c.slot;
    EXPECT_EQ(maps, std::vector<std::string>{c.map}) << c.slot;
    EXPECT_EQ(SDM::getConfigData().isMessageLogOn, c.messageLog) << c.slot;
    EXPECT_EQ(SDM::getCurrentSlot(), c.slot);
  }
  // Slot 1 was absent: a default play, and still nothing stored.
  EXPECT_EQ(SDM::getMoney(), 100);
  EXPECT_EQ(SDM::getPlayingData()->playerData.HP, 50);
  EXPECT_EQ(SDM::getSaveData(1), nullptr);
}

TEST_F(SaveDataTest, PlayDataRunsTheSceneStepsInOrder) {
  SaveData& s = storeSlot(2);
  s.playerData.HP = 0;
  std::vector<std::string> steps;
  auto& h = SDM::sceneHooks();
  h.clearDamageNumbers = [&] { steps.push_back("damage numbers"); };
  h.stopAllSE = [&] { steps.push_back("stop SE"); };
  h.stopBGM = [&] { steps.push_back("stop BGM"); };
  h.changeMap = [&](const MapEntryInfo& e) { steps.push_back("map " + e.mapName); };
  h.clearMessageLog = [&] { steps.push_back("message log"); };
  h.buildPlayer = [&](const SaveData::PlayerData& p, const CharaData* heroine) {
    steps.push_back("player HP " + std::to_string(p.HP) + (heroine ? " duzi" : " none"));
  };
  h.restoreFriends = [&] { steps.push_back("friends"); };
  h.showPlayerStatus = [&] { steps.push_back("HUD"); };
  SolidDataFacade::getInstance()->tables().charaData["duzi"].name = "duzi";

  gameMain.playData(2, false);
  EXPECT_EQ(steps, (std::vector<std::string>{"damage numbers", "stop SE", "stop BGM", "map lake_shore",
                                             "message log", "player HP 1 duzi", "friends", "HUD"}));
  // A stored HP of 0 starts with 1; the stored slot keeps its 0.
  EXPECT_EQ(SDM::getPlayingData()->playerData.HP, 1);
  EXPECT_EQ(SDM::getSaveData(2)->playerData.HP, 0);

  steps.clear();
  gameMain.playData(2, true);
  EXPECT_EQ(steps, (std::vector<std::string>{"message log", "player HP 1 duzi", "friends", "HUD"}));
}

TEST_F(SaveDataTest, PlayDataPlacesThePlayerAndTheCameraUnlessTheSceneIsKept) {
  // The scene steps the game installs.
  GameMain::installHooks();
  storeSlot(2);
  auto hub = std::make_shared<MapMediator>(4000, 2000, "lake_shore");
  GameMainProbe::useHub(hub);
  SDM::sceneHooks().buildPlayer = [&](const SaveData::PlayerData&, const CharaData*) {
    hub->setPlayer(std::make_shared<Player>());
  };
  std::shared_ptr<Camera> camera = Camera::getInstance();
  camera->setZoom(2.0);
  camera->disableFollow();

  gameMain.playData(2, false);
  EXPECT_EQ(hub->getPlayer()->physics().pos, Coordinates(300.0, 42.0));
  EXPECT_EQ(camera->zoom, 1.0);
  EXPECT_TRUE(camera->follow);
  Coordinates target = camera->getFollowTarget();
  EXPECT_EQ(Coordinates(camera->x, camera->y), target);

  gameMain.playData(2, true);
  EXPECT_EQ(hub->getPlayer()->physics().pos, Coordinates(0.0, 0.0));  // where the new player was built
  GameMainProbe::useHub(nullptr);
  Camera::resetInstance();
}

TEST_F(SaveDataTest, DebugSkillsAreStrippedAndOnlyLearnedAssignmentsRestored) {
  SaveData& s = storeSlot(1);
  auto& learned = s.masteredSkillDatas.masteredSkills;
  learned["slash"] = {"slash", 3};
  learned["スーパーデバッグ斬り"] = {"スーパーデバッグ斬り", 1};
  learned["デバッグ"] = {"デバッグ", 1};
  auto& keys = s.masteredSkillDatas.keyAssignments;
  keys[SKILL_X] = "slash";
  keys[SKILL_D] = "スーパーデバッグ斬り";
  keys[SKILL_JUMP_CANCEL] = "storm";  // not learned

  gameMain.playData(1, false);
  const auto& playing = SDM::getPlayingData()->masteredSkillDatas;
  EXPECT_EQ(playing.masteredSkills.size(), 1u);
  EXPECT_EQ(playing.masteredSkills.count("slash"), 1u);
  EXPECT_EQ(playing.keyAssignments,
            (std::map<eSkillButton, std::string>{{SKILL_X, "slash"}, {SKILL_JUMP_CANCEL, "storm"}}));

  // The learned skills hold what the save restored, at the saved levels.
  LearnedSkills& skills = gameMain.play().skills();
  ASSERT_EQ(skills.skills().size(), 1u);
  EXPECT_EQ(skills.skills()[0]->record.name, "slash");
  EXPECT_EQ(skills.skills()[0]->level, 3);
  ASSERT_EQ(skills.assignments().size(), 1u);
  EXPECT_EQ(skills.assignments().at(SKILL_X).name, L"slash");
  EXPECT_EQ(skills.assignments().at(SKILL_X).level, 3);

  // The learned skills rebuilt from the save by the save's own step.
  skills.clear();
  gameMain.play().restoreSkills(*SDM::getPlayingData());
  EXPECT_EQ(skills.skills().size(), 1u);
  EXPECT_EQ(skills.assignments().size(), 1u);
}

TEST_F(SaveDataTest, ItemsGoToTheItemPageAndBackWhenSaved) {
  SaveData& s = storeSlot(1);
  EquipItem sword, ring;
  sword.name = "blade";
  sword.kind = ITEM_SWORD;
  ring.name = "ring";
  ring.kind = ITEM_ACCE;
  s.itemData.equipItems = {ring, sword};
  s.playerData.equippingSwordNum = 1;
  s.playerData.equippingStarNum = -1;
  s.playerData.equippingAcceNum = 0;
  EtcItem herb, none;
  herb.name = "herb";
  none.name = "none";
  // A saved stack of none holds nothing and is not restored.
  s.itemData.etcItems = {{herb, 4}, {none, 0}, {none, INT_MIN}};

  gameMain.playData(1, false);
  Inventory* bag = &gameMain.play().inventory();
  EXPECT_EQ(bag->getEquippedSwordIndex(), 1);
  EXPECT_EQ(bag->getEquippedStarIndex(), -1);
  EXPECT_EQ(bag->getEquippedAccessoryIndex(), 0);
  ASSERT_EQ(bag->ordinary().size(), 1u);
  EXPECT_EQ(bag->ordinary()[0]->count, 4);

  // Play on: a new ordinary item, then save into the slot.
  EtcItem cake;
  cake.name = "cake";
  bag->addEtcItem(cake, 2);
  gameMain.play().skills().addMasteredSkill("storm", 2);
  EXPECT_TRUE(SDM::save(gameMain.play()));
  const SaveData& saved = *SDM::getSaveData(1);
  ASSERT_EQ(saved.itemData.etcItems.size(), 2u);
  EXPECT_EQ(saved.itemData.etcItems[1].first.name, "cake");
  EXPECT_EQ(saved.itemData.equipItems.size(), 2u);
  EXPECT_EQ(saved.playerData.equippingSwordNum, 1);
  EXPECT_EQ(saved.playerData.equippingStarNum, -1);
  EXPECT_EQ(saved.masteredSkillDatas.masteredSkills.at("storm").skillLevel, 2);
}

// A play holds what it reads of a record to its range once, as it starts:
// the configuration page's message speed (0 to 7: the page computes 7 minus
// it) and volumes (0 to 1), each learned skill's level (1 to its record's
// highest) and the skill points (never below 0).
TEST_F(SaveDataTest, APlayHoldsTheRecordsFiguresToTheirRanges) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    int saved;
    double volume;
    int speed, level, points;
    double heldVolume;
  };
  const Case cases[] = {
      {INT_MIN, -inf, 0, 1, 0, 0.0},       {-1, -0.5, 0, 1, 0, 0.0},
      {3, 0.25, 3, 3, 3, 0.25},            {8, 1.5, 7, 5, 8, 1.0},
      {INT_MAX, inf, 7, 5, INT_MAX, 1.0},  {4, std::nan(""), 4, 4, 4, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    SaveData& s = storeSlot(1);
    s.configData.messageSpeed = c.saved;
    s.configData.totalVolume = s.configData.BGMVolume = s.configData.SEVolume = s.configData.voiceVolume = c.volume;
    s.masteredSkillDatas.masteredSkills["slash"] = {"slash", c.saved};
    s.currentSkillPoint = c.saved;
    gameMain.playData(1, false);
    const SaveData& playing = *SDM::getPlayingData();
    EXPECT_EQ(playing.configData.messageSpeed, c.speed);
    for (double v : {playing.configData.totalVolume, playing.configData.BGMVolume, playing.configData.SEVolume,
                     playing.configData.voiceVolume})
      EXPECT_EQ(v, c.heldVolume);
    EXPECT_EQ(playing.masteredSkillDatas.masteredSkills.at("slash").skillLevel, c.level);
    EXPECT_EQ(playing.currentSkillPoint, c.points);
  }

  // A skill is made for each button assignment: only codes a chord gives
  // are kept.
  SaveData& s = storeSlot(1);
  s.masteredSkillDatas.masteredSkills["slash"] = {"slash", 1};
  for (int code : {INT_MIN, -1, 0, int{SKILL_X}, 15, int{SKILL_KEY9}, 29, INT_MAX})
    s.masteredSkillDatas.keyAssignments[static_cast<eSkillButton>(code)] = "slash";
  gameMain.playData(1, false);
  EXPECT_EQ(SDM::getPlayingData()->masteredSkillDatas.keyAssignments,
            (std::map<eSkillButton, std::string>{{SKILL_X, "slash"}, {SKILL_KEY9, "slash"}}));
  // Points added past the int's end stop there.
  SDM::addSkillPoint(INT_MAX);
  SDM::addSkillPoint(INT_MAX);
  EXPECT_EQ(SDM::getSkillPoint(), INT_MAX);
}

// Start-up reads only the records: the items of the slots (a save may hold
// thousands of swords, each with a weapon script) are built when a slot is
// played, and then only those that go into the bag, without their windows
// or interpreters until they are shown or strike.
TEST_F(SaveDataTest, TheFileIsReadAsStoredAndAPlayBuildsOnlyWhatGoesIntoTheBag) {
  struct Asked : ItemPresenter {
    std::map<std::string, int> count;
    void loadIcon(Item&) override { ++count["icon"]; }
    void buildInfoWindow(EquipItem&) override { ++count["window"]; }
    void buildInfoWindow(ConsumeItem&) override { ++count["window"]; }
    void loadWeaponImage(EquipItem&) override { ++count["weapon"]; }
    void makeEquipIcon(EquipItem&) override { ++count["equipIcon"]; }
    void loadSwordScript(EquipItem& sword) override {
      ++count["script"];
      sword.swordScript = std::make_shared<SwordScript>([this] {
        ++count["interpreter"];
        return std::shared_ptr<lua_State>();
      });
    }
    void prepareUseEvent(ConsumeItem&) override { ++count["useEvent"]; }
  };
  auto asked = std::make_shared<Asked>();
  SolidDataFacade::Tables& t = SolidDataFacade::getInstance()->tables();
  SwordData& blade = t.swordData["blade"];
  blade.name = "blade";
  blade.kind = ITEM_SWORD;
  blade.scriptName = "cut";
  t.itemData["blade"] = blade;
  SaveData& s = storeSlot(1);
  EquipItem sword;
  sword.name = "blade";
  s.itemData.equipItems.assign(1000, sword);
  ConsumeItem flute;
  flute.name = "flute";
  s.itemData.consumeItems.assign(1000, {flute, 1});
  recordHooks().itemPresenter = asked;

  ASSERT_TRUE(SDM::saveAllSaveData());
  SaveDataManager::resetInstance();
  SDM::loadAllSaveData();
  ASSERT_EQ(SDM::getSaveData(1)->itemData.equipItems.size(), 1000u);
  EXPECT_EQ(SDM::getSaveData(1)->itemData.equipItems[0].kind, ITEM_SWORD);  // from the tables
  EXPECT_EQ(asked->count, (std::map<std::string, int>{}));

  gameMain.playData(1, false);
  EXPECT_EQ(gameMain.play().inventory().equipment().size(), 1000u);
  EXPECT_EQ(asked->count,
            (std::map<std::string, int>{{"equipIcon", 1000}, {"icon", 1000}, {"script", 1000}, {"weapon", 1000}}));
  gameMain.play().inventory().equipment().at(0)->infoWindow();
  EXPECT_EQ(asked->count["window"], 1);
  EXPECT_EQ(asked->count["interpreter"], 0);
}

// The save file's own tests, in both places a save file is kept: the game
// root's "SaveData/" and a folder in the user's data folder (an absolute
// path outside the root, here with a name outside ASCII as a home folder
// may have), which the program chooses for a root that cannot be written.
class SaveFileTest : public SaveDataTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    SaveDataTest::SetUp();
    // The saves below keep a play.
    beginEmptyPlay();
    if (GetParam()) {
      const std::string user = reinterpret_cast<const char*>(u8"ユーザー");
      SDM::setSaveFolder((root.root() / "home" / user / ".local/share/lakesong/demo-0123456789abcdef").string());
    }
    std::filesystem::create_directories(SDM::saveFolder());
  }
};

INSTANTIATE_TEST_SUITE_P(Places, SaveFileTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "InTheUsersDataFolder" : "InTheGameRoot"; });

TEST_P(SaveFileTest, SaveStoresTheLiveStateAndTheFileReadsBack) {
  SDM::loadAllSaveData();
  storeSlot(2);
  gameMain.playData(2, false);
  SDM::sceneHooks().readPlayerStats = [](SaveData::PlayerData& p) {
    p.level = 7;
    p.HP = 33;
    return true;
  };
  SDM::getPlayingData()->checkSum = 99;
  ASSERT_TRUE(SDM::save(gameMain.play()));

  SaveDataManager::resetInstance();
  SDM::loadAllSaveData();
  const SaveData* back = SDM::getSaveData(2);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->playerData.level, 7);
  EXPECT_EQ(back->playerData.HP, 33);
  EXPECT_EQ(back->money, 900);
  EXPECT_EQ(back->checkSum, 0);
  EXPECT_EQ(back->getFlag("met_moki"), 2);
  EXPECT_FALSE(std::filesystem::exists(SDM::tempPath()));
}

TEST_P(SaveFileTest, NewGameSaveRewritesTheFileWithoutStoring) {
  SDM::loadAllSaveData();
  storeSlot(3);
  gameMain.playData(-1, false);
  SDM::getPlayingData()->money = 5;
  ASSERT_TRUE(SDM::save(gameMain.play()));
  SaveDataManager::resetInstance();
  SDM::loadAllSaveData();
  EXPECT_EQ(SDM::getAllSaveData().saveDatas.size(), 1u);
  EXPECT_EQ(SDM::getSaveData(3)->money, 900);
  EXPECT_EQ(SDM::getSaveData(-1), nullptr);
}

// Nothing is written at start: a game root may come without its save
// folder, and it (or the user's data folder) is made by the first save; a
// game played and quit without saving leaves nothing behind.
TEST_P(SaveFileTest, NothingIsWrittenBeforeTheFirstSave) {
  const std::filesystem::path made = GetParam() ? root.root() / "home" : "SaveData";
  for (bool folderThere : {true, false}) {
    SaveDataManager::resetInstance();
    std::filesystem::remove_all(made);
    if (folderThere) std::filesystem::create_directories(SDM::saveFolder());
    platform::LogCapture log;
    SDM::loadAllSaveData();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(std::filesystem::exists(made), folderThere);
    EXPECT_FALSE(std::filesystem::exists(SDM::savePath()));
    EXPECT_EQ(SDM::whyNotKept(), "");
  }
  storeSlot(1);
  ASSERT_TRUE(SDM::saveAllSaveData());
  AllSaveData back;
  readArchiveFile(SDM::savePath(), back);
  EXPECT_EQ(back.saveDatas.count(1), 1u);
}

TEST_P(SaveFileTest, DamagedSaveFileIsMovedAsideAndPlayGoesOnEmpty) {
  storeSlot(1);
  ASSERT_TRUE(SDM::saveAllSaveData());
  std::string good = fileBytes(SDM::savePath());
  const std::string damaged = good.substr(0, good.size() / 2);
  // An earlier damaged copy is never overwritten: the next free name.
  std::ofstream(SDM::brokenPath()) << "earlier";
  std::ofstream(SDM::brokenPath() + ".1") << "earlier too";
  std::ofstream(SDM::savePath(), std::ios::binary | std::ios::trunc) << damaged;

  SaveDataManager::resetInstance();
  platform::LogCapture log;
  SDM::loadAllSaveData();
  EXPECT_TRUE(SDM::getAllSaveData().saveDatas.empty());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].rfind("(ex) SaveDataManager::loadAllSaveData()", 0), 0u) << log.lines()[0];
  EXPECT_EQ(fileBytes(SDM::brokenPath() + ".2"), damaged);
  EXPECT_EQ(fileBytes(SDM::brokenPath()), "earlier");
  EXPECT_EQ(fileBytes(SDM::brokenPath() + ".1"), "earlier too");

  // Play on and save: the damaged copy stays.
  storeSlot(3);
  ASSERT_TRUE(SDM::saveAllSaveData());
  EXPECT_EQ(fileBytes(SDM::brokenPath() + ".2"), damaged);
  AllSaveData back;
  readArchiveFile(SDM::savePath(), back);
  EXPECT_EQ(back.saveDatas.count(3), 1u);
}

// Renaming needs no disk space, so a full disk cannot lose the damaged
// file; when it still cannot go aside (here: every name is taken), saving
// would replace the only copy, so every save is refused until it can go.
TEST_P(SaveFileTest, DamagedSaveThatCannotBeMovedAsideRefusesEverySave) {
  const std::string damaged = "serialization::archive, but cut short";
  std::ofstream(SDM::savePath(), std::ios::binary) << damaged;
  for (int n = 0; n < 100; ++n)
    std::ofstream(SDM::brokenPath() + (n ? "." + std::to_string(n) : "")) << n;

  platform::LogCapture log;
  SDM::loadAllSaveData();
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_NE(log.lines()[1].find("セーブしません"), std::string::npos) << log.lines()[1];
  storeSlot(1);
  log.clear();
  EXPECT_FALSE(SDM::save(gameMain.play()));
  EXPECT_FALSE(SDM::saveAllSaveData());
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].rfind("(ex) SaveDataManager::saveAllSaveData()", 0), 0u) << log.lines()[0];
  EXPECT_EQ(fileBytes(SDM::savePath()), damaged);

  // Once a name is free the damaged file goes there and saving works again.
  std::filesystem::remove(SDM::brokenPath() + ".42");
  EXPECT_TRUE(SDM::saveAllSaveData());
  EXPECT_EQ(fileBytes(SDM::brokenPath() + ".42"), damaged);
  AllSaveData back;
  readArchiveFile(SDM::savePath(), back);
  EXPECT_EQ(back.saveDatas.count(1), 1u);
}

// A link planted where the temporary file is made is never written through,
// and temporary files of a killed save go at the next start.
TEST_P(SaveFileTest, SavingNeverWritesThroughALinkAndStaleTemporaryFilesGo) {
  const std::filesystem::path outside = root.root() / "outside.txt";
  std::ofstream(outside) << "not the game's";
  std::filesystem::create_symlink(outside, SDM::tempPath());
  std::ofstream(SDM::tempPath() + ".1a2b3c4d") << "left by a killed save";

  SDM::loadAllSaveData();
  storeSlot(2);
  ASSERT_TRUE(SDM::saveAllSaveData());
  EXPECT_EQ(fileBytes(outside.string()), "not the game's");
  for (const auto& entry : std::filesystem::directory_iterator(SDM::saveFolder()))
    EXPECT_EQ(entry.path().filename(), "SaveData");

  // Planted again after the start: the save still does not follow it.
  std::filesystem::create_symlink(outside, SDM::tempPath());
  ASSERT_TRUE(SDM::saveAllSaveData());
  EXPECT_EQ(fileBytes(outside.string()), "not the game's");
  EXPECT_TRUE(std::filesystem::is_symlink(SDM::tempPath()));
}

// Under a file size limit the write fails like a full disk: the game is not
// killed by SIGXFSZ halfway through a save.
TEST_P(SaveFileTest, AFileSizeLimitFailsTheSaveInsteadOfKillingTheGame) {
  storeSlot(1);
  ASSERT_TRUE(SDM::saveAllSaveData());
  const std::string old = fileBytes(SDM::savePath());
  SDM::getSaveData(1)->playerData.mapName = std::string(4096, 'x');
  auto saveUnderLimit = [&] {
    rlimit limit;
    limit.rlim_cur = limit.rlim_max = 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    platform::LogCapture quiet;
    const bool saved = SDM::saveAllSaveData();
    std::_Exit(!saved && fileBytes(SDM::savePath()) == old && quiet.lines().size() == 1 ? 0 : 1);
  };
  EXPECT_EXIT(saveUnderLimit(), ::testing::ExitedWithCode(0), "");
}

// A folder where the save file should be holds no records and takes none:
// the game plays without them, says so once, and leaves the folder as it is.
TEST_P(SaveFileTest, AFolderInTheSaveFilesPlacePlaysWithoutRecords) {
  std::filesystem::create_directory(SDM::savePath());
  std::ofstream(SDM::savePath() + "/kept") << "the player's";
  platform::LogCapture log;
  SDM::loadAllSaveData();
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].rfind("記録は残りません: ", 0), 0u) << platform::cp932ToUtf8(log.lines()[0]);
  EXPECT_NE(log.lines()[0].find("がフォルダなので"), std::string::npos) << platform::cp932ToUtf8(log.lines()[0]);
  EXPECT_TRUE(SDM::getAllSaveData().saveDatas.empty());
  storeSlot(1);
  EXPECT_FALSE(SDM::save(gameMain.play()));
  EXPECT_FALSE(SDM::saveAllSaveData());
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(fileBytes(SDM::savePath() + "/kept"), "the player's");
}

// A folder that cannot be made (a file in its place, as a home that
// cannot be written fails): the game plays on keeping no records, says
// why once, naming the folder as the player knows its path, and writes
// nothing.
TEST_P(SaveFileTest, WithoutAFolderForTheSaveTheGamePlaysOnKeepingNothing) {
  std::filesystem::remove_all(SDM::saveFolder());
  std::ofstream(SDM::saveFolder()) << "a file where the folder should be";
  platform::LogCapture log;
  SDM::loadAllSaveData();
  ASSERT_EQ(log.lines().size(), 1u);
  const std::string& line = log.lines()[0];
  EXPECT_EQ(line.rfind("記録は残りません: ", 0), 0u) << platform::cp932ToUtf8(line);
  EXPECT_NE(line.find(platform::utf8ToCp932(SDM::saveFolder()) + "を作成できません: "), std::string::npos)
      << platform::cp932ToUtf8(line);
  storeSlot(1);
  EXPECT_FALSE(SDM::save(gameMain.play()));
  EXPECT_FALSE(SDM::saveAllSaveData());
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(fileBytes(SDM::saveFolder()), "a file where the folder should be");
}

// Records the program found no place to keep (data/SaveFolder.h) are read
// where they are and never written: not the save, not a stale temporary
// file, not a damaged save moved aside.
TEST_P(SaveFileTest, RecordsNotKeptAreReadButNeverWritten) {
  storeSlot(2);
  ASSERT_TRUE(SDM::saveAllSaveData());
  const std::string good = fileBytes(SDM::savePath());
  std::ofstream(SDM::tempPath() + ".1a2b3c4d") << "left by a killed save";
  SaveDataManager::resetInstance();
  SDM::setSaveFolder(SDM::saveFolder(), "the reason");

  platform::LogCapture log;
  SDM::loadAllSaveData();
  EXPECT_EQ(log.lines(), std::vector<std::string>{"記録は残りません: the reason"});
  ASSERT_NE(SDM::getSaveData(2), nullptr);
  gameMain.playData(2, false);
  EXPECT_FALSE(SDM::save(gameMain.play()));
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(fileBytes(SDM::savePath()), good);
  EXPECT_TRUE(std::filesystem::exists(SDM::tempPath() + ".1a2b3c4d"));

  std::ofstream(SDM::savePath(), std::ios::binary | std::ios::trunc) << good.substr(0, good.size() / 2);
  SaveDataManager::resetInstance();
  log.clear();
  SDM::loadAllSaveData();
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_TRUE(SDM::getAllSaveData().saveDatas.empty());
  EXPECT_FALSE(std::filesystem::exists(SDM::brokenPath()));
  EXPECT_EQ(fileBytes(SDM::savePath()).size(), good.size() / 2);
}

// The player (or a cleaning tool) removes the folder while the game runs:
// the next save makes it again.
TEST_P(SaveFileTest, ASaveFolderRemovedWhileTheGameRunsIsMadeAgain) {
  SDM::loadAllSaveData();
  storeSlot(1);
  ASSERT_TRUE(SDM::saveAllSaveData());
  std::filesystem::remove_all(GetParam() ? root.root() / "home" : std::filesystem::path("SaveData"));
  platform::LogCapture log;
  ASSERT_TRUE(SDM::saveAllSaveData());
  EXPECT_TRUE(log.lines().empty());
  AllSaveData back;
  readArchiveFile(SDM::savePath(), back);
  EXPECT_EQ(back.saveDatas.count(1), 1u);
}

TEST_P(SaveFileTest, FailedWritesKeepTheOldFileAndAreReported) {
  storeSlot(1);
  ASSERT_TRUE(SDM::saveAllSaveData());
  const std::string old = fileBytes(SDM::savePath());
  SDM::getSaveData(1)->money = 1;

  // The new file cannot take the save's name (a folder is in its place).
  std::filesystem::rename(SDM::savePath(), SDM::saveFolder() + "/kept");
  std::filesystem::create_directories(SDM::savePath() + "/inside");
  {
    platform::LogCapture log;
    EXPECT_FALSE(SDM::save(gameMain.play()));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("(ex) SaveDataManager::saveAllSaveData()", 0), 0u) << log.lines()[0];
  }
  std::filesystem::remove_all(SDM::savePath());
  std::filesystem::rename(SDM::saveFolder() + "/kept", SDM::savePath());
  EXPECT_EQ(fileBytes(SDM::savePath()), old);

  // The write stops halfway (a full disk).
  SDM::fileWriter() = [](const void* d, std::size_t n, std::FILE* f) { return std::fwrite(d, 1, n / 2, f); };
  {
    platform::LogCapture log;
    EXPECT_FALSE(SDM::saveAllSaveData());
    EXPECT_EQ(log.lines().size(), 1u);
  }
  EXPECT_EQ(fileBytes(SDM::savePath()), old);
  for (const auto& entry : std::filesystem::directory_iterator(SDM::saveFolder()))
    EXPECT_EQ(entry.path().filename(), "SaveData");
}

}  // namespace
