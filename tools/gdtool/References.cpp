#include "tools/gdtool/References.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include "data/Scrambler.h"
#include "data/archive/ArchiveFiles.h"
#include "data/records/GameDataFiles.h"
#include "platform/Encoding.h"
#include "tools/gdtool/FieldLines.h"

namespace gdtool {

namespace {

namespace fs = std::filesystem;

std::string utf8(const std::string& cp932) { return platform::cp932ToUtf8(cp932); }
std::string inQuotes(const std::string& cp932) { return "\"" + utf8(cp932) + "\""; }
// Path steps as the Lua archive writes them (the key of a text map in
// UTF-8, as the source holds it).
std::string at(int i) { return "[" + std::to_string(i) + "]"; }
std::string at(const std::string& cp932) { return "[\"" + utf8(cp932) + "\"]"; }

// "event/" + name + ".lua" and its like: the stored scripts the game opens.
const char* const kEventDir = "event/";
const char* const kPortalScriptDir = "event/portal/";
const char* const kPictureScriptDir = "event/image/";
const char* const kConsumeEventDir = "event/consume/";
const char* const kSwordScriptDir = "data/SwordScript/";

class Checker {
 public:
  Checker(const fs::path& gameData, const TableSources& sources, const std::vector<fs::path>& scripts)
      : gameData_(gameData), sources_(sources), scripts_(scripts) {}

  std::vector<std::string> run() {
    read("CharaData", chara_);
    read("ImageData", images_);
    read("SwordData", swords_);
    read("StarData", stars_);
    read("AcceData", acces_);
    read("EtcData", etcs_);
    read("ImportantData", importants_);
    read("ConsumeData", consumes_);
    read("SkillData", skills_);
    read("BGMData", music_);
    read("SEData", sounds_);
    AllMapData index;
    {
      FullMapLayout summary(false);
      if (read(kMapIndexLogicalName, index)) {
        for (const auto& [name, record] : index.m_MapData) mapNames_.insert(name);
        haveMapIndex_ = true;
      }
    }
    checkCharacters();
    checkSkills();
    checkItems();
    for (const std::string& name : mapNames_) checkMap(name);
    for (const fs::path& script : scripts_) checkShops(script);
    return std::move(problems_);
  }

 private:
  template <class T>
  bool read(const std::string& logical, T& out) {
    const fs::path file = gameData_ / scrambleResourceName(logical);
    std::error_code ec;
    if (!fs::exists(file, ec)) return false;
    try {
      readArchiveFile(file.string(), out);
    } catch (const std::exception&) {
      return false;
    }
    return true;
  }
  template <class T>
  void read(const std::string& logical, std::optional<T>& out) {
    T table;
    if (read(logical, table)) out = std::move(table);
  }

  bool scriptThere(const std::string& logical) const {
    std::error_code ec;
    return fs::is_regular_file(gameData_ / scrambleResourceName(logical), ec);
  }
  bool pictureThere(const std::string& directory, const std::string& file) const {
    if (!images_) return true;
    const auto dir = images_->find(directory);
    return dir != images_->end() && dir->second.count(file) != 0;
  }
  bool soundThere(const std::string& name) const { return !sounds_ || sounds_->count(name) != 0; }
  // What a treasure box gives: an equipment, an ordinary or an important
  // item (a consumable is not among them).
  bool boxItemThere(const std::string& name) const {
    if (!swords_ || !stars_ || !acces_ || !etcs_ || !importants_) return true;
    return swords_->count(name) || stars_->count(name) || acces_->count(name) || etcs_->count(name) ||
           importants_->count(name);
  }

  // Every item a shop sells: the item tables, consumables included.
  bool itemThere(const std::string& name) const {
    return (consumes_ && consumes_->count(name)) || boxItemThere(name);
  }

  // A shop's goods written out as triples of literals: each name must be
  // an item. A list built by code is the game's to check as it opens.
  void checkShops(const fs::path& script) {
    std::ifstream in(script, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::vector<CallTableElement>& goods : findCallTables(text, "C_shop")) {
      if (goods.size() % 3 != 0) continue;
      bool plain = true;
      for (const CallTableElement& e : goods) plain = plain && e.plain;
      if (!plain) continue;
      for (std::size_t i = 0; i < goods.size(); i += 3) {
        const CallTableElement& name = goods[i];
        if (!name.isString) continue;
        const std::string item = platform::utf8ToCp932(name.text);
        if (!itemThere(item))
          problems_.push_back(script.string() + ":" + std::to_string(name.line) + ": C_shop: no item is named \"" +
                              name.text + "\" (SwordData, StarData, AcceData, EtcData, ImportantData, ConsumeData)");
      }
    }
  }

