// The save slots and the playing data. For now: the default configuration
// and key configuration that apply while no game is loaded, and the calls
// the start-up state makes, counted; the save file and the slots come with
// the save-data manager.
#pragma once

#include "shell/Singleton.h"

class SaveDataManager : public Singleton<SaveDataManager> {
 public:
  // The configuration values the shell reads, at their defaults.
  struct Config {
    double BGMVolume = 1.0;
    double SEVolume = 1.0;
    bool isMonoralMode = false;
    bool is30FPS = false;
    // Key configuration (DirectInput scan codes).
    int menuKey = 57;    // Space
    int eventKey = 44;   // Z
    int cancelKey = 45;  // X
  };

  void loadAllSaveData() { ++saveFileLoads; }
  // Starts play from a slot (-1: a new game); keepScene keeps the screen.
  void playData(int slot, bool keepScene) {
    lastPlayedSlot = slot;
    (void)keepScene;
  }
  const Config& getConfig() const { return config; }

  Config config;
  int saveFileLoads = 0;
  int lastPlayedSlot = -2;

 private:
  friend class Singleton<SaveDataManager>;
  SaveDataManager() = default;
};
