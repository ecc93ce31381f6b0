#include "data/SaveDataManager.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "core/Numbers.h"
#include "core/Strings.h"
#include "data/FatalDataError.h"
#include "data/SaveFolder.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "data/archive/ArchiveFiles.h"
#include "data/records/CharaRecords.h"
#include "data/records/GameDataFiles.h"
#include "data/records/SkillButton.h"
#include "data/records/SkillRecords.h"
#include "platform/Encoding.h"
#include "platform/Log.h"

const char* const SaveDataManager::kSavePath = "SaveData/SaveData";
const char* const SaveDataManager::kTempPath = "SaveData/SaveData.tmp";
const char* const SaveDataManager::kBrokenPath = "SaveData/SaveData.broken";

namespace {

const char* const kRootSaveFolder = "SaveData";

struct SaveFolderSetting {
  std::string folder = kRootSaveFolder;
  std::string whyNotKept;
};

SaveFolderSetting& saveFolderSetting() {
  static SaveFolderSetting setting;
  return setting;
}

// A path as the log shows it: the folder may come from the environment (the
// user's data folder), in the locale's encoding, not CP932.
std::string shownSavePath(const std::string& path) {
  const std::string& folder = saveFolderSetting().folder;
  if (folder == kRootSaveFolder || path.rfind(folder, 0) != 0) return path;
  return platform::utf8ToCp932(folder) + path.substr(folder.size());
}

const char* const kNoPlayingData = "プレイ中のデータが空です。";

const char* const kSaveRefused = "壊れたセーブファイルを退避できないため、セーブしません: ";

const char* const kNotKept = "記録は残りません: ";

// Writes the whole file through a new temporary file renamed over it, so a
// failed write leaves the old file whole. Answers the reason of a failure,
// empty on success.
std::string replaceFile(const std::string& path, const std::string& bytes) {
  return shownSavePath(platform::replaceFile(path, bytes, {SaveDataManager::fileWriter(), true}));
}

// Writes every slot into the save file; answers the reason of a failure.
std::string writeSaveFile(const AllSaveData& all) {
  try {
    ItemsAsStored asStored;
    return replaceFile(SaveDataManager::savePath(), writeArchive(all));
  } catch (const std::exception& e) {
    return e.what();
  }
}

// Moves `path` to `target` unless something is there already.
bool moveWithoutReplacing(const std::string& path, const std::string& target) {
  if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace rename: a hard link cannot replace
  // anything either.
  if (::link(path.c_str(), target.c_str()) != 0) return false;
  return ::unlink(path.c_str()) == 0;
}

// Moves the damaged save out of the way of the next save: renamed, so no
// disk space is needed, to the first free name. Answers the name, or empty
// when it could not be moved, with the reason.
std::string moveDamagedSaveAside(std::string& reason) {
  const std::string save = SaveDataManager::savePath();
  for (int n = 0; n < 100; ++n) {
    std::string target = SaveDataManager::brokenPath();
    if (n > 0) target += "." + std::to_string(n);
    if (moveWithoutReplacing(save, target)) return target;
    if (errno != EEXIST) break;
  }
  reason = shownSavePath(save) + ": " + std::strerror(errno);
  return {};
}

// Temporary files of a save that was killed before its rename.
void removeStaleTemporaryFiles() {
  const std::filesystem::path temp(SaveDataManager::tempPath());
  const std::string prefix = temp.filename().string();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(temp.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name == prefix || name.rfind(prefix + ".", 0) == 0) std::filesystem::remove(entry.path(), ec);
  }
}

// Whole contents; false when the file cannot be opened or read (a folder
// under the file's name included).
bool readWholeFile(const std::string& path, std::string& out, std::string& reason) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    reason = "フォルダです";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    reason = std::strerror(errno);
    return false;
  }
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    reason = "読み込みに失敗しました";
    return false;
  }
  return true;
}

SaveDataManager::SceneHooks& hooks() { return SaveDataManager::sceneHooks(); }

template <class F, class... A>
void run(const F& f, A&&... args) {
  if (f) f(std::forward<A>(args)...);
}

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// A volume of the configuration page's range, 0 to 1; one that is not a
// number is the default.
double heldVolume(double v) { return std::isnan(v) ? 1.0 : std::clamp(v, 0.0, 1.0); }

