// The parts of the sound controller that read movers, the hub and the camera.
#include <cmath>

#include "actors/Player.h"
#include "data/SaveDataManager.h"
#include "map/GroundLine.h"
#include "map/MapMediator.h"
#include "platform/Platform.h"
#include "shell/Camera.h"
#include "shell/GameMain.h"
#include "shell/Numbers.h"
#include "shell/SoundControler.h"

SESound::OneSESound::OneSESound(int handle, std::weak_ptr<Mover> owner, bool outlivesOwner, double masterVol,
                                bool looping)
    : id(nextId++),
      handle(handle),
      owner(std::move(owner)),
      outlivesOwner(outlivesOwner),
      masterVol(masterVol),
      looping(looping) {}

SESound::OneSESound::~OneSESound() {
  // The platform is gone once the game is quitting.
  if (!gameMain.quitting) release();
}

void SESound::OneSESound::release() {
  if (handle == platform::kNone) return;
  platform::audio().stop(handle);
  platform::audio().deleteSound(handle);
  handle = platform::kNone;
}

void SESound::OneSESound::updateVolume() {
  const SaveDataManager::Config& cfg = SaveDataManager::getInstance()->getConfig();
  double v = 1.0;
  int pan = 0;
  if (std::shared_ptr<Mover> source = owner.lock()) {
    // Without a hub or a player there is no listener: heard as unowned.
    std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
    std::shared_ptr<Player> player = hub ? hub->getPlayer() : nullptr;
    if (player) {
      v = 1.0 - source->getPos().distance(player->getPos()) / kHearingDistance;
      if (!cfg.isMonoralMode) pan = truncToInt(source->getPos().x - Camera::getInstance()->x);
    }
  }
  platform::Audio& audio = platform::audio();
  audio.setVolume(handle, truncToInt(v * 255 * volumeFactor * masterVol * cfg.SEVolume));
  audio.setPan(handle, pan);
}

int SoundControler::serialOf(const Mover* owner) { return owner ? owner->getSerial() : 0; }

int SoundControler::playMotionSE(const std::string& name, bool outlivesOwner, bool looping,
                                 const std::shared_ptr<Mover>& owner) {
  if (name != "FOOT") return playSE(name, outlivesOwner, looping, owner);
  if (!owner) return -1;
  std::shared_ptr<GroundLine> line = owner->getGroundLine().lock();
  if (!line) return -1;
  double submerged = owner->getSubmergedRate();
  if (submerged > 0.0) return submerged < 0.6 ? playSE("foot_water", outlivesOwner, looping, owner) : -1;
  return playSE(line->getFootSE(), outlivesOwner, looping, owner);
}

std::string SoundControler::currentMapBGMName() {
  std::shared_ptr<MapMediator> hub = gameMain.getMapMediator();
  return hub ? mapBGMName(hub->getMapName()) : std::string();
}
