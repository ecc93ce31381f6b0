// The save file and the playing data: every slot of "SaveData/SaveData"
// (or of the save file in the folder the program chose: data/SaveFolder.h),
// the SaveData of the play in progress and its slot number. Starting a play
// copies a slot into the playing data, builds the scene from it and fills
// the play the game hands in; saving copies the live state and that play
// back and writes the whole file. Before any play the accessors answer
// fixed defaults. Main thread only.
//
// The operations are static; the state lives in the single instance, so
// tests start afresh with resetInstance().
#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "core/Bound.h"
#include "core/ScriptPolicy.h"
#include "data/MapEntryInfo.h"
#include "data/PlayRecord.h"
#include "data/records/CharaRecords.h"
#include "data/records/SaveRecords.h"
#include "core/Singleton.h"
#include "platform/FileReplace.h"

class SaveDataManager : public Singleton<SaveDataManager> {
 public:
  // What scripts can add to the save without end stops far past any game:
  // story flags by name, and save slots. A new name or slot past the bound
  // is refused (one console line until there is room again); what a file
  // already holds is kept whole.
  static constexpr std::size_t kMostFlags = 16384;
  static constexpr std::size_t kMostSlots = 100;
  // A flag's name a script sets, in bytes: as any name a script hands the
  // game (127 Japanese characters), past any descriptive name. A new name
  // past it is refused, and the script's host function says so.
  static constexpr std::size_t kLongestFlagName = kLongestScriptName;
  // The bytes of a play's flag names together: with the count, what flags
  // leave in a slot of the save stays near 1 MiB whatever their lengths
  // (16,384 names of 64 bytes, or 4,096 of 255).
  static constexpr std::size_t kMostFlagNameBytes = std::size_t{1} << 20;

  // The steps of starting and saving a play that belong to the scene layers
  // above the data (actors, HUD, sound, message log, damage numbers). Each
  // owner installs its step; an empty one does nothing.
  struct SceneHooks {
    // The drawer forgets every drawable.
    std::function<void()> clearDrawer;
    std::function<void()> clearDamageNumbers;
    std::function<void()> stopAllSE;
    std::function<void()> stopBGM;
    // The map factory's change to the requested map (built anew even when
    // it is the one shown); returns with the new map live. The steps after
    // it place the heroine, so the request's place is not used.
    std::function<void(const MapEntryInfo&)> changeMap;
    // Both line lists of the on-screen message log.
    std::function<void()> clearMessageLog;
    // Builds the player from the playing data and the heroine's record,
    // hands it to the live map hub, then builds the utility event owner.
    std::function<void(const SaveData::PlayerData&, const CharaData*)> buildPlayer;
    // The companions whose friend flags are set join at the player.
    std::function<void()> restoreFriends;
    // The HUD takes the live player's status.
    std::function<void()> showPlayerStatus;
    // The live player's level, experience, hit points and tension into the
    // data; false without a live player.
    std::function<bool(SaveData::PlayerData&)> readPlayerStats;
    // Experience the live player needs for its next level.
    std::function<std::optional<int>()> playerNextLevelExp;
    // The music now playing takes the configured volume.
    std::function<void()> applyBGMVolume;
    // Puts the live player at a position; nothing without a hub or a player.
    std::function<void(const Coordinates&)> setPlayerPosition;
    // The live player's position; none without a hub or a player.
    std::function<std::optional<Coordinates>()> livePlayerPosition;
    // Name of the map the live hub shows; none without a hub.
    std::function<std::optional<std::string>()> liveMapName;
    // Camera at (0, 0), zoom 1.0, following, then set on its follow target.
    std::function<void()> resetCamera;
  };
  static SceneHooks& sceneHooks();

  // Writes the bytes of a file; answers the bytes written. Tests replace it
  // to make a write fail.
  using FileWriter = platform::FileWriter;
  static FileWriter& fileWriter();

  // The folder of the save file: "SaveData" under the game root unless the
  // program chose another (data/SaveFolder.h); empty puts the root's back.
  // A reason not to keep the records (CP932, naming the folder) makes the
  // folder read only: the load writes the reason as one line, and every
  // save is refused without another. Kept for the process.
  static void setSaveFolder(const std::string& folder, const std::string& whyNotKept = {});
  static const std::string& saveFolder();
  // Why no record is written this run; empty while they are.
  static const std::string& whyNotKept();
  // The save file, "SaveData/SaveData" in the root's folder.
  static std::string savePath();
  // The save is written to this name with a unique suffix first, then
  // renamed over the save; one left by a killed save goes at the next load.
  static std::string tempPath();
  // An unreadable save is moved here, or to the first free of this name
  // followed by ".1" to ".99".
  static std::string brokenPath();
  // The three in the root's own folder.
  static const char* const kSavePath;    // "SaveData/SaveData"
  static const char* const kTempPath;    // "SaveData/SaveData.tmp"
  static const char* const kBrokenPath;  // "SaveData/SaveData.broken"

