#include "actors/Friend.h"

#include "actors/Player.h"
#include "data/records/CharaRecords.h"
#include "ai/AI.h"

const std::vector<std::string>& friendNames() {
  static const std::vector<std::string> names{"ナツメ", "トト", "リリカ", "ロゼ", "シーニャ"};
  return names;
}

Friend::Friend(const std::shared_ptr<Player>& player, const CharaData& record)
    : CharaObject(record), aiName(record.aiName), aiFuncName(record.aiFuncName) {
  if (player) pos = player->pos;
}

int Friend::getKeyHeldFrames(int key) const {
  if (inEventScene()) return scriptedKeyCount(key);
  return ai ? ai->getKeyInputFrame(key) : 0;
}

int Friend::getKeyPrevHeldFrames(int key) const {
  if (inEventScene()) return scriptedKeyCount(key);
  return ai ? ai->getPrevKeyInputFrame(key) : 0;
}

bool Friend::isKeyJustPressed(int key) const {
  if (inEventScene()) return false;
  return ai && ai->getIsKeyInputStart(key);
}

bool Friend::isKeyJustReleased(int key) const {
  if (inEventScene()) return scriptedKeyCount(key) == 1;
  return ai && ai->getIsKeyInputEnd(key);
}

void Friend::stepInput() {
  if (inEventScene()) {
    stepScriptedKeys();
  } else if (ai) {
    ai->update();
  }
}
