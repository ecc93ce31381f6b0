#include "tabs/TabHooks.h"

TabHooks& tabHooks() {
  static TabHooks hooks;
  return hooks;
}
