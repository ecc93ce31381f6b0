// The title screen. For now only its phase and its step.
#pragma once

#include "shell/Singleton.h"

class HomeMenu : public Singleton<HomeMenu> {
 public:
  static constexpr int kPressStartPhase = 2;

  void update() { ++updates; }
  int getPhase() const { return phase; }

  int phase = 0;
  int updates = 0;

 private:
  friend class Singleton<HomeMenu>;
  HomeMenu() = default;
};
