#include "itemmenu/ItemTab.h"

#include "core/Strings.h"
#include "data/SolidDataFacade.h"
#include "graphics/Logger.h"

namespace {

// The item built from its table record; a name without one keeps only its
// name and whatever the item table says of it.
template <class T, class Rec>
T itemFrom(const Rec* record, const std::string& name) {
  if (record) return T(*record);
  T item;
  item.name = name;
  item.refreshFromData();
  return item;
}

}  // namespace

void ItemTab::gainItem(const std::string& name, int kind, int count) {
  if (count <= 0) return;
  std::shared_ptr<SolidDataFacade> facade = SolidDataFacade::getInstance();
  TabState::Items& inventory = TabState::getInstance()->items;
  auto addEquip = [&](const EquipItem& item) {
    for (int i = 0; i < count; ++i) inventory.equip.addItem(item);
  };
  switch (kind) {
    case ITEM_SWORD:
      addEquip(itemFrom<EquipItem>(facade->getSwordData(name), name));
      return;
    case ITEM_STAR:
      addEquip(itemFrom<EquipItem>(facade->getStarData(name), name));
      return;
    case ITEM_ACCE:
      addEquip(itemFrom<EquipItem>(facade->getAcceData(name), name));
      return;
    case ITEM_IMP:
      for (const ImportantItem& held : inventory.important.items)
        if (held.name == name) return;
      inventory.important.addItem(itemFrom<ImportantItem>(facade->getImportantData(name), name));
      return;
    default:
      for (auto& [held, n] : inventory.etc.items) {
        if (held.name == name) {
          n += count;
          return;
        }
      }
      inventory.etc.addItem(itemFrom<EtcItem>(facade->getEtcData(name), name), count);
      return;
  }
}

void ItemTab::gainItemByName(const std::string& name) {
  std::shared_ptr<SolidDataFacade> facade = SolidDataFacade::getInstance();
  int kind = -1;
  if (facade->getSwordData(name)) {
    kind = ITEM_SWORD;
  } else if (facade->getStarData(name)) {
    kind = ITEM_STAR;
  } else if (facade->getAcceData(name)) {
    kind = ITEM_ACCE;
  } else if (facade->getEtcData(name)) {
    kind = ITEM_ETC;
  } else if (facade->getImportantData(name)) {
    kind = ITEM_IMP;
  } else {
    return;
  }
  gainItem(name, kind, 1);
  Logger::getInstance()->addLine(toWideString(name + "　を手に入れた！"), 0xFFFFFF);
}