// What a play reads of a record, held to its range once, here: the message
// speed the configuration page offers (0 to 7), the volumes, each learned
// skill's level (1 to its record's highest), the skill points (never below
// 0), and button assignments only on codes a key chord gives (a skill is
// made for each one).
void holdToRanges(SaveData& data) {
  SaveData::ConfigData& config = data.configData;
  config.messageSpeed = std::clamp(config.messageSpeed, 0, 7);
  for (double* v : {&config.totalVolume, &config.BGMVolume, &config.SEVolume, &config.voiceVolume})
    *v = heldVolume(*v);
  const auto& skillTable = SolidDataFacade::getInstance()->tables().skillData;
  for (auto& [name, skill] : data.masteredSkillDatas.masteredSkills) {
    auto record = skillTable.find(name);
    const int highest = record == skillTable.end() ? 1 : std::max(record->second.maxLevel, 1);
    skill.skillLevel = std::clamp(skill.skillLevel, 1, highest);
  }
  std::erase_if(data.masteredSkillDatas.keyAssignments, [](const auto& e) { return !isSkillButton(e.first); });
  data.currentSkillPoint = std::max(data.currentSkillPoint, 0);
}

}  // namespace

SaveDataManager::SceneHooks& SaveDataManager::sceneHooks() {
  static SceneHooks h;
  return h;
}

void SaveDataManager::setSaveFolder(const std::string& folder, const std::string& whyNotKept) {
  saveFolderSetting() = {folder.empty() ? kRootSaveFolder : folder, whyNotKept};
}

const std::string& SaveDataManager::saveFolder() { return saveFolderSetting().folder; }
const std::string& SaveDataManager::whyNotKept() { return saveFolderSetting().whyNotKept; }
std::string SaveDataManager::savePath() { return saveFolder() + "/SaveData"; }
std::string SaveDataManager::tempPath() { return saveFolder() + "/SaveData.tmp"; }
std::string SaveDataManager::brokenPath() { return saveFolder() + "/SaveData.broken"; }

SaveDataManager::FileWriter& SaveDataManager::fileWriter() {
  static FileWriter w;  // empty: plain fwrite
  return w;
}

// ------------------------------------------------------------------ the file

void SaveDataManager::loadAllSaveData() {
  std::shared_ptr<SaveDataManager> self = getInstance();
  const std::string save = savePath();
  std::error_code ec;
  // A folder in the save file's place holds no records and takes none: the
  // game plays without them, as where none can be kept.
  if (std::filesystem::is_directory(save, ec)) {
    saveFolderSetting().whyNotKept = shownSavePath(save) + "がフォルダなので、記録を読むことも書くこともできません";
    logLine(kNotKept + whyNotKept());
    return;
  }
  const bool keeping = whyNotKept().empty();
  if (keeping)
    removeStaleTemporaryFiles();
  else
    logLine(kNotKept + whyNotKept());
  if (!std::filesystem::exists(save, ec) && !ec) {
    if (!keeping) return;
    // First run: nothing is written before the first save (the folder is
    // made then), but whether records can be kept is known now. Without
    // them the game still plays, keeping nothing.
    if (const std::string why = savefolder::checkCanMake(saveFolder()); !why.empty()) {
      saveFolderSetting().whyNotKept = why;
      logLine(kNotKept + why);
    }
    return;
  }
  std::string bytes, reason;
  if (!readWholeFile(save, bytes, reason)) {
    // Never replaced by an empty file: the slots may still be there.
    throw FatalDataError("セーブファイル" + shownSavePath(save) + "を開けません: " + reason);
  }
  try {
    // Only the records: a slot's items are built when it is played.
    ItemsAsStored asStored;
    readArchive(bytes, self->allSaveData);
  } catch (const std::exception& e) {
    logLine(std::string("(ex) SaveDataManager::loadAllSaveData()") + e.what());
    self->allSaveData.saveDatas.clear();
    if (!keeping) return;
    // The next save writes the empty slots: the damaged file goes aside
    // first, or saving waits until it can.
    std::string why;
    if (moveDamagedSaveAside(why).empty()) {
      self->damagedSaveInPlace = true;
      logLine(std::string("(ex) SaveDataManager::loadAllSaveData()") + kSaveRefused + why);
    }
  }
}

