#include "game/events/TreasureBoxEvent.h"

#include "core/Strings.h"
#include "data/SaveDataManager.h"
#include "game/events/EventGame.h"
#include "game/world/map/TreasureBox.h"
#include "game/models/Play.h"
#include "platform/Types.h"

void TreasureBoxEvent::update() {
  std::shared_ptr<TreasureBox> b = box.lock();
  if (!b || b->getState() != TreasureBox::kOpen) return;
  EventGame& game = EventGame::current();
  switch (step) {
    case 0: {
      std::string text;
      for (const std::string& name : b->itemNames) {
        play().inventory().gainItemByName(name);
        text += name + "\n";
      }
      text += "が入っていた！";
      game.showSystemBalloon(-1, platform::kScreenWidth / 2, platform::kScreenHeight / 2,
                             SaveDataManager::getConfigData().messageSpeed, 100, toWideString(text), true);
      SaveDataManager::setGameFlag(b->flagName(), TreasureBox::kOpen);
      step = 1;
      break;
    }
    case 1:
      if (game.isFastForward()) step = 2;
      break;
    case 2:
      if (game.closeSystemBalloon(-1) == 1) {
        game.changeState(EventGame::FIELD);
        step = 0;
      }
      break;
    default:
      break;
  }
}
