// The save file: every slot's play state.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/records/Items.h"
#include "data/records/RecordBasics.h"
#include "platform/Keys.h"

class SaveData {
 public:
  // Keys (scan codes, platform/Keys.h); the defaults hold while no game is
  // loaded.
  struct KeyConfigData {
    int jumpKey = platform::keys::kC;
    int attackKey1 = platform::keys::kZ;
    int attackKey2 = platform::keys::kX;
    int attackKey3 = platform::keys::kD;
    int changeKey = platform::keys::kLeftShift;
    int menuKey = platform::keys::kSpace;
    int eventKey = platform::keys::kZ;
    int portalKey = platform::keys::kUp;
    int cancelKey = platform::keys::kX;

    template <class Ar>
    void serialize(Ar& ar, unsigned int version);
  };

  struct PlayerData {
    PlayerData();
    int level = 1;
    int exp = 0;
    int HP = 0;  // the constant HP_FIRST, truncated
    int currenTEN = 0;
    std::string mapName = "cunya_bedroom";
    Coordinates position{100.0, 100.0};
    int equippingSwordNum = 0;
    int equippingStarNum = 0;
    int equippingAcceNum = 0;

    template <class Ar>
    void serialize(Ar& ar, unsigned int version);
  };

  struct FlagData {
    std::map<std::string, int> flags;

    template <class Ar>
    void serialize(Ar& ar, unsigned int version);
  };

  struct ItemData {
    std::vector<EquipItem> equipItems;
    std::vector<std::pair<EtcItem, int>> etcItems;
    std::vector<ImportantItem> importantItems;
    std::vector<std::pair<ConsumeItem, int>> consumeItems;

    // The save file is read as stored (ItemsAsStored): a play builds the
    // items it moves into the bag whole. The consumables are stored only
    // and never used, so they stay as read.
    void buildForPlay();

    template <class Ar>
    void serialize(Ar& ar, unsigned int version);
  };

  struct MasteredSkillDatas {
    struct MasteredSkillData {
      std::string name;
      int skillLevel = 0;

      template <class Ar>
      void serialize(Ar& ar, unsigned int version);
    };

    // The default skills at level 1.
    MasteredSkillDatas();

    std::map<std::string, MasteredSkillData> masteredSkills;
    std::map<eSkillButton, std::string> keyAssignments;

    template <class Ar>
    void serialize(Ar& ar, unsigned int version);
  };

  struct ConfigData {
    double totalVolume = 1.0;
    double BGMVolume = 1.0;
    double SEVolume = 1.0;
    double voiceVolume = 1.0;
    bool isMonoralMode = false;
    int messageSpeed = 3;
    bool is30FPS = false;
    bool isMessageLogOn = true;
    bool isComboChainOn = true;
    bool isDamageNumberSmall = false;
    bool isCunyaRed = true;

    template <class Ar>
    void serialize(Ar& ar, unsigned int version);
  };

  KeyConfigData keyConfigData;
  PlayerData playerData;
  FlagData flagData;
  ItemData itemData;
  MasteredSkillDatas masteredSkillDatas;
  ConfigData configData;
  int money = 100;
  int currentSkillPoint = 0;
  int checkSum = 0;  // always written as 0

  // -1 when absent.
  int getFlag(const std::string& name) const;
  void setFlag(const std::string& name, int value);
  // 1 + the number of flags "chap<n>_end" (n = 1..5) present and above 0.
  int getChapter() const;
  std::string getMapName() const { return playerData.mapName; }
  int getLevel() const { return playerData.level; }
  int getHP() const { return playerData.HP; }

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);
};

class AllSaveData {
 public:
  std::map<int, SaveData> saveDatas;  // slot -> save

  template <class Ar>
  void serialize(Ar& ar, unsigned int version);
};
