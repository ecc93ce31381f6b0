#include "ai/AI.h"

#include "actors/Chara.h"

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
