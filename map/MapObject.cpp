#include "map/MapObject.h"

#include "data/SolidDataFacade.h"

Point<int> Portal::getDestinationPosition() const {
  return SolidDataFacade::getInstance()->getPortalPosition(nextMapName, nextPortalIndex);
}
