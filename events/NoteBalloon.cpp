#include "events/NoteBalloon.h"

std::shared_ptr<NoteBalloon> NoteBalloon::create(const std::wstring& text) {
  return std::shared_ptr<NoteBalloon>(new NoteBalloon(text));
}

NoteBalloon::NoteBalloon(const std::wstring& text) : text(text) {}

void NoteBalloon::draw() {}

void NoteBalloon::update() {}

void NoteBalloon::updateState() {
  switch (state) {
    case kOpening:
      state = kShown;
      break;
    case kShown:
      if (++frames > kShownFrames) state = kClosing;
      break;
    case kClosing:
      state = kClosed;
      break;
    default:
      break;
  }
}

std::weak_ptr<NoteBalloon> NoteBalloon::show(const std::wstring& text) {
  std::shared_ptr<NoteBalloon> b = create(text);
  Drawer::getInstance()->addOverlay(b);
  return b;
}

void NoteBalloon::stepOverlay(bool drawn) {
  updateState();
  update();
  if (drawn) draw();
}
