// Writes save files of the demo whose every stored number sits at an end of
// its type, for the run that plays them (ExtremeSavesRun.cmake):
//   extreme-saves OUT_DIR
// writes OUT_DIR/NAME/SaveData for each NAME: max and min (every int at its
// highest or lowest, every double at its largest or most negative finite
// value), keys_max and keys_min (the same with the key configuration and the
// equipped indexes at those ends too, so nothing is equipped and no key is
// bound, and doubles infinite), and odd (doubles not numbers, every int -1).
// Record 1 holds the ends; records 2 to 4 hold copies for the title's save
// screen. OUT_DIR/big/SaveData and OUT_DIR/huge/SaveData hold one ordinary
// record with 10,000 and 100,000 swords that carry a weapon script (far
// past what a play can gain: a save may come from anywhere);
// OUT_DIR/most/SaveData the most a play can hold: every list at its bound,
// every ordinary item in a stack, every flag the play may have.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>

#include "data/archive/ArchiveFiles.h"
#include "data/records/GameDataFiles.h"
#include "data/records/SaveRecords.h"
#include "data/records/SkillButton.h"
#include "data/SaveDataManager.h"
#include "game/models/Inventory.h"

namespace {

// The flags' names in the fullest save: as many as a play may make, with
// all the bytes of names it may hold.
constexpr std::size_t kLongFlagName = SaveDataManager::kMostFlagNameBytes / SaveDataManager::kMostFlags;

struct Ends {
  int number;        // every int
  double figure;     // every double
  bool keysToo;      // the key configuration and the equipped indexes as well
};

EquipItem equip(const char* name, int kind, int plus, const char* composed = "") {
  EquipItem item;
  item.name = name;
  item.kind = kind;
  item.PLS = plus;
  item.composedEquipName = composed;
  return item;
}

template <class T>
T plainItem(const char* name, int num) {
  T item;
  item.name = name;
  item.num = num;
  return item;
}

SaveData extremeRecord(const Ends& e) {
  const int n = e.number;
  const double d = e.figure;
  SaveData s;
  if (e.keysToo) {
    SaveData::KeyConfigData& k = s.keyConfigData;
    for (int* key : {&k.jumpKey, &k.attackKey1, &k.attackKey2, &k.attackKey3, &k.changeKey, &k.menuKey, &k.eventKey,
                     &k.portalKey, &k.cancelKey})
      *key = n;
  }
  SaveData::PlayerData& p = s.playerData;
  p.level = p.exp = p.HP = p.currenTEN = n;
  p.mapName = "cunya_bedroom";
  p.position = {d, d};
  // The sword, the star and the accessory below, unless the indexes are
  // at their ends too.
  p.equippingSwordNum = e.keysToo ? n : 0;
  p.equippingStarNum = e.keysToo ? n : 1;
  p.equippingAcceNum = e.keysToo ? n : 2;

  for (const char* flag : {"UP_STR", "UP_HP", "UP_JMP", "UP_RUN", "UP_DEF", "add_str_rate", "add_str_frame",
                           "add_jmp_rate", "add_jmp_frame", "add_run_rate", "add_run_frame", "add_def_rate",
                           "add_def_frame", "chap1_end", "chap2_end", "chap3_end", "chap4_end", "chap5_end",
                           "natsume_friend", "first_skills", "frogs_beaten", "hako_opened", "kusabue_blown",
                           "lake_sang", "map_1600", "night", "sonchou_talked"})
    s.flagData.flags[flag] = n;

  SaveData::ItemData& items = s.itemData;
  items.equipItems = {equip("釣り竿", 0, n, "櫂"), equip("小石", 3, n), equip("貝の首飾り", 2, n),
                      equip("木の枝", 0, n, "釣り竿"), equip("櫂", 0, n)};
  for (EquipItem& item : items.equipItems) item.num = n;
  items.etcItems = {{plainItem<EtcItem>("魚のうろこ", n), n}, {plainItem<EtcItem>("木の実", n), n}};
  items.importantItems = {plainItem<ImportantItem>("舟の鍵", n), plainItem<ImportantItem>("村長の手紙", n)};
  ConsumeItem flute = plainItem<ConsumeItem>("草笛", n);
  flute.luaFileName = "kusabue";
  items.consumeItems = {{flute, n}};

  auto& skills = s.masteredSkillDatas;
  skills.masteredSkills.clear();
  for (const char* name : {"水切り", "大波", "浮き石", "跳ね", "体当たり"})
    skills.masteredSkills[name] = {name, n};
  skills.keyAssignments = {{SKILL_X, "水切り"}, {SKILL_XU, "大波"}, {SKILL_Z, "跳ね"},
                           {SKILL_ZX, "体当たり"}, {static_cast<eSkillButton>(n), "浮き石"}};

  SaveData::ConfigData& c = s.configData;
  c.totalVolume = c.BGMVolume = c.SEVolume = c.voiceVolume = d;
  c.messageSpeed = n;
  s.money = s.currentSkillPoint = s.checkSum = n;
  return s;
}

bool writeAll(const std::filesystem::path& file, const AllSaveData& all) {
  std::filesystem::create_directories(file.parent_path());
  try {
    writeArchiveFile(file.string(), all);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), e.what());
    return false;
  }
  return true;
}

