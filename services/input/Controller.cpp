#include "services/input/Controller.h"

#include "services/input/Keyboard.h"
#include "services/input/Mouse.h"

namespace {
class NoKeys : public Controller {
 public:
  int getHeldFrames(int /*key*/) const override { return 0; }
  int getPrevHeldFrames(int /*key*/) const override { return 0; }
  bool isJustPressed(int /*key*/) const override { return false; }
  bool isJustReleased(int /*key*/) const override { return false; }
};
}  // namespace

const Controller& Controller::none() {
  // It holds nothing, so it may last to the end of the program.
  static const NoKeys noKeys;
  return noKeys;
}

int KeyboardController::getHeldFrames(int key) const { return Keyboard::getInstance()->getHeldFrames(key); }

int KeyboardController::getPrevHeldFrames(int key) const {
  return Keyboard::getInstance()->getPrevHeldFrames(key);
}

bool KeyboardController::isJustPressed(int key) const { return Keyboard::getInstance()->isJustPressed(key); }

bool KeyboardController::isJustReleased(int key) const {
  return Keyboard::getInstance()->isJustReleased(key);
}

bool KeyboardController::isPointerJustPressed() const { return Mouse::getInstance()->leftPressed(); }

void ScriptedKeys::press(int key) {
  auto& entry = keys[key];
  ++entry.first;
  entry.second = true;
}

void ScriptedKeys::step() {
  for (auto it = keys.begin(); it != keys.end();) {
    if (it->second.second) {
      it->second.second = false;
      ++it;
    } else {
      it = keys.erase(it);
    }
  }
}

int ScriptedKeys::getHeldFrames(int key) const {
  auto it = keys.find(key);
  return it == keys.end() ? 0 : it->second.first;
}