  // One problem of table `logical`: `path` is the table holding the field
  // (as the Lua archive writes paths), `field` the field's key or its path
  // below it, `value` the name it gives (CP932; empty when the field is
  // the problem as a whole).
  void problem(const std::string& logical, const std::string& path, const std::string& field,
               const std::string& value, const std::string& what) {
    std::string shown = path + (field.starts_with("[") ? "" : ".") + field;
    if (shown.starts_with(".")) shown.erase(0, 1);
    const auto sources = sources_.find(logical);
    if (sources == sources_.end() || sources->second.empty()) {
      // Built before, from sources this build did not read.
      problems_.push_back(utf8(logical) + " (GameData, not rebuilt now): " + shown + ": " + what);
      return;
    }
    const std::vector<std::string>& files = sources->second;
    std::optional<FieldPlace> place;
    if (!value.empty()) {
      // Written in the record's table, or in the list the field is an
      // element of.
      std::string holder = path;
      if (const auto bracket = field.find('['); bracket != std::string::npos && bracket > 0)
        holder += "." + field.substr(0, bracket);
      place = findStringLine(files, holder, utf8(value));
    }
    if (!place) {
      std::string key = field.substr(0, field.find_first_of(".["));
      if (!key.empty()) place = findFieldLine(files, path, key, true);
    }
    if (!place) {
      problems_.push_back(files.front() + ": " + shown + ": " + what);
      return;
    }
    problems_.push_back(place->file + ":" + std::to_string(place->line) + ": " + shown + ": " + what +
                        (place->file == files.front() ? "" : " (read by " + files.front() + ")"));
  }

  void needScript(const std::string& logical, const std::string& path, const std::string& field,
                  const std::string& value, const std::string& script) {
    if (!scriptThere(script))
      problem(logical, path, field, value, "no script scripts/" + utf8(script));
  }

  void checkCharacters() {
    if (!chara_) return;
    for (const auto& [name, record] : *chara_) {
      const std::string path = at(name);
      if (!record.imageDirName.empty() && images_ && !images_->count(record.imageDirName))
        problem("CharaData", path, "imageDirName", record.imageDirName,
                "no picture is listed in ImageData under the folder " + inQuotes(record.imageDirName));
      // "cpp": a companion's built-in path-finding AI, no script.
      if (!record.aiName.empty() && record.aiName != "cpp")
        needScript("CharaData", path, "aiName", record.aiName, record.aiName);
      if (skills_) {
        for (const auto& [button, names] : record.skills) {
          if (!skills_->count(names.second))
            problem("CharaData", path + ".skills" + at(static_cast<int>(button)), "second", names.second,
                    "no skill is named " + inQuotes(names.second) + " in SkillData");
        }
      }
    }
  }

  void checkSkills() {
    if (!skills_) return;
    for (const auto& [name, record] : *skills_) {
      if (record.scriptName == "null") continue;
      needScript("SkillData", at(name), "scriptName", record.scriptName,
                 record.scriptDir + record.scriptName + ".lua");
    }
  }

  void checkItems() {
    if (swords_) {
      for (const auto& [name, record] : *swords_) {
        if (record.scriptName.empty() || record.scriptName == "null") continue;
        needScript("SwordData", at(name), "scriptName", record.scriptName, kSwordScriptDir + record.scriptName);
      }
    }
    if (consumes_) {
      for (const auto& [name, record] : *consumes_) {
        if (record.luaFileName.empty()) continue;
        needScript("ConsumeData", at(name), "luaFileName", record.luaFileName,
                   kConsumeEventDir + record.luaFileName + ".lua");
      }
    }
  }

  void checkEvents(const std::string& logical, const std::string& path, const MapObjectData& object) {
    for (const auto& [number, event] : object.events) {
      if (event.scriptName.empty()) continue;
      needScript(logical, path + ".events" + at(number), "scriptName", event.scriptName,
                 kEventDir + event.scriptName + ".lua");
    }
  }

