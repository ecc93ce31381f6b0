#include "services/audio/SoundControler.h"

#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"

#include "data/records/MapRecords.h"
#include "data/records/SoundFontRecords.h"
#include "platform/Log.h"
#include "platform/Audio.h"
#include "platform/Services.h"
#include "core/Anchor.h"
#include "core/Lifecycle.h"
#include "core/Numbers.h"
#include "services/graphics/Camera.h"

#include <cmath>

namespace {
double seVolume() { return SaveDataManager::getInstance()->getConfig().SEVolume; }
double bgmVolume() { return SaveDataManager::getInstance()->getConfig().BGMVolume; }
}  // namespace

// ---------------------------------------------------------------------------
// SESound

SESound::SESound(const SEData& record) {
  directory = record.directory;
  fileName = record.fileName;
  masterVol = record.masterVol;
}

bool SESound::load() {
  if (loaded) return false;
  loaded = true;
  const std::string path = directory + fileName;
  handle = platform::audio().loadSound(path, 3);
  if (handle == platform::kNone) logLine(path + "が読み込めませんでした");
  const RecordHooks& hooks = recordHooks();
  if (hooks.isAsyncLoading && hooks.isAsyncLoading() && hooks.registerPendingLoad)
    hooks.registerPendingLoad(handle, path);
  return true;
}

std::shared_ptr<SESound::OneSESound> SESound::play(int kind, bool outlivesOwner, std::weak_ptr<Anchor> owner) {
  load();
  platform::Audio& audio = platform::audio();
  int copy = audio.duplicateSound(handle, 3);
  audio.setVolume(copy, truncToInt(volume * masterVol * seVolume()));
  if (kind == kLooping)
    audio.play(copy, platform::PlayType::Loop, true);
  else if (kind == kOnce)
    audio.play(copy, platform::PlayType::Back, true);
  else
    logLine("不正なサウンドタイプです");
  auto instance =
      std::make_shared<OneSESound>(copy, std::move(owner), outlivesOwner, masterVol, kind == kLooping);
  instance->updateVolume();
  return instance;
}

// ---------------------------------------------------------------------------
// BGMSound

BGMSound::BGMSound(BGMData& record) : record(&record), tables(SolidDataFacade::getInstance()) {
  directory = record.directory;
  fileName = record.fileName;
  masterVol = record.masterVol;
  record.load();
  ++record.useCount;
  record.registerLoaded();
  handle = record.handle;
}

// The handle belongs to the record.
BGMSound::~BGMSound() { --record->useCount; }

// ---------------------------------------------------------------------------
// Music

BGMData* SoundControler::findBGM(const std::string& name) {
  SolidDataFacade& facade = *SolidDataFacade::getInstance();
  if (BGMData* record = facade.getBGMData(false, name)) return record;
  return facade.getBGMData(true, "nobgm.ogg");
}

void SoundControler::setMusicVolume() {
  if (bgm)
    platform::audio().setVolume(bgm->handle, truncToInt(bgm->masterVol * bgm->volume * bgmVolume()));
}

void SoundControler::playBGM(const std::string& name, bool fix) {
  stopBGM();
  BGMData* record = findBGM(name);
  if (!record) return;
  bgm = std::make_shared<BGMSound>(*record);
  bgm->volume = 255;
  setMusicVolume();
  platform::audio().play(bgm->handle, platform::PlayType::Loop, true);
  bgmFixed = fix;
  fadeCounter = 0;
}

void SoundControler::changeBGM(const std::string& name) {
  if (bgm && bgm->fileName == name && bgmQueue.empty()) return;
  // Built and dropped at once: the record loads its music ahead of time.
  if (BGMData* record = findBGM(name)) BGMSound preload(*record);
  bgmQueue.push_back(name);
  fadeCounter = kFadeSteps;
}

void SoundControler::stopBGM() {
  if (bgm) {
    platform::audio().stop(bgm->handle);
    bgm.reset();
  }
  bgmQueue.clear();
  bgmFixed = false;
  fadeCounter = 0;
}

std::string SoundControler::mapBGMName(const std::string& mapName) {
  MapData* record = SolidDataFacade::getInstance()->getMapData(mapName);
  return record ? record->bgmName : std::string();
}

void SoundControler::playMapBGM() {
  if (!bgmFixed) changeBGM(currentMapBGMName());
}

void SoundControler::restartMapBGM() { playBGM(currentMapBGMName(), false); }

void SoundControler::fadeOutBGM() {
  if (bgm) fadeCounter = kFadeSteps;
  bgmQueue.clear();
}

std::string SoundControler::getBGMName() const { return bgm ? bgm->fileName : std::string(); }

void SoundControler::setBGMVolume(int volume) {
  if (!bgm) return;
  bgm->volume = volume;
  setMusicVolume();
}

void SoundControler::applyBGMVolume() { setMusicVolume(); }

int SoundControler::getBGMVolume() const { return bgm ? static_cast<int>(bgm->volume) : 0; }

void SoundControler::preloadBGM(const std::string& name) {
  if (BGMData* record = SolidDataFacade::getInstance()->getBGMData(false, name)) record->load();
}

