#include "core/ScriptArguments.h"

#include <algorithm>
#include <cmath>

#include "core/Bound.h"
#include "core/ScriptHost.h"

namespace {

double held(double v, double limit) { return std::isnan(v) ? 0 : std::clamp(v, -limit, limit); }

}  // namespace

double clampMeasure(double v) { return held(v, kScriptMeasureLimit); }

double argMeasure(lua_State* L, int index) { return clampMeasure(argNumber(L, index)); }

int argMeasureInt(lua_State* L, int index) { return static_cast<int>(argMeasure(L, index)); }

double argFactor(lua_State* L, int index) { return held(argNumber(L, index), kScriptFactorLimit); }

std::string argName(lua_State* L, int index) { return scriptName(argString(L, index)); }

std::string scriptName(std::string name) {
  // One line for the run: every host's names are cut alike.
  static LengthBound bound{kLongestScriptName, "scripts: a name past " + std::to_string(kLongestScriptName) +
                                                   " bytes is cut there"};
  return bound.cut(std::move(name));
}