  void checkMap(const std::string& name) {
    const std::string logical = kMapFileLogicalPrefix + name;
    MapFileData map;
    {
      FullMapLayout full;
      if (!read(logical, map)) return;
    }
    if (!map.bgmName.empty() && music_ && !music_->count(map.bgmName))
      problem(logical, "", "bgmName", map.bgmName, "no music is named " + inQuotes(map.bgmName) + " in BGMData");
    if (!map.substituteMapName.empty() && haveMapIndex_ && !mapNames_.count(map.substituteMapName))
      problem(logical, "", "substituteMapName", map.substituteMapName,
              "no map is named " + inQuotes(map.substituteMapName) + " in the map index");
    for (const auto& [number, portal] : map.m_PortalData) {
      const std::string path = ".m_PortalData" + at(number);
      checkEvents(logical, path, portal);
      if (haveMapIndex_ && !mapNames_.count(portal.nextMapName)) {
        problem(logical, path, "nextMapName", portal.nextMapName,
                "the portal leads to " + inQuotes(portal.nextMapName) + ", which is no map of the map index");
      } else if (haveMapIndex_) {
        checkPortalArrival(logical, path, portal);
      }
      if (!portal.scriptName.empty())
        needScript(logical, path, "scriptName", portal.scriptName, kPortalScriptDir + portal.scriptName + ".lua");
      if (!portal.seName.empty() && portal.seName != "null" && !soundThere(portal.seName))
        problem(logical, path, "seName", portal.seName, "no sound is named " + inQuotes(portal.seName) + " in SEData");
    }
    int i = 0;
    for (const TreasureBoxData& box : map.l_TreasureBoxData) {
      const std::string path = ".l_TreasureBoxData" + at(++i);
      checkEvents(logical, path, box);
      if (box.itemNames.empty()) problem(logical, path, "itemNames", "", "the box holds no item");
      int k = 0;
      for (const std::string& item : box.itemNames) {
        ++k;
        if (!boxItemThere(item))
          problem(logical, path, "itemNames" + at(k), item,
                  "no item is named " + inQuotes(item) +
                      " (a box gives a SwordData, StarData, AcceData, EtcData or ImportantData item)");
      }
      for (const char* suffix : {"_closed.png", "_open.png", "_opening.png"}) {
        if (!pictureThere("image/C/box/", box.imageName + suffix)) {
          problem(logical, path, "imageName", box.imageName,
                  "no picture " + inQuotes(box.imageName + suffix) + " is listed in ImageData under \"image/C/box/\"");
          break;
        }
      }
      if (!box.extra.empty() && box.extra != "null" && !soundThere(box.extra))
        problem(logical, path, "extra", box.extra, "no sound is named " + inQuotes(box.extra) + " in SEData");
    }
    i = 0;
    for (const EnemyPointData& point : map.l_EnemyPointData) {
      const std::string path = ".l_EnemyPointData" + at(++i);
      checkEvents(logical, path, point);
      for (const auto& [enemy, weight] : point.enemies) {
        if (chara_ && !chara_->count(enemy))
          problem(logical, path + ".enemies", at(enemy), enemy, "no character is named " + inQuotes(enemy) + " in CharaData");
      }
    }
    i = 0;
    for (const CharaObjectData& object : map.l_CharaObjectData) {
      const std::string path = ".l_CharaObjectData" + at(++i);
      checkEvents(logical, path, object);
      if (chara_ && !chara_->count(object.charaName))
        problem(logical, path, "charaName", object.charaName,
                "no character is named " + inQuotes(object.charaName) + " in CharaData");
    }
    i = 0;
    for (const WaterData& water : map.l_WaterData) checkEvents(logical, ".l_WaterData" + at(++i), water);
    for (const auto& [depth, layer] : map.m_l_BgImageData) {
      int n = 0;
      for (const BgImageData& placement : layer) {
        ++n;
        const std::string path = ".m_l_BgImageData[" + depthText(depth) + "]" + at(n);
        if (!pictureThere(placement.directory, placement.fileName))
          problem(logical, path, "fileName", placement.fileName,
                  "no picture " + inQuotes(placement.fileName) + " is listed in ImageData under " +
                      inQuotes(placement.directory));
        if (!placement.scriptName.empty())
          needScript(logical, path, "scriptName", placement.scriptName,
                     kPictureScriptDir + placement.scriptName + ".lua");
      }
    }
    i = 0;
    for (const GroundData& ground : map.l_GroundData) {
      ++i;
      if (!ground.imageName.empty() && !pictureThere("image/C/g/", ground.imageName))
        problem(logical, ".l_GroundData" + at(i), "imageName", ground.imageName,
                "no picture " + inQuotes(ground.imageName) + " is listed in ImageData under \"image/C/g/\"");
    }
  }

  // The portal a portal leads to is one of its map's.
  void checkPortalArrival(const std::string& logical, const std::string& path, const PortalData& portal) {
    MapFileData target;
    {
      FullMapLayout full;
      if (!read(kMapFileLogicalPrefix + portal.nextMapName, target)) return;
    }
    if (!target.m_PortalData.count(portal.nextPortalIndex))
      problem(logical, path, "nextPortalIndex", "",
              "the map " + inQuotes(portal.nextMapName) + " has no portal " + std::to_string(portal.nextPortalIndex) +
                  " to arrive at");
  }

  // A background layer's depth as the Lua archive writes the key.
  static std::string depthText(double d) {
    if (d == static_cast<double>(static_cast<long long>(d))) return std::to_string(static_cast<long long>(d));
    return std::to_string(d);
  }

  fs::path gameData_;
  const TableSources& sources_;
  const std::vector<fs::path>& scripts_;
  std::vector<std::string> problems_;
  std::optional<CharaTable> chara_;
  std::optional<ImageTable> images_;
  std::optional<SwordTable> swords_;
  std::optional<StarTable> stars_;
  std::optional<AcceTable> acces_;
  std::optional<EtcTable> etcs_;
  std::optional<ImportantTable> importants_;
  std::optional<ConsumeTable> consumes_;
  std::optional<SkillTable> skills_;
  std::optional<BGMTable> music_;
  std::optional<SETable> sounds_;
  std::set<std::string> mapNames_;
  bool haveMapIndex_ = false;
};

}  // namespace

std::vector<std::string> checkReferences(const fs::path& gameData, const TableSources& sources,
                                         const std::vector<fs::path>& scripts) {
  return Checker(gameData, sources, scripts).run();
}

}  // namespace gdtool
