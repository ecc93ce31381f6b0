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

void ItemTab::loseItem(const std::string& name, int kind, int count) {
  if (count <= 0) return;
  TabState::Items& inventory = TabState::getInstance()->items;
  switch (kind) {
    case ITEM_SWORD:
    case ITEM_STAR:
    case ITEM_ACCE: {
      TabState::EquipCategory& equip = inventory.equip;
      for (int i = static_cast<int>(equip.items.size()) - 1; i >= 0 && count > 0; --i) {
        const EquipItem& held = equip.items[static_cast<std::size_t>(i)];
        if (held.kind != kind || held.name != name) continue;
        equip.items.erase(equip.items.begin() + i);
        --count;
        // An equipped index names an entry by place: removing one before it
        // moves it down, removing the entry itself empties the slot.
        for (int* slot : {&equip.sword, &equip.star, &equip.accessory}) {
          if (*slot == i) *slot = -1;
          else if (*slot > i) --*slot;
        }
      }
      return;
    }
    case ITEM_IMP:
      std::erase_if(inventory.important.items, [&](const ImportantItem& held) { return held.name == name; });
      return;
    case ITEM_ETC:
    case ITEM_CONSUME:
      for (auto it = inventory.etc.items.begin(); it != inventory.etc.items.end(); ++it) {
        if (it->first.name != name) continue;
        it->second -= count;
        if (it->second <= 0) inventory.etc.items.erase(it);
        return;
      }
      return;
    default:
      return;
  }
}

int ItemTab::getItemCount(const std::string& name, int kind) const {
  const TabState::Items& inventory = TabState::getInstance()->items;
  int count = 0;
  switch (kind) {
    case ITEM_SWORD:
    case ITEM_STAR:
    case ITEM_ACCE:
      for (const EquipItem& held : inventory.equip.items)
        if (held.kind == kind && held.name == name) ++count;
      return count;
    case ITEM_IMP:
      for (const ImportantItem& held : inventory.important.items)
        if (held.name == name) ++count;
      return count;
    case ITEM_ETC:
    case ITEM_CONSUME:
      for (const auto& [held, n] : inventory.etc.items)
        if (held.name == name) count += n;
      return count;
    default:
      return 0;
  }
}
