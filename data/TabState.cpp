#include "data/TabState.h"

#include <algorithm>

ItemStoreHooks& itemStoreHooks() {
  static ItemStoreHooks hooks;
  return hooks;
}

std::function<void()>& TabState::clearEquipment() {
  static std::function<void()> clear;
  return clear;
}
