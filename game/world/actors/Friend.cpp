#include "game/world/actors/Friend.h"

#include "game/world/actors/Player.h"
#include "data/records/CharaRecords.h"
#include "game/world/ai/AI.h"

const std::vector<std::string>& friendNames() {
  static const std::vector<std::string> names{"ナツメ", "トト", "リリカ", "ロゼ", "シーニャ"};
  return names;
}

Friend::Friend(const std::shared_ptr<Player>& player, const CharaData& record)
    : CharaObject(record), aiName(record.aiName), aiFuncName(record.aiFuncName) {
  if (player) motion().placeAt(player->physics().pos);
}

const Controller& Friend::controller() const {
  if (inEventScene()) return scriptedKeys;
  return ai ? static_cast<const Controller&>(*ai) : Controller::none();
}

void Friend::stepInput() {
  if (inEventScene()) {
    scriptedKeys.step();
  } else if (ai) {
    ai->update();
  }
}
