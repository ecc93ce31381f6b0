#include "ImageTestSupport.h"

#include "game/world/actors/Mover.h"
#include "core/FrameClock.h"
#include "game/GameMain.h"
#include "services/graphics/Camera.h"
#include "platform/Services.h"
#include "support/GameMainProbe.h"
#include "support/GameReset.h"
#include "support/MoverInside.h"

namespace imagetest {

void setCamera(double x, double y, double zoom) {
  Camera& c = *Camera::getInstance();
  c.x = x;
  c.y = y;
  c.zoom = zoom;
}

std::shared_ptr<Mover> makeOwner(double x, double y) {
  auto m = std::make_shared<Mover>();
  m->motion().placeAt(Coordinates(x, y));
  return m;
}

void moveOwner(Mover& owner, double x, double y) { owner.motion().placeAt(Coordinates(x, y)); }

std::shared_ptr<platform::recording::RecordingPlatform> setUpWorld() {
  auto rp = platform::recording::installRecording();
  resetGameState();
  GameMainProbe::countAsIn(GameMain::FIELD);
  updateStepCount = 1;
  return rp;
}

void tearDownWorld() {
  resetGameState();
  platform::uninstall();
}

std::vector<std::string> drawCalls(const platform::recording::RecordingPlatform& rp) {
  std::vector<std::string> out;
  for (const auto& c : rp.calls()) {
    if (c.name == "draw" || c.name == "drawStretched" || c.name == "drawRotatedAt") out.push_back(c.text());
  }
  return out;
}

}  // namespace imagetest
