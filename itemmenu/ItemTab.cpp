#include "itemmenu/ItemTab.h"

#include <algorithm>

#include "data/SolidDataFacade.h"
#include "shell/Logger.h"
#include "shell/Strings.h"

namespace {

template <class T>
T namedItem(const std::string& name) {
  T item;
  item.name = name;
  item.refreshFromData();
  item.loadIcon();
  return item;
}

EquipItem namedEquip(const std::string& name) {
  EquipItem item = namedItem<EquipItem>(name);
  item.loadStats();
  return item;
}

}  // namespace

void ItemTab::gainItemByName(const std::string& name) {
  std::shared_ptr<SolidDataFacade> facade = SolidDataFacade::getInstance();
  if (facade->getSwordData(name) || facade->getStarData(name) || facade->getAcceData(name)) {
    EquipCategory::getInstance()->addItem(namedEquip(name));
  } else if (facade->getEtcData(name)) {
    std::vector<std::pair<EtcItem, int>>& items = EtcCategory::getInstance()->items;
    auto it = std::find_if(items.begin(), items.end(), [&](const auto& e) { return e.first.name == name; });
    if (it != items.end()) {
      ++it->second;
    } else {
      EtcCategory::getInstance()->addItem(namedItem<EtcItem>(name), 1);
    }
  } else if (facade->getImportantData(name)) {
    ImportantCategory::getInstance()->addItem(namedItem<ImportantItem>(name));
  } else {
    return;
  }
  Logger::getInstance()->addLine(toWideString(name + "　を手に入れた！"), 0xFFFFFF);
}