  // Reads the save file. A missing file is created empty, in a folder made
  // for it; when it cannot be, the records are not kept from then on (one
  // line says why) and play goes on with empty slots. A damaged file is
  // moved aside and play goes on with empty slots; one that exists but
  // cannot be read throws FatalDataError.
  static void loadAllSaveData();
  // Writes every slot, making the folder again if it went. On failure the
  // old file stays, the reason is reported, and false is answered. While a
  // damaged save could not be moved aside it is the only copy of its slots,
  // and every save is refused; so is every save while records are not kept.
  static bool saveAllSaveData();

  // Starts a play from a slot (absent: a default play; below 1: on the
  // start map); the play the game has just made for it
  // takes the slot's items, equipment and skills.
  static void playData(int slot, bool keepScene, PlayRecord& play);
  // The live state and the play into the playing data and its slot, then
  // the file. A play tied to no slot (a new game plays -1 until a script
  // plays a slot) keeps nothing: only the file is written again. A slot new
  // to a full table is not made: nothing is written (false).
  static bool save(const PlayRecord& play);
  // Not into a slot new to a full table.
  static void copyData(int from, int to);
  static SaveData* getSaveData(int slot);
  static void deleteData(int slot);

  // The playing data, or the defaults without one.
  static const SaveData::KeyConfigData& getKeyConfigData();
  static const SaveData::ConfigData& getConfigData();
  static const SaveData::MasteredSkillDatas& getMasteredSkillDatas();
  // The configuration and the key configuration in one, for the sound
  // control and the game states.
  struct Config : SaveData::ConfigData, SaveData::KeyConfigData {};
  static Config getConfig() { return Config{getConfigData(), getKeyConfigData()}; }
  static int getFlag(const std::string& name);
  // What became of a flag a script set.
  enum class FlagSet { Set, NameTooLong, Full, NoPlay };
  // A script's flag: a name new to a play is not set when it is longer than
  // kLongestFlagName (the caller says so, naming it), or when the play
  // holds kMostFlags names or kMostFlagNameBytes of names (one line until
  // there is room again). A name held already is always set.
  static FlagSet setFlag(const std::string& name, int value);
  // The game's own flag (a box opened, a map visited, a companion), named
  // from the game's data: never refused. It counts in the bounds above.
  static void setGameFlag(const std::string& name, int value);
  // Whether a script's place (its file and line) refused a long flag name
  // for the first time in this run: its host function says so once there.
  // At most kMostToldFlagPlaces places are told.
  static bool firstLongFlagNameAt(const std::string& place);
  static constexpr std::size_t kMostToldFlagPlaces = 256;
  static std::pair<double, double> getPlayerPosition();
  static std::string getMapName();
  static int getChapter();
  static int getMoney();
  // Money is never owed: a payment past what is held leaves 0 (the shop
  // asks first), and a sum stops at the int's end.
  static void addMoney(int amount);
  static int getSkillPoint();
  static void addSkillPoint(int n);
  static int getCurrentSlot();
  // The play's learned skill levels into the playing data.
  static void storeSkills(const PlayRecord& play);
  static void setSkillKeyAssignments(const std::map<eSkillButton, std::wstring>& assignments);
  static void setBGMVolume(double v);
  static void setSEVolume(double v);
  static void setMonoralMode(bool b);
  static void set30FPS(bool b);
  static void setCunyaRed(bool b);
  static void setMessageSpeed(int n);
  static void setMessageLogOn(bool b);

  static std::shared_ptr<SaveData> getPlayingData() { return getInstance()->pPlayingData; }
  static AllSaveData& getAllSaveData() { return getInstance()->allSaveData; }

 private:
  friend class Singleton<SaveDataManager>;
  SaveDataManager() = default;

  AllSaveData allSaveData;
  std::shared_ptr<SaveData> pPlayingData;
  int currentSlot = 0;
  bool damagedSaveInPlace = false;
  Bound flagBound{kMostFlags, "flags: the play holds " + std::to_string(kMostFlags) +
                                  " flags; new names are not set"};
  Bound slotBound{kMostSlots, "save data: the file holds " + std::to_string(kMostSlots) +
                                  " slots; new slots are not made"};
  Bound flagBytesBound{kMostFlagNameBytes, "flags: the play's flag names hold " +
                                                std::to_string(kMostFlagNameBytes) + " bytes; new names are not set"};
  // The bytes of the playing data's flag names, kept as names are added
  // (flags are never taken away); counted afresh for other playing data,
  // or when its flags changed past setFlag (a load).
  std::weak_ptr<const SaveData> flagBytesOf;
  std::size_t flagBytesCount = 0;
  std::size_t flagBytes = 0;
  std::size_t flagNameBytes(const std::shared_ptr<SaveData>& d);
  std::unordered_set<std::string> longFlagNamePlaces;
  // Room for the slot: held already, or one more fits.
  static bool roomForSlot(int slot);
  // The defaults answered without playing data, built on first use.
  std::optional<SaveData::MasteredSkillDatas> defaultSkills;
};

// Experience the live player needs for its next level; 0 without one.
int getPlayerNextLevelExp();
