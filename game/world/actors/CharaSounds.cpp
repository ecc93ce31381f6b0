#include "game/world/actors/CharaSounds.h"

#include "game/world/actors/Mover.h"
#include "services/audio/SoundControler.h"

void CharaSounds::playOwnedSound(int id, const std::string& sound) {
  std::shared_ptr<Mover> self = owner_.weak_from_this().lock();
  sounds_[id] = SoundControler::getInstance()->playOwnedSE(id, sound, false, false, self);
}

void CharaSounds::stopOwnedSound(int id) {
  SoundControler::getInstance()->stopOwnedSE(owner_, id);
  sounds_.erase(id);
}

void CharaSounds::stopAllOwnedSounds() {
  SoundControler::getInstance()->stopOwnedSEs(owner_);
  sounds_.clear();
}
