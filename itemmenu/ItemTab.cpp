#include "itemmenu/ItemTab.h"

#include "core/Strings.h"
#include "data/SolidDataFacade.h"
#include "graphics/Logger.h"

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
