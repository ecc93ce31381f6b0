// A live map for event tests: scripts written into the scratch game folder,
// events made as their owners make them, characters that speak, and steps
// of the keyboard.
#pragma once

#include <memory>
#include <string>

#include "game/world/actors/CharaObject.h"
#include "data/SaveDataManager.h"
#include "data/Scrambler.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "data/records/CharaRecords.h"
#include "data/records/ItemRecords.h"
#include "game/events/Event.h"
#include "game/GameMain.h"
#include "services/input/Keyboard.h"
#include "services/input/Mouse.h"
#include "game/world/map/EventOwner.h"
#include "game/world/map/MapMediator.h"
#include "support/CharaInside.h"
#include "support/MapObjectsFixture.h"

// The line a command logs when it names no live event.
inline constexpr const char* kMiss = "該当するEventは存在しません。";

// An event script whose callbacks do nothing, to call host functions from.
inline constexpr const char* kQuietScript = "function cause() return 0 end\nfunction load() end\nfunction result() end\n";

inline int flag(const std::string& name) { return SaveDataManager::getFlag(name); }

// An owner at a fixed place.
class PlainOwner : public EventOwner {
 public:
  Coordinates getOwnerPos() const override { return pos; }
  std::string getOwnerName() const override { return name; }
  int getTriggerLeft() const override { return 0; }
  int getTriggerRight() const override { return 100; }
  int getTriggerTop() const override { return 100; }
  int getTriggerBottom() const override { return 0; }

  Coordinates pos;
  std::string name;
};

class EventTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    startHub("here", 0, 0);
    FontData& talk = addFont("TALK_BAL", 20, 24, 20);
    talk.maxCols = 20;
    talk.maxRows = 4;
    addFont("DREAM", 20, 24, 20).maxCols = 20;
    addFont("F", 20, 24, 20).maxCols = 20;
    for (const char* file : {"talk_kado.png", "talk_hen.png", "talk_naka.png", "talk_frame.png", "a_key.png"})
      addPicture("image/UI/balloon/", file, 1, 16, 16);
    owner = std::make_shared<PlainOwner>();
    log.clear();
  }
  // Its balloon and events go while the records they use are still there.
  void TearDown() override {
    owner.reset();
    MapTest::TearDown();
  }

  void script(const std::string& name, const std::string& text) {
    writeFile("GameData/" + scrambleResourceName("event/" + name + ".lua"), text);
  }

  // A sword "blade", a valuable "key" and a thing "herb" in the item tables.
  static void addPlainItems() {
    auto& t = SolidDataFacade::getInstance()->tables();
    t.swordData["blade"].name = "blade";
    t.swordData["blade"].kind = ITEM_SWORD;
    t.importantData["key"].name = "key";
    t.importantData["key"].kind = ITEM_IMP;
    t.etcData["herb"].name = "herb";
    t.etcData["herb"].kind = ITEM_ETC;
  }

  // As the owners make them.
  std::shared_ptr<Event> makeEvent(const std::string& name) {
    owner->startEvent(1, name, owner, gameMain.getMapMediator().get());
    return std::dynamic_pointer_cast<Event>(owner->childEvents[1]);
  }

  // A map character of that name on the live map, at (x, y).
  std::shared_ptr<CharaObject> addTalker(const std::string& name, double x, double y) {
    CharaData record;
    auto chara = std::make_shared<CharaObject>(record);
    chara->setName(name);
    chara->motion().placeAt(Coordinates(x, y));
    gameMain.getMapMediator()->addChara(chara);
    return chara;
  }

  // One keyboard and mouse read with the key held (or released).
  void holdKey(int code, bool down) {
    rec->setKey(code, down);
    Keyboard::getInstance()->update();
    Mouse::getInstance()->update();
  }
  // The key is down for exactly one read, then up.
  void tapKey(int code) { holdKey(code, true); }
  void releaseKeys() {
    rec->releaseAllKeys();
    Keyboard::getInstance()->update();
  }

  std::shared_ptr<PlainOwner> owner;
};
