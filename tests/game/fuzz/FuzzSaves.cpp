// libFuzzer target over the save file as the game reads it: any byte string
// is the file "SaveData/SaveData" of a small game whose tables know the
// demo's items and skills (so the demo's saves seed it), with the game's own
// hooks and item presenter. The file is read at start-up; each of its first
// slots is played (its items built into the bag, the heroine made from her
// saved figures and put where she saved); every item of the bag is shown,
// drawn, equipped and offered for sale; the heroine's statistics, the HUD
// and the configuration page read the play; she strikes an enemy with her
// sword's weapon scripts and is struck; then the play is saved, and the
// file written must read back. Any crash or sanitizer report is a finding;
// a file the game refuses is not.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/world/actors/Enemy.h"
#include "game/world/actors/EnemyFactory.h"
#include "game/world/actors/Player.h"
#include "game/world/balloons/NumInputBalloon.h"
#include "data/SaveDataManager.h"
#include "data/Scrambler.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "data/archive/ArchiveFiles.h"
#include "data/records/CharaRecords.h"
#include "data/records/GameDataFiles.h"
#include "data/records/ItemRecords.h"
#include "data/records/SaveRecords.h"
#include "data/records/SkillRecords.h"
#include "game/GameMain.h"
#include "game/GameState.h"
#include "game/screens/hud/PGauge.h"
#include "services/input/Keyboard.h"
#include "game/world/map/MapMediator.h"
#include "game/screens/menu/ConfigScreen.h"
#include "game/screens/menu/ConfigTab.h"
#include "game/screens/menu/GameMenu.h"
#include "game/models/Inventory.h"
#include "game/models/Play.h"
#include "platform/Keys.h"
#include "support/MapObjectsFixture.h"

namespace {

// The demo's names, as the save files store them (CP932 bytes).
const char* const kBranch = "\x96\xd8\x82\xcc\x8e\x7d";
const char* const kRod = "\x92\xde\x82\xe8\x8a\xc6";
const char* const kOar = "\x9f\x44";
const char* const kNecklace = "\x8a\x4c\x82\xcc\x8e\xf1\x8f\xfc\x82\xe8";
const char* const kHat = "\x94\x9e\x82\xed\x82\xe7\x96\x58\x8e\x71";
const char* const kPebble = "\x8f\xac\x90\xce";
const char* const kShell = "\x8a\x4c\x82\xaa\x82\xe7";
const char* const kNut = "\x96\xd8\x82\xcc\x8e\xc0";
const char* const kScale = "\x8b\x9b\x82\xcc\x82\xa4\x82\xeb\x82\xb1";
const char* const kBoatKey = "\x8f\x4d\x82\xcc\x8c\xae";
const char* const kLetter = "\x91\xba\x92\xb7\x82\xcc\x8e\xe8\x8e\x86";
const char* const kFlute = "\x91\x90\x93\x4a";
const char* const kSkills[] = {
    "\x90\x85\x90\xd8\x82\xe8",                                                  // the stroke
    "\x91\xe5\x94\x67",                                                          // the wave
    "\x95\x82\x82\xab\x90\xce",                                                  // the floating stone
    "\x92\xb5\x82\xcb",                                                          // the leap
    "\x83\x57\x83\x83\x83\x93\x83\x76\x83\x4c\x83\x83\x83\x93\x83\x5a\x83\x8b",  // the jump cancel
    "\x82\xa8\x82\xf1\x82\xd4",                                                  // the piggyback
    "\x94\xf2\x8d\x73",                                                          // flight
    "\x91\xcc\x93\x96\x82\xbd\x82\xe8",                                          // the charge
};

// Only the first slots are played: the title offers four.
constexpr std::size_t kSlotsPlayed = 4;

template <class Rec>
Rec& item(std::map<std::string, Rec>& table, const char* name, int kind, int num) {
  Rec& r = table[name];
  r.name = name;
  r.kind = kind;
  r.num = num;
  r.iconName = "icon.png";
  r.explanation = name;
  r.price = 100;
  r.sellPrice = 40;
  return r;
}

SwordData& sword(SolidDataFacade::Tables& t, const char* name, int num, int atk, int max, const char* prefix,
                 const char* script) {
  SwordData& r = item(t.swordData, name, 0, num);
  r.ATK = atk;
  r.MAX = max;
  r.LEN = 60;
  r.SPD = 3;
  r.composePrefix = prefix;
  r.scriptName = script;
  return r;
}

template <class Rec>
Rec& bonuses(Rec& r, int def, int hp, int str) {
  r.ATK = 2;
  r.DEF = def;
  r.HP = hp;
  r.STR = str;
  r.CRI = 3;
  r.TEN = 5;
  r.EXP_PERCENT = 10;
  return r;
}

class Game : public MapTest {
 public:
  void TestBody() override {}
  void open() { SetUp(); }
  void close() { TearDown(); }

