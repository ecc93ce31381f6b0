#include "itemmenu/ItemTab.h"

#include <algorithm>

#include "core/Strings.h"
#include "data/SolidDataFacade.h"
#include "data/TabState.h"
#include "graphics/Logger.h"

namespace {

template <class T>
T namedItem(const std::string& name) {
  T item;
  item.name = name;
  item.refreshFromData();
  item.loadIcon();
  return item;
}

}  // namespace

void ItemTab::gainItemByName(const std::string& name) {
  std::shared_ptr<SolidDataFacade> facade = SolidDataFacade::getInstance();
  TabState::Items& items = TabState::getInstance()->items;
  if (facade->getSwordData(name) || facade->getStarData(name) || facade->getAcceData(name)) {
    EquipItem item = namedItem<EquipItem>(name);
    item.loadStats();
    items.equip.addItem(item);
  } else if (facade->getEtcData(name)) {
    std::vector<std::pair<EtcItem, int>>& etc = items.etc.items;
    auto it = std::find_if(etc.begin(), etc.end(), [&](const auto& e) { return e.first.name == name; });
    if (it != etc.end()) {
      ++it->second;
    } else {
      items.etc.addItem(namedItem<EtcItem>(name), 1);
    }
  } else if (facade->getImportantData(name)) {
    items.important.addItem(namedItem<ImportantItem>(name));
  } else {
    return;
  }
  Logger::getInstance()->addLine(toWideString(name + "　を手に入れた！"), 0xFFFFFF);
}
