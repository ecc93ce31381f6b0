#include "game/world/ai/AI.h"

#include "game/world/actors/Chara.h"
#include "game/world/actors/Friend.h"
#include "game/world/ai/FriendAI.h"
#include "game/world/ai/ScriptAI.h"

void AI::replaceCharaImage(const std::string& motionName, const std::string& imageName) {
  if (std::shared_ptr<Chara> c = chara.lock()) c->images().replaceImage(motionName, imageName);
}

void AI::KeyBank::press(int key, bool pressed) {
  const int slot = slotOf(key);
  if (slot < 0) return;
  const auto s = static_cast<std::size_t>(slot);
  if (pressed) {
    ++heldFrames[s];
    releasedFrames[s] = 0;
  } else {
    ++releasedFrames[s];
    heldFrames[s] = 0;
  }
}

void AI::KeyBank::keepPrevious(int key) {
  const int slot = slotOf(key);
  if (slot >= 0) prevHeldFrames[static_cast<std::size_t>(slot)] = heldFrames[static_cast<std::size_t>(slot)];
}

void AI::KeyBank::setHeld(int key, int frames) {
  const int slot = slotOf(key);
  if (slot >= 0) heldFrames[static_cast<std::size_t>(slot)] = frames;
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
