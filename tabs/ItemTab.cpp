#include "tabs/ItemTab.h"

#include <algorithm>

#include "audio/SoundControler.h"
#include "core/Strings.h"
#include "data/SolidDataFacade.h"
#include "graphics/Logger.h"
#include "tabs/StatusTab.h"
#include "tabs/TabHooks.h"

namespace {

TabState::Items& lists() { return TabState::getInstance()->items; }

void log(const std::string& text, int colour) { Logger::getInstance()->addLine(toWideString(text), colour); }

bool isEquipKind(int kind) { return kind == ITEM_SWORD || kind == ITEM_STAR || kind == ITEM_ACCE; }

template <class Entries>
auto findByName(Entries& entries, const std::string& name) {
  return std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e->name == name; });
}

template <class Record>
bool appendEquip(const Record* record) {
  if (!record) return false;
  lists().equip.addItem(EquipItem(*record));
  return true;
}

// A new entry for the equipment kind's record; no record: false.
bool gainEquip(const std::string& name, int kind) {
  std::shared_ptr<SolidDataFacade> facade = SolidDataFacade::getInstance();
  switch (kind) {
    case ITEM_SWORD:
      return appendEquip(facade->getSwordData(name));
    case ITEM_ACCE:
      return appendEquip(facade->getAcceData(name));
    case ITEM_STAR:
      return appendEquip(facade->getStarData(name));
    default:
      return false;
  }
}

// The first entry of the name goes, of whichever equipment kind; only the
// slot of the kind asked for is emptied when it observes that entry.
bool loseEquip(const std::string& name, int kind) {
  auto& entries = lists().equip.items;
  auto it = findByName(entries, name);
  if (it == entries.end()) return false;
  TabState::Equipment& slots = TabState::getInstance()->equipment;
  std::weak_ptr<EquipItem>* slot = slots.slotOf(kind);
  if (slot && slot->lock().get() == it->get()) slots.unequip(kind);
  entries.erase(it);
  return true;
}

// An item that heals is eaten at once and never joins the list: false, as
// nothing was added. A count below 1 adds nothing either (a stack always
// holds at least one).
bool gainEtc(const std::string& name, int count) {
  const EtcData* record = SolidDataFacade::getInstance()->getEtcData(name);
  if (!record) return false;
  if (record->recoverValue != 0) {
    SoundControler::getInstance()->playSE("drop_recover", false, false, nullptr);
    if (tabHooks().healHeroine) tabHooks().healHeroine(record->recoverValue);
    Logger::getInstance()->addLine(toWideString(name) + L" を食べて" + intToWString(record->recoverValue) + L"回復した！",
                                   ItemTab::kEatenColour);
    return false;
  }
  if (count < 1) return false;
  auto& stacks = lists().etc.items;
  auto it = findByName(stacks, name);
  if (it != stacks.end())
    (*it)->count += count;
  else
    lists().etc.addItem(EtcItem(*record), count);
  return true;
}

bool loseEtc(const std::string& name, int count) {
  if (!SolidDataFacade::getInstance()->getEtcData(name)) return false;
  auto& stacks = lists().etc.items;
  auto it = findByName(stacks, name);
  if (it != stacks.end() && count > 0) {
    (*it)->count -= count;
    if ((*it)->count < 1) stacks.erase(it);
  }
  return true;
}

bool gainImportant(const std::string& name) {
  const ImportantData* record = SolidDataFacade::getInstance()->getImportantData(name);
  if (!record) return false;
  lists().important.addItem(ImportantItem(*record));
  SoundControler::getInstance()->playSE("item_get2.ogg", false, false, nullptr);
  return true;
}

bool loseImportant(const std::string& name) {
  auto& entries = lists().important.items;
  auto it = findByName(entries, name);
  if (it == entries.end()) return false;
  entries.erase(it);
  return true;
}

void logGain(const std::string& name, int colour) { log(name + "　を手に入れた！", colour); }

}  // namespace

void ItemTab::gainItem(const std::string& name, int kind, int count) {
  if (isEquipKind(kind)) {
    gainEquip(name, kind);
    logGain(name, kEquipColour);
  } else if (kind == ITEM_ETC) {
    if (gainEtc(name, count)) log(name + "　を" + intToString(count) + "個手に入れた！", kEtcColour);
  } else if (kind == ITEM_IMP) {
    gainImportant(name);
    logGain(name, kImportantColour);
  }
}

void ItemTab::loseItem(const std::string& name, int kind, int count) {
  if (isEquipKind(kind)) {
    loseEquip(name, kind);
    log(name + "　をなくした", kLossColour);
  } else if (kind == ITEM_ETC) {
    loseEtc(name, count);
    log(name + "　を" + intToString(count) + "個なくした", kLossColour);
  } else if (kind == ITEM_IMP) {
    loseImportant(name);
    log(name + "　をなくした", kLossColour);
  }
}

int ItemTab::getItemCount(const std::string& name, int kind) const {
  const TabState::Items& held = lists();
  if (isEquipKind(kind)) return findByName(held.equip.items, name) != held.equip.items.end() ? 1 : 0;
  if (kind == ITEM_ETC) {
    auto it = findByName(held.etc.items, name);
    return it != held.etc.items.end() ? (*it)->count : 0;
  }
  if (kind == ITEM_IMP) {
    auto it = findByName(held.important.items, name);
    return it != held.important.items.end() ? (*it)->count : 0;
  }
  return 0;
}

void ItemTab::gainItemByName(const std::string& name) {
  if (gainEquip(name, ITEM_SWORD) || gainEquip(name, ITEM_STAR) || gainEquip(name, ITEM_ACCE))
    logGain(name, kEquipColour);
  else if (gainEtc(name, 1))
    logGain(name, kEtcColour);
  else if (gainImportant(name))
    logGain(name, kImportantColour);
}

void ItemTab::gainAndEquipSword(const std::string& name) {
  if (const SwordData* record = SolidDataFacade::getInstance()->getSwordData(name))
    StatusTab::getInstance()->equipSword(true, lists().equip.addItem(EquipItem(*record)));
  logGain(name, kEquipColour);
}

std::shared_ptr<EquipItem> ItemTab::gainAndEquipSwordItem(const std::shared_ptr<EquipItem>& item) {
  if (!item) return nullptr;
  std::shared_ptr<EquipItem> entry = lists().equip.addItem(*item);
  StatusTab::getInstance()->equipSword(true, entry);
  logGain(item->name, kEquipColour);
  return entry;
}

void ItemTab::loseEquipItem(const std::shared_ptr<EquipItem>& item) {
  if (!item) return;
  const std::string name = item->name;
  lists().equip.removeItem(item);
  log(name + "　をなくした", kLossColour);
}

void ItemTab::clearAllItems() { lists().clearAllItems(); }

int ItemTab::getEquippedSwordIndex() const { return lists().getEquippedSwordIndex(); }
int ItemTab::getEquippedStarIndex() const { return lists().getEquippedStarIndex(); }
int ItemTab::getEquippedAccessoryIndex() const { return lists().getEquippedAccessoryIndex(); }

void ItemTab::equipByIndex(int index, bool refresh) { lists().equip.equipByIndex(index, refresh); }
