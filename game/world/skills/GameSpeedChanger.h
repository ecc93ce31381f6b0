// A request for slow motion: while it lives, the game makes one update step
// every getSpeedDivisor()-th displayed frame.
#pragma once

class GameSpeedChanger {
 public:
  virtual ~GameSpeedChanger() = default;
  // 1 = normal speed.
  virtual int getSpeedDivisor() = 0;
};
