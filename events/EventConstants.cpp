// The numbers event scripts pass the host functions.
#include "events/EventScript.h"

namespace {

constexpr LuaConstant kConstants[] = {
    // Script states of changeGameState.
    {"EVENT_SUB", 1},
    {"EVENT_MAIN", 2},
    {"FIELD", 3},
    {"HOME_MENU", 4},
};

}  // namespace

constinit const ScriptModule eventConstants{"constants", {}, kConstants};
