/*
 * Puts the shell's shared singletons into a known state around each test. SetUp installs the
 * recording platform before resetting; TearDown resets while it is still installed, then removes
 * it.
 */
#include "platform/Services.h"
#include "TextFixture.h"

#include "data/SolidDataFacade.h"
#include "graphics/Camera.h"
#include "graphics/Drawer.h"
#include "game/GameMain.h"
#include "graphics/Logger.h"
#include "graphics/NumberDrawer.h"
#include "graphics/Text.h"

namespace {
void resetAll() {
  Text::hooks() = {};
  Drawer::resetInstance();
  Camera::resetInstance();
  NumberDrawer::resetInstance();
  Logger::resetInstance();
  SolidDataFacade::resetInstance();
  // gameMain is a global that stays alive between tests; here its state kind alone is put back.
  gameMain.stateKind = GameMain::STARTUP;
}
}  // namespace

void TextFixture::SetUp() {
  rec = platform::recording::installRecording();
  resetAll();
}

void TextFixture::TearDown() {
  resetAll();
  platform::uninstall();
}

void setConstant(const std::string& name, double value) {
  SolidDataFacade::getInstance()->setConstant(name, value);
}
