// The save data clears the damage numbers and the message log through its
// scene hooks. Kept apart from the shell's geometry: the save records bring
// their own point types.
#include "data/SaveDataManager.h"
#include "shell/Logger.h"
#include "shell/NumberDrawer.h"

void NumberDrawer::installSaveDataHook() {
  SaveDataManager::sceneHooks().clearDamageNumbers = [] { getInstance()->clear(); };
}

void Logger::installSaveDataHook() {
  SaveDataManager::sceneHooks().clearMessageLog = [] { getInstance()->clear(); };
}
