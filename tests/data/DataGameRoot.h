// A scratch game root for the facade, loader and save-data tests: a fresh
// folder with "GameData/" and "SaveData/", made the working directory, and
// fresh singletons and hooks. Everything is undone when it goes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/TabState.h"

class DataGameRoot {
 public:
  DataGameRoot() {
    previous_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "lakesong-data-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    std::filesystem::create_directories(root_ / "GameData/MapData");
    std::filesystem::create_directories(root_ / "SaveData");
    std::filesystem::current_path(root_);
    resetSingletons();
    recordHooks().loadImage = nullptr;
  }
  ~DataGameRoot() {
    resetSingletons();
    std::filesystem::current_path(previous_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  DataGameRoot(const DataGameRoot&) = delete;
  DataGameRoot& operator=(const DataGameRoot&) = delete;

  const std::filesystem::path& root() const { return root_; }

 private:
  static void resetSingletons() {
    SolidDataFacade::resetInstance();
    SaveDataManager::resetInstance();
    SaveDataManager::sceneHooks() = {};
    SaveDataManager::fileWriter() = [](const void* d, std::size_t n, std::FILE* f) {
      return std::fwrite(d, 1, n, f);
    };
    TabState::resetInstance();
  }

  std::filesystem::path previous_;
  std::filesystem::path root_;
};