  void run(const std::uint8_t* data, std::size_t size) {
    makeTables();
    writeFile("GameData/" + scrambleResourceName("data/SwordScript/splash"),
              "hits = 0\nfunction main(id, dmg) hits = hits + 1 stun(id) getInfo(id, ENEMY_KIND) return dmg * 2 end\n");
    writeFile(SaveDataManager::kSavePath, std::string(reinterpret_cast<const char*>(data), size));
    startHub("here", 300, 300);
    SaveDataManager::resetInstance();
    try {
      SaveDataManager::loadAllSaveData();
    } catch (const std::exception&) {
      return;  // a file that cannot be opened: the game stops, as it should
    }
    std::vector<int> slots;
    for (const auto& [slot, record] : SaveDataManager::getAllSaveData().saveDatas) {
      if (slots.size() == kSlotsPlayed) break;
      slots.push_back(slot);
    }
    for (int slot : slots) play(slot);
  }

 private:
  void makeTables() {
    SolidDataFacade& f = *SolidDataFacade::getInstance();
    for (auto [name, value] : {std::pair{"HP_FIRST", 100.0}, {"HP_UP", 10.0}, {"TEN_FIRST", 100.0}, {"TEN_UP", 2.0},
                               {"POW_FIRST", 8.0}, {"POW_UP", 3.0}, {"SUDE_ATK", 3.0}, {"SKILL_POINT_UP", 1.0},
                               {"PLAYER_KB_RATE", 0.5}, {"PLAYER_STUN_RATE", 0.25}, {"DMG_MIN", 0.8},
                               {"ATK_ZERO", 1.0}, {"POW_ZERO", 1.0}, {"DMG_P1", 0.1}, {"DMG_P2", 1.0},
                               {"DMG_K", 1.0}, {"CUNYA_MASS", 1.0}, {"ENEMY_HP_FRAME", 60.0}})
      f.setConstant(name, value);
    SolidDataFacade::Tables& t = f.tables();
    for (int level = 2; level <= 100; ++level) t.expData[level] = 100 * (level - 1);
    t.charaData["duzi"].name = "duzi";
    t.charaData["duzi"].DEF = 5;
    CharaData& frog = t.charaData["frog"];
    frog.name = "frog";
    frog.maxHP = 30;
    frog.attributes = {"water"};

    sword(t, kBranch, 1, 5, 5, "-", "null");
    sword(t, kRod, 2, 9, 10, "\x82\xb5\x82\xc8\x82\xe9", "splash").STR = 1;
    bonuses(sword(t, kOar, 3, 14, 10, "\x8f\x64\x82\xa2", ""), 3, 10, 2);
    bonuses(item(t.acceData, kNecklace, 2, 20), 2, 10, 0).WATER_RUN = 2;
    bonuses(item(t.acceData, kHat, 2, 21), 1, 0, 0);
    bonuses(item(t.starData, kPebble, 3, 10), 0, 0, 0).SPD = 12;
    bonuses(item(t.starData, kShell, 3, 11), 0, 0, 1).SPD = 10;
    item(t.etcData, kNut, 4, 30).recoverValue = 20;
    item(t.etcData, kScale, 4, 31);
    item(t.importantData, kBoatKey, 5, 40);
    item(t.importantData, kLetter, 5, 41);
    item(t.consumeData, kFlute, 6, 50).luaFileName = "kusabue";
    // The names of the seed save of every item kind.
    sword(t, "blade", 4, 12, 8, "sharp", "splash");
    item(t.etcData, "herb", 4, 32);
    item(t.importantData, "key", 5, 42);
    f.buildItemTable();
    int number = 0;
    std::vector<const char*> skills(std::begin(kSkills), std::end(kSkills));
    skills.push_back("slash");
    for (const char* name : skills) {
      SkillData& s = t.skillData[name];
      s.name = name;
      s.number = ++number;
      s.masterLevel = number <= 2 ? 1 : 0;
      s.maxLevel = number % 3 + 1;
      s.scriptDir = "skill/";
      s.scriptName = "null";
    }
    addFullMap("here");
  }

