#include "game/events/TextContent.h"

#include "services/audio/SoundControler.h"
#include "core/Lifecycle.h"
#include "data/SaveDataManager.h"
#include "game/world/balloons/Balloon.h"
#include "game/world/map/EventOwner.h"
#include "game/world/balloons/TalkBalloon.h"
#include "game/events/EventGame.h"
#include "services/graphics/Text.h"
#include "game/world/map/MapMediator.h"
#include "platform/Types.h"

namespace {
constexpr int kDreamLayer = 50012;

int messageSpeed() { return SaveDataManager::getConfigData().messageSpeed; }
}  // namespace

TextContent::TextContent(int number_, const std::string& fontName_, int x_, int y_, int layer_, bool instant_,
                         const std::wstring& text_)
    : number(number_), fontName(fontName_), x(x_), y(y_), layer(layer_), instant(instant_), text(text_) {
  drawable = std::make_shared<FontText>(-1, layer, false, "", fontName);
  drawable->setText(text);
  drawable->setPosition(x, y);
  drawable->setRevealInterval(instant ? 0 : messageSpeed());
  drawable->show();
}

TextContent::~TextContent() {
  if (drawable && !Lifecycle::current().isQuitting()) drawable->hide();
}

int TextContent::update() {
  if (finish) return 1;
  return drawable->isAllShown() ? 2 : 0;
}

std::shared_ptr<FontText>& DreamContent::dreamText() {
  static std::shared_ptr<FontText> text;
  return text;
}

DreamContent::DreamContent(bool wait_, const std::wstring& text) : wait(wait_) {
  std::shared_ptr<FontText>& dream = dreamText();
  if (dream) dream->hide();
  dream = std::make_shared<FontText>(-1, kDreamLayer, wait, "", "DREAM");
  dream->setText(text);
  dream->setPosition(platform::kScreenWidth / 2, platform::kScreenHeight / 2);
  dream->setRevealInterval(messageSpeed());
  dream->show();
}

int DreamContent::update() {
  const std::shared_ptr<FontText> dream = dreamText();
  if (!dream) return 1;
  if (dream->isAllShown()) {
    if (!wait) return 1;
    return EventGame::current().isFastForward() ? 1 : 0;
  }
  if (Balloon::confirmInputGiven()) dream->showAll();
  return 0;
}

CloseDreamContent::CloseDreamContent() {
  std::shared_ptr<FontText>& dream = DreamContent::dreamText();
  if (dream) dream->hide();
  dream.reset();
}

BalloonContent::BalloonContent(const std::shared_ptr<EventOwner>& owner, const std::wstring& text, bool main_)
    : speaker(owner), main(main_) {
  if (owner) owner->speak(messageSpeed(), text, main);
}

int BalloonContent::update() {
  std::shared_ptr<EventOwner> owner = speaker.lock();
  if (!owner) return 1;
  // Held: the balloon's step may not drop it under us.
  std::shared_ptr<TalkBalloon> balloon = owner->talkBalloon;
  if (balloon && balloon->updateState() == 0) return 0;
  // Unowned, so that it sounds to its end.
  if (main) SoundControler::getInstance()->playSE("a_key", true, false, nullptr);
  return 1;
}

int CloseBalloonContent::update() {
  std::shared_ptr<MapMediator> hub = EventGame::current().getMapMediator();
  if (!hub) return 1;
  return hub->releaseClosedTalkBalloon(name) != 0 ? 1 : 0;
}
