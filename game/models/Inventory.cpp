#include "game/models/Inventory.h"

#include <algorithm>
#include <climits>
#include <type_traits>

#include "core/Numbers.h"
#include "core/ScriptReport.h"
#include "core/Strings.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "game/models/Equipment.h"
#include "platform/Log.h"

InventoryHooks& inventoryHooks() {
  static InventoryHooks hooks;
  return hooks;
}

namespace {

void announce(const std::wstring& text, int colour) {
  if (inventoryHooks().announce) inventoryHooks().announce(text, colour);
}
void announce(const std::string& text, int colour) { announce(toWideString(text), colour); }
void announceGain(const std::string& name, int colour) { announce(name + "　を手に入れた！", colour); }
void playSound(const std::string& name) {
  if (inventoryHooks().playSound) inventoryHooks().playSound(name);
}

bool isEquipKind(int kind) { return kind == ITEM_SWORD || kind == ITEM_STAR || kind == ITEM_ACCE; }

template <class T>
typename Inventory::List<T>::const_iterator findByName(const Inventory::List<T>& list, const std::string& name) {
  return std::find_if(list.begin(), list.end(), [&](const Inventory::Entry<T>& e) { return e && e->name == name; });
}

template <class T>
typename Inventory::List<T>::const_iterator findEntry(const Inventory::List<T>& list, const Item* item) {
  return std::find_if(list.begin(), list.end(), [&](const Inventory::Entry<T>& e) { return e.get() == item; });
}

int playingMoney() {
  const std::shared_ptr<SaveData> playing = SaveDataManager::getPlayingData();
  return playing ? playing->money : 0;
}

}  // namespace

// ------------------------------------------------------------------ lists

template <>
Inventory::List<EquipItem>& Inventory::mutableList<EquipItem>() {
  return equip_;
}
template <>
Inventory::List<EtcItem>& Inventory::mutableList<EtcItem>() {
  return etc_;
}
template <>
Inventory::List<ImportantItem>& Inventory::mutableList<ImportantItem>() {
  return important_;
}

const Inventory::Entry<EquipItem>& Inventory::addEquipItem(const EquipItem& item) {
  equip_.push_back(std::make_shared<ItemAndCount<EquipItem>>(item, 1));
  return equip_.back();
}

void Inventory::addEtcItem(const EtcItem& item, int count) {
  // A stack holds at least one: a saved stack of none is not restored.
  if (count < 1) return;
  etc_.push_back(std::make_shared<ItemAndCount<EtcItem>>(item, count));
}

void Inventory::addImportantItem(const ImportantItem& item) {
  important_.push_back(std::make_shared<ItemAndCount<ImportantItem>>(item, 1));
}

template <class T>
void Inventory::sortByNumber() {
  List<T>& l = mutableList<T>();
  std::stable_sort(l.begin(), l.end(), [](const Entry<T>& a, const Entry<T>& b) { return a->num < b->num; });
}

template <class T>
bool Inventory::spendOne(const Entry<T>& entry) {
  List<T>& l = mutableList<T>();
  auto it = findEntry<T>(l, entry.get());
  if (!entry || it == l.end()) return false;
  entry->count -= 1;
  if (entry->count > 0) return false;
  l.erase(it);
  return true;
}

template <class T>
bool Inventory::removeEntry(const Entry<T>& entry) {
  List<T>& l = mutableList<T>();
  auto it = findEntry<T>(l, entry.get());
  if (!entry || it == l.end()) return false;
  if constexpr (std::is_same_v<T, EquipItem>) {
    slots_.takeOff(*entry);
  }
  l.erase(it);
  return true;
}

template void Inventory::sortByNumber<EquipItem>();
template void Inventory::sortByNumber<EtcItem>();
template void Inventory::sortByNumber<ImportantItem>();
template bool Inventory::spendOne<EquipItem>(const Entry<EquipItem>&);
template bool Inventory::spendOne<EtcItem>(const Entry<EtcItem>&);
template bool Inventory::spendOne<ImportantItem>(const Entry<ImportantItem>&);
template bool Inventory::removeEntry<EquipItem>(const Entry<EquipItem>&);
template bool Inventory::removeEntry<EtcItem>(const Entry<EtcItem>&);
template bool Inventory::removeEntry<ImportantItem>(const Entry<ImportantItem>&);