  void play(int slot) {
    gameMain.playData(slot, true);
    std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
    std::shared_ptr<Player> heroine = hub ? hub->getPlayer() : nullptr;
    if (!heroine) return;
    // Back where she saved, as the record's chooser puts her.
    const auto [x, y] = SaveDataManager::getPlayerPosition();
    if (SaveDataManager::sceneHooks().setPlayerPosition) SaveDataManager::sceneHooks().setPlayerPosition({x, y});

    showTheBag();
    readFigures(*heroine);
    if (PGauge* gauge = gameMain.getFieldState()->hud.get()) gauge->setPlayerStatus(heroine);
    {
      GameMenu menu;
      GameMenu::GMCE_Config config(&menu);
    }
    fight(hub, heroine);
    for (int step = 0; step < 3; ++step) hub->update();

    if (!SaveDataManager::save(gameMain.play())) return;
    // What the game wrote, it must read.
    AllSaveData back;
    ItemsAsStored asStored;
    try {
      readArchiveFile(SaveDataManager::kSavePath, back);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "the save just written does not read back: %s\n", e.what());
      std::abort();
    }
  }

  void showTheBag() {
    const IconPlace place{300, 200, 250, 150, 350, 250, 255};
    auto show = [&](auto& entry) {
      entry.infoWindow();
      entry.drawInfoWindow(1270, 710, true);
      entry.drawInfoWindow(0, 0, false);
      entry.drawIcon(place, entry.count, true);
      entry.getStatNames();
      entry.getStatValues();
      entry.getKindLabel();
      entry.getName();
      entry.getExplanation();
    };
    const Inventory& bag = gameMain.play().inventory();
    for (const auto& e : bag.equipment()) show(*e);
    for (const auto& e : bag.ordinary()) {
      show(*e);
      sell(e->count);
    }
    for (const auto& e : bag.important()) show(*e);
    // Each piece of equipment put on in turn, the first sword last.
    const auto entries = bag.equipment();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) (*it)->use();
  }

  // The shop's question of how many to sell, counted round both ends.
  static void sell(int held) {
    auto balloon = std::make_shared<NumInputBalloon>(640, 360, L"?", held);
    for (int i = 0; i < 7; ++i) balloon->updateState();
    Keyboard& keys = *Keyboard::getInstance();
    for (int key : {platform::keys::kDown, platform::keys::kUp, platform::keys::kUp}) {
      keys.held[key] = 1;
      balloon->updateState();
      keys.held[key] = 0;
    }
  }

  static void readFigures(Player& p) {
    p.getPower();
    p.getMaxHP();
    p.getJumpPower();
    p.getRunSpeed();
    p.getDEF();
    p.getWaterRunSpeed();
    p.getSwordATK();
    p.getStarATK();
    p.getCriticalRate();
    p.getExpRate();
    p.getMaxTension();
  }

  static void fight(const std::shared_ptr<MapMediator>& hub, const std::shared_ptr<Player>& heroine) {
    std::shared_ptr<Enemy> frog = createEnemyAt(hub, "frog", heroine->physics().pos.x + 40,
                                                heroine->physics().pos.y, false, true, 0, 1);
    if (frog) {
      for (int i = 0; i < 3; ++i) {
        Mover::HittedAttackInfo strike;
        strike.power = 1;
        strike.damage = i == 0 ? 1000 : 2147483647;
        strike.criticalRate = 1.0;
        strike.weaponScripts = heroine->getWeaponScripts();
        strike.owner = heroine;
        frog->takeDamage(strike);
      }
    }
    Mover::HittedAttackInfo bite;
    bite.power = 1;
    bite.damage = 50;
    bite.owner = frog;
    heroine->takeDamage(bite);
    heroine->addExp(2147483647);
    heroine->recover(2147483647);
    heroine->addTension(2147483647);
    heroine->breakCombo();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Game game;
  game.open();
  game.run(data, size);
  game.close();
  return 0;
}
