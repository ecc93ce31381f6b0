#include "game/world/balloons/NumInputBalloon.h"

#include "services/audio/SoundControler.h"
#include "core/Strings.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/records/ImageRecords.h"
#include "gui/KeyRepeat.h"
#include "gui/WindowImage.h"
#include "services/input/Keyboard.h"
#include "services/input/Mouse.h"
#include "platform/Keys.h"
#include "platform/Types.h"

namespace {
using namespace platform::keys;

// A press seen here is not seen as just pressed by anything after it.
void consume(int code) {
  if (Keyboard::isKey(code)) Keyboard::getInstance()->consumePress(code);
}

void playSE(const char* name) { SoundControler::getInstance()->playSE(name, false, false, nullptr); }

std::shared_ptr<TextElement> element(const std::wstring& s) {
  auto t = std::make_shared<TextElement>(-1, NumInputBalloon::kTextLayer, "", "SELECT_BAL");
  t->setText(s);
  t->setRevealInterval(0);
  t->showAll();
  return t;
}

std::shared_ptr<OneElementRow> row(std::shared_ptr<WindowElement> e) {
  auto r = std::make_shared<OneElementRow>();
  r->add(std::move(e));
  return r;
}
}  // namespace

NumInputBalloon::NumInputBalloon(int x_, int y_, const std::wstring& prompt, int maxValue_)
    : frame(BalloonImage::create(0, 0, 0, 0, 0, 0, 0, 0)), maxValue(maxValue_) {
  layer = kLayerBase + ownSerial % 10;
  frame->layer = kFrameLayer;
  frame->alpha = 200;
  x = static_cast<float>(x_);
  y = static_cast<float>(y_);
  std::shared_ptr<TextElement> promptElement = element(prompt);
  text = promptElement;
  std::shared_ptr<TextElement> number = element(L"０");
  valueElement = number;
  window = std::make_shared<WindowImage>(false);
  window->margin = 20;
  window->anchorKind = WindowImage::kContentTopCentre;
  window->addRow(row(promptElement));
  window->addRow(row(number));
  // The content centred on the balloon's place, as its frame is.
  window->anchorX = x_;
  window->anchorY = y_ - window->contentHeight / 2;
  frame->alpha = 255;
  state = kOpening;
  pendingSpeed = 0;
  if (ImageData* record = SolidDataFacade::getInstance()->getImageData(true, "image/UI/balloon/", "numinput.png")) {
    arrowImage = makeImage(*record, true, false, nullptr, 1.0);
    arrowImage->jumpToFrame(0);
    arrowImage->screenX = x + 100;
    arrowImage->screenY = y + 20;
  }
}

int NumInputBalloon::updateState() {
  if (state == kShown) {
    const SaveDataManager::Config cfg = SaveDataManager::getConfig();
    Mouse& mouse = *Mouse::getInstance();
    if (Balloon::keyJustPressed(cfg.eventKey) || Balloon::keyJustPressed(kEnter) || mouse.leftPressed()) {
      consume(cfg.eventKey);
      consume(kEnter);
      if (!digits.empty()) {
        playSE("ui_enter");
        decided = true;
        value = stringToInt(std::string(digits.begin(), digits.end()));
      }
    } else if (Balloon::keyJustPressed(cfg.cancelKey) || Balloon::keyJustPressed(kBackspace) ||
               Balloon::keyJustPressed(kEscape) || mouse.rightPressed()) {
      if (cancelAllowed && !decided) {
        playSE("ui_cancel");
        consume(cfg.cancelKey);
        consume(kBackspace);
        consume(kEscape);
        mouse.consumeRightPress();
        cancelled = true;
      }
    } else if (keyFiresByRepeat(kUp) || mouse.wheel() == 1) {
      count(step);
    } else if (keyFiresByRepeat(kDown) || mouse.wheel() == -1) {
      count(-step);
    }
  }
  return Balloon::updateState();
}

void NumInputBalloon::count(int delta) {
  // Summed wide: the largest number offered may be the int's end.
  const long long n = static_cast<long long>(stringToInt(std::string(digits.begin(), digits.end()))) + delta;
  playSE("container_select");
  digits = intToWString(n > maxValue ? 0 : (n < 0 ? maxValue : static_cast<int>(n)));
  if (std::shared_ptr<TextElement> shown = valueElement.lock()) {
    shown->setText(toFullWidth(digits));
    shown->showAll();
  }
}

int NumInputBalloon::waitForConfirm() { return waitForAnswer(decided || cancelled); }

void NumInputBalloon::layout() { sizeForStep(5); }

void NumInputBalloon::sizeForStep(int n) { sizeCentredFrame(*frame, window->contentWidth, window->contentHeight, n); }

void NumInputBalloon::draw() {
  if (state == kClosed) return;
  frame->draw();
  if (state == kShown) window->draw();
  if (arrowImage) arrowImage->draw();
}

void NumInputBalloon::update() {
  frame->update();
  window->update();
  if (!arrowImage) return;
  const Keyboard& keys = *Keyboard::getInstance();
  arrowImage->jumpToFrame(keys.getHeldFrames(kUp) != 0 ? 1 : (keys.getHeldFrames(kDown) != 0 ? 2 : 0));
}