bool SaveDataManager::saveAllSaveData() {
  std::shared_ptr<SaveDataManager> self = getInstance();
  // The load said why, once.
  if (!whyNotKept().empty()) return false;
  if (self->damagedSaveInPlace) {
    std::string why;
    if (moveDamagedSaveAside(why).empty()) {
      logLine(std::string("(ex) SaveDataManager::saveAllSaveData()") + kSaveRefused + why);
      return false;
    }
    self->damagedSaveInPlace = false;
  }
  // The folder is made again when it was removed while the game ran.
  std::string reason = savefolder::makeFolder(saveFolder());
  if (reason.empty()) reason = writeSaveFile(self->allSaveData);
  if (reason.empty()) return true;
  logLine("(ex) SaveDataManager::saveAllSaveData()" + reason);
  return false;
}

// ------------------------------------------------------------------ slots

void SaveDataManager::playData(int slot, bool keepScene, PlayRecord& play) {
  std::shared_ptr<SaveDataManager> self = getInstance();
  std::shared_ptr<SolidDataFacade> facade = SolidDataFacade::getInstance();

  auto stored = self->allSaveData.saveDatas.find(slot);
  self->pPlayingData = stored != self->allSaveData.saveDatas.end()
                           ? std::make_shared<SaveData>(stored->second)
                           : std::make_shared<SaveData>();
  SaveData& data = *self->pPlayingData;

  // Debug skills never reach a play.
  std::erase_if(data.masteredSkillDatas.masteredSkills,
                [](const auto& e) { return contains(e.first, "デバッグ"); });
  std::erase_if(data.masteredSkillDatas.keyAssignments,
                [](const auto& e) { return contains(e.second, "デバッグ"); });

  holdToRanges(data);

  // A journey begins on the shore. Its settings are the record's: a new
  // journey's message log is on, as it is once the journey is tied to a
  // record, so choosing one at the stone changes nothing on the screen.
  if (slot < 1) data.playerData.mapName = "game_start_map";
  self->currentSlot = slot;

  if (!keepScene) {
    run(hooks().clearDrawer);
    run(hooks().clearDamageNumbers);
    run(hooks().stopAllSE);
    run(hooks().stopBGM);
    run(hooks().changeMap, MapEntryInfo{.mapName = data.playerData.mapName});
  }
  run(hooks().clearMessageLog);

  if (data.playerData.HP < 1) data.playerData.HP = 1;

  const CharaData* heroine = facade->getCharaData(kHeroineRecord);
  run(hooks().buildPlayer, data.playerData, heroine);
  if (!keepScene) run(hooks().setPlayerPosition, data.playerData.position);
  run(hooks().restoreFriends);
  run(hooks().resetCamera);

  data.itemData.buildForPlay();
  play.restoreItems(data);
  play.restoreSkills(data);

  run(hooks().showPlayerStatus);
}

bool SaveDataManager::roomForSlot(int slot) {
  std::shared_ptr<SaveDataManager> self = getInstance();
  const auto& slots = self->allSaveData.saveDatas;
  return slots.count(slot) != 0 || self->slotBound.admits(slots.size());
}

bool SaveDataManager::save(const PlayRecord& play) {
  std::shared_ptr<SaveDataManager> self = getInstance();
  if (self->pPlayingData && self->currentSlot >= 0) {
    if (!roomForSlot(self->currentSlot)) return false;
    SaveData& data = *self->pPlayingData;
    if (hooks().readPlayerStats) hooks().readPlayerStats(data.playerData);
    if (hooks().livePlayerPosition)
      if (std::optional<Coordinates> pos = hooks().livePlayerPosition()) data.playerData.position = *pos;
    if (hooks().liveMapName)
      if (std::optional<std::string> name = hooks().liveMapName()) data.playerData.mapName = *name;
    play.storeItems(data);
    play.storeSkills(data);
    data.checkSum = 0;
    self->allSaveData.saveDatas[self->currentSlot] = data;
  }
  return saveAllSaveData();
}

void SaveDataManager::copyData(int from, int to) {
  auto& slots = getInstance()->allSaveData.saveDatas;
  auto it = slots.find(from);
  if (it == slots.end()) {
    logLine("コピー元のデータ" + std::to_string(from) + "がありません");
    return;
  }
  if (!roomForSlot(to)) return;
  SaveData copy = it->second;
  slots[to] = std::move(copy);
}

