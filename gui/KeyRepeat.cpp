#include "gui/KeyRepeat.h"

#include "services/input/Keyboard.h"

bool keyFiresByRepeat(int code) {
  return Keyboard::isKey(code) && firesByRepeat(Keyboard::getInstance()->getHeldFrames(code));
}
