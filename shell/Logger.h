// The on-screen message log. For now only the drawable the game states show;
// the lines and their drawing come with the message log.
#pragma once

#include "shell/Drawed.h"
#include "shell/Singleton.h"

class Logger : public Drawed<Logger>, public Singleton<Logger> {
 public:
  void draw() override {}
  double getDepth() const override { return 1.0; }
  int getLayer() const override { return 800; }
  bool isScreenSpace() const override { return true; }

 private:
  friend class Singleton<Logger>;
  Logger() = default;
};
