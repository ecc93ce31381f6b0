#include "itemmenu/MenuStandIn.h"

#include "audio/SoundControler.h"

int MenuStandIn::stepUntilCancelled() {
  // The press that opened the screen must not close it: the first step only
  // shows it.
  if (!isVisible) {
    open();
    return 0;
  }
  if (!checkCancel()) return 0;
  SoundControler::getInstance()->playSE("ui_cancel", false, false, nullptr);
  clearVisible();
  return 1;
}