SaveData* SaveDataManager::getSaveData(int slot) {
  auto& slots = getInstance()->allSaveData.saveDatas;
  auto it = slots.find(slot);
  return it == slots.end() ? nullptr : &it->second;
}

void SaveDataManager::deleteData(int slot) { getInstance()->allSaveData.saveDatas.erase(slot); }

// ------------------------------------------------------------------ accessors

// Asked by every character's step: the answer is the playing data's own,
// read where it stands (a count taken here would not outlive the call).
const SaveData::KeyConfigData& SaveDataManager::getKeyConfigData() {
  static const SaveData::KeyConfigData defaults;
  const std::shared_ptr<SaveData>& d = getInstance()->pPlayingData;
  return d ? d->keyConfigData : defaults;
}

const SaveData::ConfigData& SaveDataManager::getConfigData() {
  static const SaveData::ConfigData defaults;
  const std::shared_ptr<SaveData>& d = getInstance()->pPlayingData;
  return d ? d->configData : defaults;
}

const SaveData::MasteredSkillDatas& SaveDataManager::getMasteredSkillDatas() {
  std::shared_ptr<SaveDataManager> self = getInstance();
  if (self->pPlayingData) return self->pPlayingData->masteredSkillDatas;
  logLine("pPlayingDataがないのでデフォルトdefaultSkillsを返します");
  if (!self->defaultSkills) {
    SolidDataFacade::getInstance();  // the default skills come from its skill table
    self->defaultSkills.emplace();
  }
  return *self->defaultSkills;
}

int SaveDataManager::getFlag(const std::string& name) {
  std::shared_ptr<SaveData> d = getInstance()->pPlayingData;
  if (!d) {
    logLine(kNoPlayingData);
    return -1;
  }
  return d->getFlag(name);
}

std::size_t SaveDataManager::flagNameBytes(const std::shared_ptr<SaveData>& d) {
  const bool same = !flagBytesOf.owner_before(d) && !d.owner_before(flagBytesOf) && !flagBytesOf.expired();
  if (!same || flagBytesCount != d->flagData.flags.size()) {
    flagBytes = 0;
    for (const auto& entry : d->flagData.flags) flagBytes += entry.first.size();
    flagBytesOf = d;
    flagBytesCount = d->flagData.flags.size();
  }
  return flagBytes;
}

SaveDataManager::FlagSet SaveDataManager::setFlag(const std::string& name, int value) {
  const std::shared_ptr<SaveDataManager> self = getInstance();
  std::shared_ptr<SaveData> d = self->pPlayingData;
  // A name that cannot be set is not written out either.
  const bool held = d && d->flagData.flags.count(name);
  if (d && !held && name.size() > kLongestFlagName) return FlagSet::NameTooLong;
  if (value < 0) logLine("(注意)フラグ" + name + "の値が負に設定されました");
  if (!d) {
    logLine(kNoPlayingData);
    return FlagSet::NoPlay;
  }
  if (!held) {
    if (!self->flagBound.admits(d->flagData.flags.size())) return FlagSet::Full;
    // The bound on bytes takes a name whole or not at all.
    const bool fits = self->flagNameBytes(d) + name.size() <= kMostFlagNameBytes;
    if (!self->flagBytesBound.admits(fits ? 0 : kMostFlagNameBytes)) return FlagSet::Full;
  }
  setGameFlag(name, value);
  return FlagSet::Set;
}

void SaveDataManager::setGameFlag(const std::string& name, int value) {
  const std::shared_ptr<SaveDataManager> self = getInstance();
  std::shared_ptr<SaveData> d = self->pPlayingData;
  if (!d) {
    logLine(kNoPlayingData);
    return;
  }
  const std::size_t count = d->flagData.flags.size();
  const std::size_t bytes = self->flagNameBytes(d);
  d->setFlag(name, value);
  if (d->flagData.flags.size() != count) {
    self->flagBytesCount = count + 1;
    self->flagBytes = bytes + name.size();
  }
}

