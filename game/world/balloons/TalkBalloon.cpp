#include "game/world/balloons/TalkBalloon.h"

#include <algorithm>

#include "core/Strings.h"
#include "data/SolidDataFacade.h"
#include "data/records/ImageRecords.h"
#include "game/world/map/EventOwner.h"
#include "services/graphics/Image.h"
#include "services/graphics/Text.h"
#include "platform/Types.h"

namespace {
constexpr float kWidth = platform::kScreenWidth;
constexpr float kHeight = platform::kScreenHeight;

ImageData* talkPicture(const std::string& file) {
  return SolidDataFacade::getInstance()->getImageData(true, "image/UI/balloon/", file);
}

std::shared_ptr<BalloonImage> talkFrame(const EventOwner* tailTarget, int layer) {
  return std::make_shared<BalloonImage>(talkPicture("talk_kado.png"), talkPicture("talk_hen.png"),
                                        talkPicture("talk_naka.png"), tailTarget ? talkPicture("talk_frame.png") : nullptr,
                                        tailTarget, layer, 0, 0, 0, 0, 0, 0, 0, 0);
}

std::shared_ptr<FontText> talkText(int layer, bool waitForKey, const std::string& typingSound) {
  auto t = std::make_shared<FontText>(-1, layer, waitForKey, typingSound, "TALK_BAL");
  return t;
}

// Keeps a box centre so that a box of that half-size stays on the screen.
float keepInside(float v, float half, float low, float high, float extent) {
  v = std::max(v, half + low);
  return std::min(v, extent - half - high);
}
}  // namespace

TalkBalloon::TalkBalloon(const EventOwner* owner_)
    : owner(owner_), frame(talkFrame(owner_, kFrameLayer)), nameFrame(talkFrame(nullptr, kNameFrameLayer)) {
  layer = kLayerBase + ownSerial % 10;
}

void TalkBalloon::showText(int speed, const std::wstring& name, const std::wstring& message, bool waitForKey) {
  keepOnScreen = waitForKey;
  text = talkText(kTextLayer, waitForKey, "talk");
  text->setText(message);
  std::wstring plate = name;
  std::erase(plate, L'_');
  nameText = talkText(kNameTextLayer, false, "");
  nameText->setText(plate);
  show();
  if (state == kOpening || state == kShown) {
    textShown = true;
    text->setPosition(700, 400);
    text->setRevealInterval(speed);
    nameText->setPosition(0, 0);
    nameText->setRevealInterval(0);
    layout();
  } else {
    state = kOpening;
    frame->alpha = 255;
    nameFrame->alpha = 255;
    pendingSpeed = speed;
  }
}

int TalkBalloon::openStep() {
  if (openCount != 6) {
    sizeForStep(openCount);
    ++openCount;
    return 0;
  }
  state = kShown;
  text->setPosition(0, 0);
  text->setRevealInterval(pendingSpeed);
  nameText->setRevealInterval(0);
  pendingSpeed = 0;
  textShown = true;
  return 0;
}

void TalkBalloon::sizeForStep(int n) {
  if (!owner || !text) return;
  const Point<float> anchor = owner->getScreenPos();
  x = anchor.x;
  y = anchor.y;
  const auto [w, h] = text->getSize();
  if (keepOnScreen) {
    x = keepInside(x, static_cast<float>(w / 2), 10, 10, kWidth);
    y = keepInside(y, static_cast<float>(h / 2), 50, 40, kHeight);
  }
  const float left = static_cast<float>(static_cast<int>(x - w / 2 - 10));
  const float right = static_cast<float>(static_cast<int>(x + w / 2 + 10));
  const float top = static_cast<float>(static_cast<int>(y - h - 40 - 10));
  const float bottom = static_cast<float>(static_cast<int>(y - 40 + 10));
  const auto [nw, nh] = nameText->getSize();
  const double t = n / 5.0;
  auto at = [&](float px, float py) {
    return BalloonImage::Corner{animate(px, x, t), animate(py, y, t)};
  };
  frame->setCorners(at(left, top), at(left, bottom), at(right, top), at(right, bottom));
  nameFrame->setCorners(at(left, top - nh - 19), at(left, top + 5), at(left + nw + 24, top + 5),
                        at(right, bottom + 5));
  frame->alpha = static_cast<int>(t * 255.0);
  nameFrame->alpha = static_cast<int>(t * 255.0);
  // The tail grows out of the (possibly pushed) anchor while opening.
  frame->tailTip = at(static_cast<float>(static_cast<int>(x)), static_cast<float>(static_cast<int>(y)));
}

void TalkBalloon::layout() {
  if (!owner || !text) return;
  const Point<float> p = owner->getScreenPos();
  x = p.x;
  y = p.y;
  const auto [w, h] = text->getSize();
  if (keepOnScreen) {
    x = keepInside(x, static_cast<float>(w / 2), 20, 20, kWidth);
    y = keepInside(y, static_cast<float>(h / 2), 60, 40, kHeight);
  }
  const int left = static_cast<int>(x - w / 2 - 20);
  const int right = static_cast<int>(w / 2 + x + 20);
  const int top = static_cast<int>(y - h - 40 - 20);
  const int bottom = static_cast<int>(y - 40 + 20);
  frame->setCorners({left, top}, {left, bottom}, {right, top}, {right, bottom});
  const auto [nw, nh] = nameText->getSize();
  nameFrame->setCorners({left, top - nh - 5}, {left, top + 5}, {left + nw + 10, top - nh},
                        {left + nw + 10, top + 10});
  text->setPosition(static_cast<int>(x - w / 2), static_cast<int>(y - h - 40));
  nameText->setPosition(static_cast<int>(x - w / 2 - 20 + 5), static_cast<int>(y - h - 40 - 5 - 20 - nh + 5));
  // The tail points at the speaker even when the box was pushed back onto the screen.
  frame->tailTip = {static_cast<int>(p.x), static_cast<int>(p.y)};
  if (mark) {
    mark->screenX = static_cast<float>(frame->bottomRight.x - 15);
    mark->screenY = static_cast<float>(frame->bottomRight.y - 15);
  }
}

int TalkBalloon::close() {
  const int result = Balloon::close();
  if (nameText) nameText->hide();
  return result;
}

void TalkBalloon::draw() {
  frame->draw();
  nameFrame->draw();
  if (textShown) {
    if (nameText) nameText->draw();
    if (text) text->draw();
  }
  if (markShown && mark) mark->draw();
}

void TalkBalloon::update() {
  frame->update();
  if (nameText) nameText->update();
  if (text) text->update();
  if (mark) mark->update();
}