void SoundControler::fadeStep() {
  if (fadeCounter <= 0) return;
  --fadeCounter;
  if (bgm) {
    bgm->volume *= 0.9;
    setMusicVolume();
  }
  if (fadeCounter >= 1) return;
  fadeCounter = 0;
  if (bgm) {
    bgmFixed = false;
    // Dropped, not only stopped: a faded-out piece is no longer "playing",
    // so asking for it again starts it.
    platform::audio().stop(bgm->handle);
    bgm.reset();
  }
  if (!bgmQueue.empty()) {
    // Only the newest request plays.
    std::string next = bgmQueue.back();
    bgmQueue.clear();
    playBGM(next, false);
  }
}

// ---------------------------------------------------------------------------
// Effects

std::shared_ptr<SESound> SoundControler::findSE(const std::string& name) {
  auto it = seCache.find(name);
  if (it != seCache.end()) return it->second;
  const SEData* record = SolidDataFacade::getInstance()->getSEData(false, name);
  if (!record) return nullptr;
  auto sound = std::make_shared<SESound>(*record);
  sound->load();
  seCache.emplace(name, sound);
  return sound;
}

int SoundControler::playSE(const std::string& name, bool outlivesOwner, bool looping,
                           const std::shared_ptr<Anchor>& owner) {
  if (playedThisStep.count(name)) return -1;
  playedThisStep[name] = 1;
  std::shared_ptr<SESound> sound = findSE(name);
  if (!sound) return -1;
  Instance instance = sound->play(looping ? SESound::kLooping : SESound::kOnce, outlivesOwner, owner);
  seInstances.emplace(serialOf(owner.get()), instance);
  return instance->handle;
}

void playScreenSE(const std::string& name) { SoundControler::getInstance()->playSE(name, false, false, nullptr); }

void SoundControler::playSEOnce(const std::string& name) {
  const SEData* record = SolidDataFacade::getInstance()->getSEData(false, name);
  if (!record) return;
  auto sound = std::make_shared<SESound>(*record);
  sound->load();
  platform::audio().play(sound->handle, platform::PlayType::Back, true);
  onceSounds.push_back(sound);
}

SoundControler::Instance SoundControler::playOwnedSE(int id, const std::string& name, bool outlivesOwner,
                                                     bool looping, const std::shared_ptr<Anchor>& owner) {
  std::shared_ptr<SESound> sound = findSE(name);
  if (!sound) return nullptr;
  Instance instance = sound->play(looping ? SESound::kLooping : SESound::kOnce, outlivesOwner, owner);
  // An instance already filed under the id stays; the new one lives only as
  // long as the caller holds it.
  ownedSE[serialOf(owner.get())].emplace(id, instance);
  return instance;
}

void SoundControler::stopOwnedSE(const Anchor& owner, int id) {
  auto outer = ownedSE.find(serialOf(&owner));
  if (outer == ownedSE.end()) return;
  auto it = outer->second.find(id);
  if (it == outer->second.end()) return;
  it->second->release();
  outer->second.erase(it);
}

void SoundControler::stopOwnedSEs(const Anchor& owner) {
  auto outer = ownedSE.find(serialOf(&owner));
  if (outer == ownedSE.end()) return;
  for (auto& [id, instance] : outer->second) instance->release();
  ownedSE.erase(outer);
}

void SoundControler::setOwnedSEVolume(const Anchor& owner, int id, double factor) {
  auto outer = ownedSE.find(serialOf(&owner));
  if (outer == ownedSE.end()) return;
  auto it = outer->second.find(id);
  if (it != outer->second.end()) it->second->volumeFactor = factor;
}

void SoundControler::stopAllSEOf(const Anchor& owner) {
  const int serial = serialOf(&owner);
  auto [first, last] = seInstances.equal_range(serial);
  std::list<Instance> kept;
  for (auto it = first; it != last; ++it) {
    if (it->second->outlivesOwner) {
      it->second->owner.reset();
      kept.push_back(it->second);
    } else {
      it->second->release();
    }
  }
  seInstances.erase(serial);
  for (Instance& instance : kept) seInstances.emplace(0, instance);
  stopOwnedSEs(owner);
}

void SoundControler::stopAllSE() {
  for (auto& [serial, instance] : seInstances) instance->release();
  seInstances.clear();
  for (auto& [serial, instances] : ownedSE)
    for (auto& [id, instance] : instances) instance->release();
  ownedSE.clear();
}

void SoundControler::pauseAllSE() {
  platform::Audio& audio = platform::audio();
  auto pause = [&audio](const Instance& instance) {
    if (!instance->paused) instance->stoppedWhileSounding = audio.isPlaying(instance->handle);
    audio.stop(instance->handle);
    instance->paused = true;
  };
  for (auto& [serial, instance] : seInstances) pause(instance);
  for (auto& [serial, instances] : ownedSE)
    for (auto& [id, instance] : instances) pause(instance);
}

