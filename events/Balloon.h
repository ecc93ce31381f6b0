// Message balloons: the base with its state machine, the system-message
// balloon and the choice balloon. For now they keep their text, position and
// state; their pictures and layout come with the balloon pictures.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "graphics/Drawed.h"

class Balloon {
 public:
  // States of the balloon's state machine.
  enum State : int { kOpening = 0, kShown = 1, kClosing = 2, kClosed = 3 };

  virtual ~Balloon() = default;

  // One step of the state machine.
  virtual void updateState();
  // Asks the balloon to close; 1 when it already is closed, else 0.
  virtual int close();

  int getState() const { return state; }

 protected:
  int state = kOpening;
};

class SystemBalloon : public Balloon, public Drawed<SystemBalloon> {
 public:
  SystemBalloon();

  void setText(const std::string& text, bool option1, bool option2);

  void draw() override {}
  double getDepth() const override { return 1.0; }
  int getLayer() const override { return layer; }
  bool isScreenSpace() const override { return true; }

  const std::string& getText() const { return text; }

  int layer;
  float x = 0.0f;
  float y = 0.0f;

 private:
  std::string text;
};

class SelectBalloon : public Balloon, public Drawed<SelectBalloon> {
 public:
  static constexpr int kNoChoice = 9999;
  static constexpr int kCancelled = 9998;

  SelectBalloon(int x, int y, std::vector<std::string> choices);

  void draw() override {}
  double getDepth() const override { return 1.0; }
  int getLayer() const override { return 950; }
  bool isScreenSpace() const override { return true; }

  int getResult() const { return result; }
  int getCursorIndex() const { return cursorIndex; }
  const std::vector<std::string>& getChoices() const { return choices; }

  int x;
  int y;
  int result = kNoChoice;
  int cursorIndex = -1;

 private:
  std::vector<std::string> choices;
};
