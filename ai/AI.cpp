#include "ai/AI.h"

#include "actors/Chara.h"
#include "actors/Friend.h"
#include "ai/FriendAI.h"
#include "ai/ScriptAI.h"

void AI::replaceCharaImage(const std::string& motionName, const std::string& imageName) {
  if (std::shared_ptr<Chara> c = chara.lock()) c->replaceImage(motionName, imageName);
}

void AI::pressKey(int key, bool pressed) {
  if (pressed) {
    ++heldFrames[key];
    releasedFrames[key] = 0;
  } else {
    ++releasedFrames[key];
    heldFrames[key] = 0;
  }
}

void makeCharaAI(const std::shared_ptr<Friend>& companion, const std::string& scriptName,
                 const std::string& funcName) {
  if (!companion) return;
  if (scriptName == "cpp") {
    companion->setAI(std::make_shared<FriendAI>(companion));
    return;
  }
  auto ai = std::make_shared<ScriptAI>(companion, scriptName, funcName);
  ScriptAI::registerInstance(ai);
  companion->setAI(ai);
}