bool write(const std::filesystem::path& file, const Ends& ends) {
  AllSaveData all;
  for (int slot = 1; slot <= 4; ++slot) all.saveDatas[slot] = extremeRecord(ends);
  return writeAll(file, all);
}

bool writeBig(const std::filesystem::path& file, std::size_t swords) {
  AllSaveData all;
  SaveData& s = all.saveDatas[1];
  s.playerData.mapName = "cunya_bedroom";
  s.playerData.HP = 100;
  s.itemData.equipItems.assign(swords, equip("釣り竿", 0, 0));
  return writeAll(file, all);
}

// Every list at what a play's gains fill it to, every flag the play may set
// (with long names), and the demo's ordinary items each in a stack.
bool writeMost(const std::filesystem::path& file) {
  AllSaveData all;
  SaveData& s = all.saveDatas[1];
  s.playerData.mapName = "cunya_bedroom";
  s.playerData.HP = 100;
  SaveData::ItemData& items = s.itemData;
  for (std::size_t i = 0; i < Inventory::kMostEntries; ++i) {
    static const char* const kEquipment[] = {"釣り竿", "小石", "貝の首飾り", "木の枝", "櫂"};
    static const int kKinds[] = {0, 3, 2, 0, 0};
    items.equipItems.push_back(equip(kEquipment[i % 5], kKinds[i % 5], static_cast<int>(i % 100)));
    items.importantItems.push_back(plainItem<ImportantItem>(i % 2 ? "舟の鍵" : "村長の手紙", 1));
  }
  for (const char* name : {"魚のうろこ", "木の実"}) items.etcItems.push_back({plainItem<EtcItem>(name, INT_MAX), INT_MAX});
  for (std::size_t i = 0; i < SaveDataManager::kMostFlags; ++i) {
    std::string name = "flag_" + std::to_string(i) + "_";
    name.resize(kLongFlagName, 'f');
    s.flagData.flags[name] = static_cast<int>(i);
  }
  s.money = INT_MAX;
  return writeAll(file, all);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: extreme-saves OUT_DIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  // Written as stored, as the data tools do: no tables behind the records.
  recordHooks() = RecordHooks{};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  bool ok = write(out / "max/SaveData", {INT_MAX, DBL_MAX, false}) &&
            write(out / "min/SaveData", {INT_MIN, -DBL_MAX, false}) &&
            write(out / "keys_max/SaveData", {INT_MAX, inf, true}) &&
            write(out / "keys_min/SaveData", {INT_MIN, -inf, true}) && write(out / "odd/SaveData", {-1, nan, false}) &&
            writeBig(out / "big/SaveData", 10'000) && writeBig(out / "huge/SaveData", 100'000) &&
            writeMost(out / "most/SaveData");
  return ok ? 0 : 1;
}