// ------------------------------------------------------------------ equipment

bool Inventory::isEquipped(const EquipItem& item) const { return slots_.isEquipped(item); }

int Inventory::equippedIndex(int kind) const {
  const std::shared_ptr<EquipItem> locked = slots_.equipped(kind);
  if (!locked) return -1;
  int index = 0;
  for (const Entry<EquipItem>& e : equip_) {
    if (e->kind == kind && e.get() == locked.get()) return index;
    ++index;
  }
  return index;
}

void Inventory::equipByIndex(int index, bool refresh) {
  if (index < 0 || index >= static_cast<int>(equip_.size())) return;
  const Entry<EquipItem>& entry = equip_[static_cast<std::size_t>(index)];
  // A kind without a slot is left alone by the slots themselves.
  slots_.equip(entry->kind, refresh, entry);
}

bool Inventory::gainEquipment(const std::string& name, int kind) {
  const SolidDataFacade& facade = *SolidDataFacade::getInstance();
  switch (kind) {
    case ITEM_SWORD:
      if (const SwordData* r = facade.getSwordData(name)) return addEquipItem(EquipItem(*r)), true;
      return false;
    case ITEM_ACCE:
      if (const AcceData* r = facade.getAcceData(name)) return addEquipItem(EquipItem(*r)), true;
      return false;
    case ITEM_STAR:
      if (const StarData* r = facade.getStarData(name)) return addEquipItem(EquipItem(*r)), true;
      return false;
    default:
      return false;
  }
}

// An item that heals is eaten at once and never joins the list: false, as
// nothing was added.
bool Inventory::gainOrdinary(const std::string& name, int count) {
  const EtcData* record = SolidDataFacade::getInstance()->getEtcData(name);
  if (!record) return false;
  if (record->recoverValue != 0) {
    playSound("drop_recover");
    if (inventoryHooks().healHeroine) inventoryHooks().healHeroine(record->recoverValue);
    announce(toWideString(name) + L" を食べて" + intToWString(record->recoverValue) + L"回復した！", kEatenColour);
    return false;
  }
  // A stack stops at the int's end rather than wrap round to nothing.
  if (auto it = findByName<EtcItem>(etc_, name); it != etc_.end())
    (*it)->count = addSaturated((*it)->count, count);
  else
    addEtcItem(EtcItem(*record), count);
  return true;
}

bool Inventory::gainImportant(const std::string& name) {
  const ImportantData* record = SolidDataFacade::getInstance()->getImportantData(name);
  if (!record) return false;
  addImportantItem(ImportantItem(*record));
  playSound("item_get2.ogg");
  return true;
}

// ------------------------------------------------------------------ gains and losses

bool Inventory::hasRoom(int kind) {
  if (isEquipKind(kind)) return equipBound_.admits(equip_.size());
  if (kind == ITEM_IMP) return importantBound_.admits(important_.size());
  return true;
}

void Inventory::gainItem(const std::string& name, int kind, int count, const std::string& place) {
  const auto say = [&](const std::string& line) { reportMistake(place.empty() ? line : place + ": " + line); };
  if ((isEquipKind(kind) || kind == ITEM_IMP) && !hasRoom(kind)) return;
  if (isEquipKind(kind)) {
    if (!gainEquipment(name, kind)) say(name + ": no such equipment, nothing gained");
    announceGain(name, kEquipColour);
  } else if (kind == ITEM_ETC) {
    // A stack never holds fewer than one.
    if (count < 1) {
      say(name + ": a gain of " + std::to_string(count) + " is ignored");
      return;
    }
    if (!SolidDataFacade::getInstance()->getEtcData(name)) {
      say(name + ": no such item, nothing gained");
      return;
    }
    if (gainOrdinary(name, count)) announce(name + "　を" + intToString(count) + "個手に入れた！", kEtcColour);
  } else if (kind == ITEM_IMP) {
    if (!gainImportant(name)) say(name + ": no such important item, nothing gained");
    announceGain(name, kImportantColour);
  }
}

