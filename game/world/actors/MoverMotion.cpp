#include "game/world/actors/MoverMotion.h"

#include <cmath>

#include "game/world/map/GroundLine.h"

void MoverMotion::setGroundLine(const std::shared_ptr<GroundLine>& line) {
  if (line && state_.groundLine.expired()) state_.lastLandPos = state_.pos;
  state_.groundLine = line;
  if (line) state_.lastGroundLine = line;
}

bool MoverMotion::isSlipCase() const {
  std::shared_ptr<GroundLine> line = state_.groundLine.lock();
  if (!line) return false;
  const double a = std::fabs(line->getAngle());
  return a > line->slipAngle && a < 90.0 && state_.water.expired() && !mods_.dashUp &&
         line->autoFlowSpeed == 0.0;
}
