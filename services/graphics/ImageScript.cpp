#include "services/graphics/ImageScript.h"

#include "data/FlagFunctions.h"
#include "services/graphics/Image.h"

namespace {

int reset(lua_State* L);
int setParams(lua_State* L);

constexpr LuaFunction kImageScriptFunctions[] = {
    {"reset", reset},
    {"setParams", setParams},
};

// A setParams argument equal to this leaves its parameter as it is.
constexpr double kNoChange = 2147483647.0;

constexpr LuaConstant kImageScriptConstants[] = {
    {"_NOCHANGE_", kNoChange},
};

constexpr const ScriptModule* kImageScriptModules[] = {&flagFunctions, &imageFunctions};

}  // namespace

constinit const ScriptModule imageFunctions{"image", kImageScriptFunctions, kImageScriptConstants};
constinit const ScriptModuleList imageScriptModules{kImageScriptModules};

namespace {

// reset(): the animation starts over.
int reset(lua_State* L) {
  if (Image* image = ScriptContext<Image>::get(L)) image->rewind();
  return 0;
}

// setParams(x, y, rot, scaleX, scaleY, alpha): a missing argument reads as 0
// and so sets 0; the alpha is truncated.
int setParams(lua_State* L) {
  Image* image = ScriptContext<Image>::get(L);
  if (!image) return 0;
  double v[6];
  for (int i = 0; i < 6; ++i) v[i] = argNumber(L, i + 1);
  if (v[0] != kNoChange) image->x = v[0];
  if (v[1] != kNoChange) image->y = v[1];
  if (v[2] != kNoChange) image->rot = v[2];
  if (v[3] != kNoChange) image->scaleX = v[3];
  if (v[4] != kNoChange) image->scaleY = v[4];
  if (v[5] != kNoChange) image->alpha = argInt(L, 6);
  return 0;
}

}  // namespace
