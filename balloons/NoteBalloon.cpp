#include "balloons/NoteBalloon.h"

std::shared_ptr<NoteBalloon> NoteBalloon::create(const std::wstring& text) {
  return std::shared_ptr<NoteBalloon>(new NoteBalloon(text));
}

NoteBalloon::NoteBalloon(const std::wstring& text) { setText(0, text, false); }

int NoteBalloon::updateState() {
  if (frameCount > kShownFrames) close();
  return Balloon::updateState();
}

std::weak_ptr<NoteBalloon> NoteBalloon::show(const std::wstring& text) {
  if (!Drawer::getInstance()->hasRoomForOverlay()) return {};
  std::shared_ptr<NoteBalloon> b = create(text);
  Drawer::getInstance()->addOverlay(b);
  return b;
}

void NoteBalloon::stepOverlay(bool drawn) {
  updateState();
  update();
  if (drawn && !isClosed()) draw();
}
