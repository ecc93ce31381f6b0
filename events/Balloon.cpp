#include "events/Balloon.h"

namespace {
int systemBalloonSerial = 0;
}

void Balloon::updateState() {
  if (state == kOpening)
    state = kShown;
  else if (state == kClosing)
    state = kClosed;
}

int Balloon::close() {
  if (state == kClosed) return 1;
  state = kClosing;
  return 0;
}

SystemBalloon::SystemBalloon() : layer(950 + systemBalloonSerial++ % 10) {}

void SystemBalloon::setText(const std::string& text_, bool, bool) { text = text_; }

SelectBalloon::SelectBalloon(int x, int y, std::vector<std::string> choices)
    : x(x), y(y), choices(std::move(choices)) {}
