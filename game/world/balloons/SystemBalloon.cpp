#include "game/world/balloons/SystemBalloon.h"

#include <tuple>

#include "core/Numbers.h"
#include "services/graphics/Image.h"
#include "services/graphics/Text.h"

SystemBalloon::SystemBalloon() : frame(BalloonImage::create(0, 0, 0, 0, 0, 0, 0, 0)) {
  frame->layer = kFrameLayer;
  frame->alpha = 200;
  layer = kLayerBase + ownSerial % 10;
}

void SystemBalloon::setText(int speed, const std::wstring& message, bool waitForKey) {
  keepOnScreen = waitForKey;
  text = std::make_shared<FontText>(-1, kTextLayer, waitForKey, "", "SYS_BAL");
  text->setText(message);
  if (state == kOpening || state == kShown) {
    textShown = true;
    text->setPosition(700, 400);
    text->setRevealInterval(speed);
    layout();
  } else {
    // A closing balloon is revived where its counters stand (it has opened
    // before, so it is shown at its next step).
    frame->alpha = 255;
    state = kOpening;
    pendingSpeed = speed;
  }
  frameCount = 0;
}

void SystemBalloon::layout() {
  if (!text) return;
  const auto [w, h] = text->getSize();
  text->setPosition(truncToInt(x - w / 2), truncToInt(y - h / 2));
  sizeForStep(5);
  if (mark) {
    // In floating point: a frame held at the edge of the int range has
    // no room below it for the offset.
    mark->screenX = static_cast<float>(frame->bottomRight.x) - 15.0f;
    mark->screenY = static_cast<float>(frame->bottomRight.y) - 15.0f;
  }
}

void SystemBalloon::sizeForStep(int n) {
  int w = 0, h = 0;
  if (text) std::tie(w, h) = text->getSize();
  sizeCentredFrame(*frame, w, h, n);
}

void SystemBalloon::draw() {
  frame->draw();
  if (textShown && text) text->draw();
  if (markShown && mark) mark->draw();
}

void SystemBalloon::update() {
  frame->update();
  if (text) text->update();
  if (mark) mark->update();
}
