// Event script functions: preloading, the one function a script's load()
// sees.
#include "game/events/EventScript.h"

#include "game/world/actors/CharaImages.h"
#include "services/audio/SoundControler.h"
#include "core/ScriptArguments.h"
#include "data/SolidDataFacade.h"
#include "data/records/ImageRecords.h"

namespace {

int loadGlue(lua_State* L);

constexpr LuaFunction kLoadFunctions[] = {
    {"loadGlue", loadGlue},
};

}  // namespace

constinit const ScriptModule eventLoadFunctions{"load", kLoadFunctions};

namespace {

enum Kind : int { kMusic = 0, kSound = 1, kCharaImages = 2, kImage = 3 };

// loadGlue(kind, name[, name2]): kind 3 loads the picture of directory
// `name` and file `name2`; unknown kinds do nothing.
int loadGlue(lua_State* L) {
  const std::string name = argName(L, 2);
  switch (argInt(L, 1)) {
    case kMusic:
      SoundControler::getInstance()->preloadBGM(name);
      break;
    case kSound:
      SoundControler::getInstance()->preloadSE(name);
      break;
    case kCharaImages:
      preloadCharaObjectImages(name);
      break;
    case kImage:
      if (ImageData* record = SolidDataFacade::getInstance()->getImageData(false, name, argName(L, 3)))
        record->load();
      break;
    default:
      break;
  }
  return answerNothing(L);
}

}  // namespace
