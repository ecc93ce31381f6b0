#include "data/TabState.h"

#include <algorithm>

ItemStoreHooks& itemStoreHooks() {
  static ItemStoreHooks hooks;
  return hooks;
}

std::function<TabState::SkillStore*()>& TabState::skillStore() {
  static std::function<SkillStore*()> store;
  return store;
}

std::function<void()>& TabState::clearEquipment() {
  static std::function<void()> clear;
  return clear;
}
