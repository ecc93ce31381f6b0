// A scratch game root: a fresh folder with "GameData/MapData/" and
// "SaveData/", made the working directory, and the whole game state reset
// when it comes and when it goes. Everything is undone when it goes; a test
// that installs a platform resets the game itself before uninstalling it.
#pragma once

#include <filesystem>

class ScratchGameRoot {
 public:
  ScratchGameRoot();
  ~ScratchGameRoot();
  ScratchGameRoot(const ScratchGameRoot&) = delete;
  ScratchGameRoot& operator=(const ScratchGameRoot&) = delete;

  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path root_;
};
