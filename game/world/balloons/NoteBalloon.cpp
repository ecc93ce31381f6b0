#include "game/world/balloons/NoteBalloon.h"

#include <vector>

std::shared_ptr<NoteBalloon> NoteBalloon::create(const std::wstring& text) {
  return std::shared_ptr<NoteBalloon>(new NoteBalloon(text));
}

NoteBalloon::NoteBalloon(const std::wstring& text) { setText(0, text, false); }

int NoteBalloon::updateState() {
  if (frameCount > kShownFrames) close();
  return Balloon::updateState();
}

namespace {
// The notes shown, as long as the Drawer keeps them.
std::vector<std::weak_ptr<NoteBalloon>>& shownNotes() {
  static std::vector<std::weak_ptr<NoteBalloon>> notes;
  return notes;
}
}  // namespace

std::weak_ptr<NoteBalloon> NoteBalloon::show(const std::wstring& text) {
  if (!Drawer::getInstance()->hasRoomForOverlay()) return {};
  std::shared_ptr<NoteBalloon> b = create(text);
  Drawer::getInstance()->addOverlay(b);
  auto& notes = shownNotes();
  std::erase_if(notes, [](const std::weak_ptr<NoteBalloon>& n) { return n.expired(); });
  notes.push_back(b);
  return b;
}

int NoteBalloon::openCount() {
  int n = 0;
  for (const auto& weak : shownNotes())
    if (auto note = weak.lock(); note && !note->isClosed()) ++n;
  return n;
}

void NoteBalloon::closeShownSince(int since) {
  for (const auto& weak : shownNotes())
    if (auto note = weak.lock(); note && note->ownSerial > since) note->close();
}

void NoteBalloon::stepOverlay(bool drawn) {
  updateState();
  update();
  if (drawn && !isClosed()) draw();
}