void SoundControler::resumeAllSE() {
  platform::Audio& audio = platform::audio();
  // Only what the pause stopped goes on from where it stopped: a sound that
  // had ended, or that started while the others were paused, is not asked to
  // play at all, so what stays silent does not depend on how the platform
  // treats a play of an ended or sounding instance.
  auto resume = [&audio](const Instance& instance) {
    if (instance->paused && instance->stoppedWhileSounding)
      audio.play(instance->handle, instance->looping ? platform::PlayType::Loop : platform::PlayType::Back,
                 false);
    instance->paused = false;
    instance->stoppedWhileSounding = false;
  };
  for (auto& [serial, instance] : seInstances) resume(instance);
  for (auto& [serial, instances] : ownedSE)
    for (auto& [id, instance] : instances) resume(instance);
}

void SoundControler::preloadSE(const std::string& name) { findSE(name); }

// ---------------------------------------------------------------------------
// Per step

void SoundControler::update() {
  playedThisStep.clear();
  fadeStep();
  if (stepCounter % kCleanUpInterval == 0) cleanUp();
  ++stepCounter;
}

void SoundControler::cleanUp() {
  platform::Audio& audio = platform::audio();
  auto keep = [&audio](const Instance& instance) {
    instance->updateVolume();
    if (instance->paused) return true;
    return audio.isPlaying(instance->handle) && (instance->outlivesOwner || !instance->owner.expired());
  };
  for (auto it = seInstances.begin(); it != seInstances.end();) {
    if (keep(it->second)) {
      ++it;
    } else {
      it->second->release();
      it = seInstances.erase(it);
    }
  }
  for (auto& [serial, instances] : ownedSE) {
    for (auto it = instances.begin(); it != instances.end();) {
      if (keep(it->second)) {
        ++it;
      } else {
        it->second->release();
        it = instances.erase(it);
      }
    }
  }
  // One-shot sounds give their handle back once they have ended.
  for (auto it = onceSounds.begin(); it != onceSounds.end();) {
    if (audio.isPlaying((*it)->handle)) {
      ++it;
    } else {
      audio.deleteSound((*it)->handle);
      it = onceSounds.erase(it);
    }
  }
}

// ---------------------------------------------------------------------------
// Effects tied to anchors, and the listener

SESound::OneSESound::OneSESound(int handle, std::weak_ptr<Anchor> owner, bool outlivesOwner, double masterVol,
                                bool looping)
    : id(nextId++),
      handle(handle),
      owner(std::move(owner)),
      outlivesOwner(outlivesOwner),
      masterVol(masterVol),
      looping(looping) {}

SESound::OneSESound::~OneSESound() {
  // The platform is gone once the game is quitting, and so it is when the
  // game itself has gone (the sounds the singleton keeps at exit).
  if (!Lifecycle::current().isQuitting() && !Lifecycle::gameGone()) release();
}

void SESound::OneSESound::release() {
  if (handle == platform::kNone) return;
  // A program ending without the game's tear-down destroys the kept sounds
  // after the platform: there is nothing left to stop then.
  if (const std::shared_ptr<platform::Audio>& audio = platform::services().audio) {
    audio->stop(handle);
    audio->deleteSound(handle);
  }
  handle = platform::kNone;
}

void SESound::OneSESound::updateVolume() {
  const SaveDataManager::Config& cfg = SaveDataManager::getInstance()->getConfig();
  double v = 1.0;
  int pan = 0;
  if (std::shared_ptr<Anchor> source = owner.lock()) {
    // Without a hub or a player there is no listener: heard as unowned.
    const SoundListener* ear = SoundControler::listener();
    std::optional<Coordinates> heard = ear ? ear->listenerPos() : std::nullopt;
    if (heard) {
      v = 1.0 - source->getPos().distance(*heard) / kHearingDistance;
      if (!cfg.isMonoralMode) pan = truncToInt(source->getPos().x - Camera::getInstance()->x);
    }
  }
  platform::Audio& audio = platform::audio();
  audio.setVolume(handle, truncToInt(v * 255 * volumeFactor * masterVol * cfg.SEVolume));
  audio.setPan(handle, pan);
}

int SoundControler::serialOf(const Anchor* owner) { return owner ? owner->anchorSerial() : 0; }

int SoundControler::playMotionSE(const std::string& name, bool outlivesOwner, bool looping,
                                 const std::shared_ptr<Anchor>& owner) {
  if (name != "FOOT") return playSE(name, outlivesOwner, looping, owner);
  if (!owner) return -1;
  std::string footstep = owner->footstepSE();
  if (footstep.empty()) return -1;
  return playSE(footstep, outlivesOwner, looping, owner);
}

std::string SoundControler::currentMapBGMName() {
  const SoundListener* ear = listener();
  std::optional<std::string> map = ear ? ear->currentMapName() : std::nullopt;
  return map ? mapBGMName(*map) : std::string();
}

namespace {
std::shared_ptr<SoundListener>& installedListener() {
  static std::shared_ptr<SoundListener> l;
  return l;
}
}  // namespace

void SoundControler::setListener(std::shared_ptr<SoundListener> l) { installedListener() = std::move(l); }

const SoundListener* SoundControler::listener() { return installedListener().get(); }