bool SaveDataManager::firstLongFlagNameAt(const std::string& place) {
  std::unordered_set<std::string>& told = getInstance()->longFlagNamePlaces;
  return told.size() < kMostToldFlagPlaces && told.insert(place).second;
}

std::pair<double, double> SaveDataManager::getPlayerPosition() {
  std::shared_ptr<SaveData> d = getInstance()->pPlayingData;
  if (!d) return {123.0, 1234.0};
  return {d->playerData.position.x, d->playerData.position.y};
}

std::string SaveDataManager::getMapName() {
  std::shared_ptr<SaveData> d = getInstance()->pPlayingData;
  return d ? d->playerData.mapName : "null";
}

int SaveDataManager::getChapter() {
  std::shared_ptr<SaveData> d = getInstance()->pPlayingData;
  return d ? d->getChapter() : 1;
}

int SaveDataManager::getMoney() {
  std::shared_ptr<SaveData> d = getInstance()->pPlayingData;
  return d ? d->money : 0;
}

void SaveDataManager::addMoney(int amount) {
  std::shared_ptr<SaveData> d = getInstance()->pPlayingData;
  if (!d) return;
  // Wide sums stop at the int's end rather than wrap, and at 0: there is no
  // debt (the shop refuses what money does not cover; a script's payment
  // past it takes what there is).
  const long long sum = static_cast<long long>(d->money) + amount;
  d->money = static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()));
  logTrace("+" + std::to_string(amount) + "money (total " + std::to_string(d->money) + ")");
}

int SaveDataManager::getSkillPoint() {
  std::shared_ptr<SaveData> d = getInstance()->pPlayingData;
  return d ? d->currentSkillPoint : 0;
}

void SaveDataManager::addSkillPoint(int n) {
  if (std::shared_ptr<SaveData> d = getInstance()->pPlayingData) d->currentSkillPoint = addSaturated(d->currentSkillPoint, n);
}

int SaveDataManager::getCurrentSlot() {
  std::shared_ptr<SaveDataManager> self = getInstance();
  return self->pPlayingData ? self->currentSlot : -1;
}

void SaveDataManager::storeSkills(const PlayRecord& play) {
  if (std::shared_ptr<SaveData> d = getInstance()->pPlayingData) play.storeSkills(*d);
}

void SaveDataManager::setSkillKeyAssignments(const std::map<eSkillButton, std::wstring>& assignments) {
  std::shared_ptr<SaveData> d = getInstance()->pPlayingData;
  if (!d) return;
  auto& keys = d->masteredSkillDatas.keyAssignments;
  keys.clear();
  for (const auto& [button, name] : assignments) keys[button] = toNarrowString(name);
}

void SaveDataManager::setBGMVolume(double v) {
  std::shared_ptr<SaveData> d = getInstance()->pPlayingData;
  if (!d) return;
  d->configData.BGMVolume = v;
  run(hooks().applyBGMVolume);
}

void SaveDataManager::setSEVolume(double v) {
  if (std::shared_ptr<SaveData> d = getInstance()->pPlayingData) d->configData.SEVolume = v;
}

void SaveDataManager::setMonoralMode(bool b) {
  if (std::shared_ptr<SaveData> d = getInstance()->pPlayingData) d->configData.isMonoralMode = b;
}

void SaveDataManager::set30FPS(bool b) {
  if (std::shared_ptr<SaveData> d = getInstance()->pPlayingData) d->configData.is30FPS = b;
}

void SaveDataManager::setCunyaRed(bool b) {
  if (std::shared_ptr<SaveData> d = getInstance()->pPlayingData) d->configData.isCunyaRed = b;
}

void SaveDataManager::setMessageSpeed(int n) {
  if (std::shared_ptr<SaveData> d = getInstance()->pPlayingData) d->configData.messageSpeed = n < 0 ? 0 : n;
}

void SaveDataManager::setMessageLogOn(bool b) {
  std::shared_ptr<SaveData> d = getInstance()->pPlayingData;
  if (!d) return;
  d->configData.isMessageLogOn = b;
  run(hooks().clearMessageLog);
}

// ------------------------------------------------------------------ menus

int getPlayerNextLevelExp() {
  const auto& f = SaveDataManager::sceneHooks().playerNextLevelExp;
  std::optional<int> v = f ? f() : std::nullopt;
  return v.value_or(0);
}