// Equipment: the first entry of the name goes, of whichever equipment kind.
// Whatever kind was asked for, an equipped entry leaves its slot first, so
// the heroine never keeps the bonuses of an item she no longer holds.
void Inventory::loseItem(const std::string& name, int kind, int count) {
  if (isEquipKind(kind)) {
    auto it = findByName<EquipItem>(equip_, name);
    if (it == equip_.end() || !removeEntry<EquipItem>(Entry<EquipItem>(*it))) logLine(name + ": not held, nothing lost");
    announceLoss(name);
  } else if (kind == ITEM_ETC) {
    // A negative loss would be a gain past the table's checks.
    if (count < 1) {
      logLine(name + ": a loss of " + std::to_string(count) + " is ignored");
      return;
    }
    if (getItemCount(name, ITEM_ETC) == 0) logLine(name + ": not held, nothing lost");
    if (SolidDataFacade::getInstance()->getEtcData(name)) {
      if (auto it = findByName<EtcItem>(etc_, name); it != etc_.end()) {
        (*it)->count -= count;
        if ((*it)->count < 1) etc_.erase(it);
      }
    }
    announce(name + "　を" + intToString(count) + "個なくした", kLossColour);
  } else if (kind == ITEM_IMP) {
    auto it = findByName<ImportantItem>(important_, name);
    if (it == important_.end())
      logLine(name + ": not held, nothing lost");
    else
      important_.erase(it);
    announceLoss(name);
  }
}

int Inventory::getItemCount(const std::string& name, int kind) const {
  if (isEquipKind(kind)) return findByName<EquipItem>(equip_, name) != equip_.end() ? 1 : 0;
  if (kind == ITEM_ETC) {
    auto it = findByName<EtcItem>(etc_, name);
    return it != etc_.end() ? (*it)->count : 0;
  }
  if (kind == ITEM_IMP) {
    auto it = findByName<ImportantItem>(important_, name);
    return it != important_.end() ? (*it)->count : 0;
  }
  return 0;
}

void Inventory::gainItemByName(const std::string& name) {
  const SolidDataFacade& facade = *SolidDataFacade::getInstance();
  // A full list takes nothing, and the name goes to no other list.
  if (facade.getSwordData(name) || facade.getStarData(name) || facade.getAcceData(name)) {
    if (hasRoom(ITEM_SWORD) &&
        (gainEquipment(name, ITEM_SWORD) || gainEquipment(name, ITEM_STAR) || gainEquipment(name, ITEM_ACCE)))
      announceGain(name, kEquipColour);
  } else if (gainOrdinary(name, 1)) {
    announceGain(name, kEtcColour);
  } else if (facade.getImportantData(name) && hasRoom(ITEM_IMP) && gainImportant(name)) {
    announceGain(name, kImportantColour);
  }
}

void Inventory::gainAndEquipSword(const std::string& name) {
  if (!hasRoom(ITEM_SWORD)) return;
  if (const SwordData* record = SolidDataFacade::getInstance()->getSwordData(name))
    slots_.equip(ITEM_SWORD, true, addEquipItem(EquipItem(*record)));
  announceGain(name, kEquipColour);
}

std::shared_ptr<EquipItem> Inventory::gainAndEquipSwordItem(const std::shared_ptr<EquipItem>& item, bool logged) {
  if (!item || !hasRoom(ITEM_SWORD)) return nullptr;
  std::shared_ptr<EquipItem> entry = addEquipItem(*item);
  slots_.equip(ITEM_SWORD, true, entry);
  if (logged) announceGain(item->name, kEquipColour);
  return entry;
}

void Inventory::loseEquipItem(const std::shared_ptr<EquipItem>& item, bool logged) {
  if (!item) return;
  const std::string name = item->name;
  auto it = findEntry<EquipItem>(equip_, item.get());
  if (it == equip_.end() || !removeEntry<EquipItem>(Entry<EquipItem>(*it))) logLine(name + ": not held, nothing lost");
  if (logged) announceLoss(name);
}

