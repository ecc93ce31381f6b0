#include "GuiFixture.h"

#include "core/FrameClock.h"
#include "services/input/Keyboard.h"
#include "services/input/Mouse.h"
#include "platform/Services.h"
#include "support/GameReset.h"
#include "support/MouseInside.h"

void GuiFixture::SetUp() {
  rp = platform::recording::installRecording();
  resetGameState();
  updateStepCount = 1;
  playedSeen = 0;
  clearInput();
}

void GuiFixture::TearDown() {
  resetGameState();
  platform::uninstall();
}

void GuiFixture::clearInput() {
  auto kb = Keyboard::getInstance();
  kb->held.fill(0);
  kb->prevHeld.fill(0);
  kb->released.fill(0);
  auto* m = &mouseState();
  m->leftPressed = m->leftReleased = m->rightPressed = m->rightReleased = false;
  m->leftHeldFrames = m->rightHeldFrames = 0;
}

void GuiFixture::press(int code) { Keyboard::getInstance()->held[code] = 1; }
void GuiFixture::release(int code) {
  Keyboard::getInstance()->held[code] = 0;
  Keyboard::getInstance()->released[code] = 1;
}
void GuiFixture::holdKey(int code, int frames) { Keyboard::getInstance()->held[code] = frames; }

void GuiFixture::pointer(int x, int y) {
  mouseState().x = x;
  mouseState().y = y;
}

void GuiFixture::leftDown() {
  auto* m = &mouseState();
  m->leftPressed = true;
  m->leftHeldFrames = 1;
}

void GuiFixture::leftHeld(double frames) {
  auto* m = &mouseState();
  m->leftPressed = frames == 1;
  m->leftHeldFrames = frames;
}

void GuiFixture::leftUp() {
  auto* m = &mouseState();
  m->leftReleased = true;
  m->leftHeldFrames = 0;
}

void GuiFixture::rightDown() {
  auto* m = &mouseState();
  m->rightPressed = true;
  m->rightHeldFrames = 1;
}
