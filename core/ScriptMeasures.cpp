#include "core/ScriptMeasures.h"

#include <algorithm>
#include <cmath>

#include "core/ScriptHost.h"

namespace {
double held(double v, double limit) { return std::isnan(v) ? 0 : std::clamp(v, -limit, limit); }
}  // namespace

double clampMeasure(double v) { return held(v, kScriptMeasureLimit); }

double argMeasure(lua_State* L, int index) { return clampMeasure(argNumber(L, index)); }

int argMeasureInt(lua_State* L, int index) { return static_cast<int>(argMeasure(L, index)); }

double argFactor(lua_State* L, int index) { return held(argNumber(L, index), kScriptFactorLimit); }