void Inventory::announceLoss(const std::string& name) { announce(name + "　をなくした", kLossColour); }

std::wstring Inventory::swordLook(const EquipItem& sword) {
  std::wstring look = toWideString(sword.getName());
  if (sword.PLS > 0) look += L"＋";
  if (sword.PLS != 0) look += intToFullWidthWString(sword.PLS);
  return look;
}

void Inventory::announceChange(const std::wstring& was, const std::wstring& now) {
  announce(was + L"は" + now + L"になった！", kEquipColour);
}

void Inventory::clearAllItems() {
  equip_.clear();
  etc_.clear();
  important_.clear();
}

void Inventory::store(SaveData& data) const {
  auto& items = data.itemData;
  items.equipItems.clear();
  for (const Entry<EquipItem>& e : equip_) items.equipItems.push_back(static_cast<const EquipItem&>(*e));
  data.playerData.equippingSwordNum = getEquippedSwordIndex();
  data.playerData.equippingStarNum = getEquippedStarIndex();
  data.playerData.equippingAcceNum = getEquippedAccessoryIndex();
  items.etcItems.clear();
  for (const Entry<EtcItem>& e : etc_) items.etcItems.emplace_back(static_cast<const EtcItem&>(*e), e->count);
  items.importantItems.clear();
  for (const Entry<ImportantItem>& e : important_) items.importantItems.push_back(static_cast<const ImportantItem&>(*e));
}

void Inventory::restore(const SaveData& data) {
  slots_.clear();
  clearAllItems();
  for (const EquipItem& item : data.itemData.equipItems) addEquipItem(item);
  // The heroine is refreshed once, after all three slots are set.
  equipByIndex(data.playerData.equippingSwordNum, false);
  equipByIndex(data.playerData.equippingStarNum, false);
  equipByIndex(data.playerData.equippingAcceNum, true);
  for (const auto& [item, count] : data.itemData.etcItems) addEtcItem(item, count);
  for (const ImportantItem& item : data.itemData.importantItems) addImportantItem(item);
}

// ------------------------------------------------------------------ selling and buying

bool isSellable(int kind) { return kind != ITEM_IMP; }

template <class T>
Sale sell(Inventory& inventory, const Inventory::Entry<T>& entry, int count) {
  Sale sale;
  const Inventory::List<T>& held = inventory.list<T>();
  if (!entry || std::find(held.begin(), held.end(), entry) == held.end()) return sale;
  if (!isSellable(entry->kind)) {
    sale.outcome = Sale::kRefused;
    return sale;
  }
  if (count < 1) return sale;
  sale.outcome = Sale::kSold;
  sale.sold = std::min(count, entry->count);
  // Wide, and held within int: a dear stack sold whole pays at most INT_MAX.
  const long long total = static_cast<long long>(entry->sellPrice) * sale.sold;
  sale.paid = static_cast<int>(std::clamp<long long>(total, INT_MIN, INT_MAX));
  SaveDataManager::addMoney(sale.paid);
  if (sale.sold < entry->count) {
    entry->count -= sale.sold;
    return sale;
  }
  // An equipped entry leaves its slot before it goes, so the heroine keeps
  // no bonus of a sword she no longer holds.
  if constexpr (std::is_same_v<T, EquipItem>) sale.unequipped = inventory.isEquipped(*entry);
  inventory.removeEntry<T>(entry);
  return sale;
}

template Sale sell<EquipItem>(Inventory&, const Inventory::Entry<EquipItem>&, int);
template Sale sell<EtcItem>(Inventory&, const Inventory::Entry<EtcItem>&, int);
template Sale sell<ImportantItem>(Inventory&, const Inventory::Entry<ImportantItem>&, int);

Purchase buy(Inventory& inventory, int kind, const std::string& name, int price, long long count) {
  if (count < 1) return Purchase::kNothing;
  const long long total = static_cast<long long>(price) * count;
  if (total > playingMoney()) return Purchase::kShortOfMoney;
  SaveDataManager::addMoney(static_cast<int>(-total));
  inventory.gainItem(name, kind, static_cast<int>(std::min<long long>(count, INT_MAX)));
  return Purchase::kBought;
}
