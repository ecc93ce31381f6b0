#include "support/GameRoot.h"

#include <unistd.h>

#include <string>
#include <system_error>

#include "support/GameReset.h"

ScratchGameRoot::ScratchGameRoot() {
  previous_ = std::filesystem::current_path();
  std::string pattern = (std::filesystem::temp_directory_path() / "lakesong-root-XXXXXX").string();
  root_ = mkdtemp(pattern.data());
  std::filesystem::create_directories(root_ / "GameData/MapData");
  std::filesystem::create_directories(root_ / "SaveData");
  std::filesystem::current_path(root_);
  resetGameState();
}

ScratchGameRoot::~ScratchGameRoot() {
  resetGameState();
  std::filesystem::current_path(previous_);
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}
