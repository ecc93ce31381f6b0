#include "platform/Services.h"
#include "ImageTestSupport.h"

#include "actors/Mover.h"
#include "data/SolidDataFacade.h"
#include "graphics/Camera.h"
#include "graphics/Drawer.h"
#include "core/FrameClock.h"
#include "game/GameMain.h"
#include "graphics/Image.h"
#include "audio/SoundControler.h"

namespace imagetest {

void setCamera(double x, double y, double zoom) {
  Camera& c = *Camera::getInstance();
  c.x = x;
  c.y = y;
  c.zoom = zoom;
}

std::shared_ptr<Mover> makeOwner(double x, double y) {
  auto m = std::make_shared<Mover>();
  m->pos = Coordinates(x, y);
  return m;
}

void moveOwner(Mover& owner, double x, double y) { owner.pos = Coordinates(x, y); }

namespace {
std::size_t playedSeen = 0;
}

std::shared_ptr<platform::recording::RecordingPlatform> setUpWorld() {
  auto rp = platform::recording::installRecording();
  Drawer::resetInstance();
  Camera::resetInstance();
  SoundControler::resetInstance();
  SolidDataFacade::resetInstance();
  imageHooks() = ImageHooks{};
  gameMain.stateKind = GameMain::FIELD;
  gameMain.quitting = false;
  updateStepCount = 1;
  playedSeen = 0;
  return rp;
}

void tearDownWorld() {
  SoundControler::resetInstance();
  Drawer::resetInstance();
  Camera::resetInstance();
  SolidDataFacade::resetInstance();
  imageHooks() = ImageHooks{};
  gameMain.stateKind = GameMain::STARTUP;
  updateStepCount = 0;
  platform::uninstall();
}

std::vector<std::string> takePlayedSounds(platform::recording::RecordingPlatform& rp) {
  std::vector<std::string> out;
  const auto& calls = rp.calls();
  if (calls.size() < playedSeen) playedSeen = 0;
  for (std::size_t i = playedSeen; i < calls.size(); ++i) {
    if (calls[i].name == "play" && !calls[i].ignored)
      out.push_back(rp.soundPath(std::stoi(calls[i].args[0])));
  }
  playedSeen = calls.size();
  return out;
}

void nextStep() {
  ++updateStepCount;
  SoundControler::getInstance()->update();
}

std::vector<std::string> drawCalls(const platform::recording::RecordingPlatform& rp) {
  std::vector<std::string> out;
  for (const auto& c : rp.calls()) {
    if (c.name == "draw" || c.name == "drawStretched" || c.name == "drawRotatedAt") out.push_back(c.text());
  }
  return out;
}

}  // namespace imagetest
