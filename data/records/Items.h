// The item classes as the save file holds them: the stored fields, the
// values taken from the item tables, and the members that the item
// presentation fills. Every pass through an archive (reading and writing)
// refreshes an item from the current tables and rebuilds its presentation
// through the record hooks.
#pragma once

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/version.hpp>
#include <memory>
#include <string>

#include "data/records/ItemRecords.h"
#include "data/records/RecordBasics.h"

class HandleImage;
class WindowImage;
class Image;
class Event;
struct lua_State;

class Item {
 public:
  Item() = default;
  Item(const Item&) = default;
  Item& operator=(const Item&) = default;
  virtual ~Item() = default;

  int kind = 9999;
  int num = 0;
  std::string name = "null";
  std::string explanation = "null";
  std::string iconName;
  int sellPrice = 0;
  int price = 0;
  // Shared by copies.
  std::shared_ptr<HandleImage> icon;
  std::shared_ptr<WindowImage> infoWindow;
  std::shared_ptr<WindowImage> plainInfoWindow;

  // Takes kind, explanation, icon name and prices from the item table entry
  // of `name`; an unknown name changes nothing.
  void refreshFromData();
  void loadIcon();
  virtual void buildInfoWindow();

  template <class Ar>
  void serialize(Ar& ar, const unsigned int) {
    using boost::serialization::make_nvp;
    ar& make_nvp("name", name);
    ar& make_nvp("num", num);
    refreshFromData();
    loadIcon();
  }
};

class EquipItem : public Item, public std::enable_shared_from_this<EquipItem> {
 public:
  EquipItem() = default;
  EquipItem(const EquipItem& o) = default;
  EquipItem& operator=(const EquipItem& o) = default;

  int ATK = 0, DEF = 0, RUN = 0, WATER_RUN = 0, JMP = 0, CRI = 0, HP = 0, TEN = 0, STR = 0;
  int LEN = 0, SPD = 0, MAX = 0, EXP_PERCENT = 0, DROP_PERCENT = 0;
  std::string composePrefix;
  int PLS = 0;
  std::shared_ptr<lua_State> swordScript;
  std::string swordScriptName;
  std::string composedEquipName;
  std::shared_ptr<EquipItem> composedItem;
  // Weapon-image pose, written by the status page.
  double poseX = 0.0, poseY = 0.0, poseAngle = 0.0;
  int poseFrame = 0;
  unsigned char poseFacing = 0;
  std::shared_ptr<Image> weaponImage;
  std::shared_ptr<HandleImage> equipIcon;

  // Reloads the statistics that the kind takes from its table (sword,
  // accessory or star); a missing record changes nothing.
  void loadStats();
  void loadWeaponImage();
  void loadSwordScript();
  void loadComposedItem();
  void makeEquipIcon();

  template <class Ar>
  void serialize(Ar& ar, const unsigned int) {
    using boost::serialization::make_nvp;
    serializeBase<Item>(ar, *this, "Item");
    ar& make_nvp("PLS", PLS);
    ar& make_nvp("composedEquipName", composedEquipName);
    loadStats();
    loadWeaponImage();
    loadSwordScript();
    loadComposedItem();
    buildInfoWindow();
    makeEquipIcon();
  }
};
BOOST_CLASS_VERSION(EquipItem, 3)

class EtcItem : public Item {
 public:
  template <class Ar>
  void serialize(Ar& ar, const unsigned int) {
    serializeBase<Item>(ar, *this, "Item");
    buildInfoWindow();
  }
};

class ImportantItem : public Item {
 public:
  template <class Ar>
  void serialize(Ar& ar, const unsigned int) {
    serializeBase<Item>(ar, *this, "Item");
    buildInfoWindow();
  }
};

class ConsumeItem : public Item {
 public:
  std::string luaFileName;
  std::shared_ptr<Event> useEvent;  // shared by copies

  void prepareUseEvent();

  template <class Ar>
  void serialize(Ar& ar, const unsigned int) {
    serializeBase<Item>(ar, *this, "Item");
    ar& boost::serialization::make_nvp("luaFileName", luaFileName);
    buildInfoWindow();
    prepareUseEvent();
  }
};

// Stored by value only (see MapRecords.h).
BOOST_CLASS_EXPORT_KEY2(Item, "Item")
BOOST_CLASS_EXPORT_KEY2(EquipItem, "EquipItem")
BOOST_CLASS_EXPORT_KEY2(EtcItem, "EtcItem")
BOOST_CLASS_EXPORT_KEY2(ImportantItem, "ImportantItem")
BOOST_CLASS_EXPORT_KEY2(ConsumeItem, "ConsumeItem")
