// The sounds a character's skills start under ids of their own, so that a
// later step can stop one by its id; all of them stop when the character is
// knocked back or dies.
#pragma once

#include <map>
#include <memory>
#include <string>

class Mover;

class CharaSounds {
 public:
  explicit CharaSounds(Mover& owner) : owner_(owner) {}
  CharaSounds(const CharaSounds&) = delete;
  CharaSounds& operator=(const CharaSounds&) = delete;

  // Plays `sound` for the character under `id` (one played under the same
  // id before is no longer tracked here).
  void playOwnedSound(int id, const std::string& sound);
  void stopOwnedSound(int id);
  void stopAllOwnedSounds();
  // The sounds played, by id; one may have ended on its own.
  const std::map<int, std::weak_ptr<void>>& playing() const { return sounds_; }

 private:
  Mover& owner_;
  std::map<int, std::weak_ptr<void>> sounds_;
};
