#include "platform/Services.h"
#include "GuiFixture.h"

#include <boost/serialization/library_version_type.hpp>

#include "data/SolidDataFacade.h"
#include "data/records/SoundFontRecords.h"
#include "graphics/Drawer.h"
#include "core/FrameClock.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "audio/SoundControler.h"

void GuiFixture::SetUp() {
  rp = platform::recording::installRecording();
  Drawer::resetInstance();
  SoundControler::resetInstance();
  SolidDataFacade::resetInstance();
  Keyboard::resetInstance();
  Mouse::resetInstance();
  updateStepCount = 1;
  playedSeen = 0;
  clearInput();
}

void GuiFixture::TearDown() {
  SoundControler::resetInstance();
  Drawer::resetInstance();
  SolidDataFacade::resetInstance();
  Keyboard::resetInstance();
  Mouse::resetInstance();
  updateStepCount = 0;
  clearRecordHooks();
  platform::uninstall();
}

void GuiFixture::clearInput() {
  auto kb = Keyboard::getInstance();
  kb->held.fill(0);
  kb->prevHeld.fill(0);
  kb->released.fill(0);
  auto m = Mouse::getInstance();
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
  Mouse::getInstance()->x = x;
  Mouse::getInstance()->y = y;
}

void GuiFixture::leftDown() {
  auto m = Mouse::getInstance();
  m->leftPressed = true;
  m->leftHeldFrames = 1;
}

void GuiFixture::leftHeld(double frames) {
  auto m = Mouse::getInstance();
  m->leftPressed = frames == 1;
  m->leftHeldFrames = frames;
}

void GuiFixture::leftUp() {
  auto m = Mouse::getInstance();
  m->leftReleased = true;
  m->leftHeldFrames = 0;
}

void GuiFixture::rightDown() {
  auto m = Mouse::getInstance();
  m->rightPressed = true;
  m->rightHeldFrames = 1;
}

void GuiFixture::addSounds(const std::vector<std::string>& names) {
  for (const auto& name : names) {
    SEData d;
    d.directory = "se/";
    d.fileName = name + ".ogg";
    SolidDataFacade::getInstance()->addSEData(name, d);
  }
}

std::vector<std::string> GuiFixture::takePlayed() {
  std::vector<std::string> out;
  const auto& calls = rp->calls();
  for (std::size_t i = playedSeen; i < calls.size(); ++i) {
    if (calls[i].name == "play" && !calls[i].ignored)
      out.push_back(rp->soundPath(std::stoi(calls[i].args[0])));
  }
  playedSeen = calls.size();
  return out;
}

void GuiFixture::nextStep() {
  ++updateStepCount;
  SoundControler::getInstance()->update();
}
