#include "TextFixture.h"

#include "data/SolidDataFacade.h"
#include "shell/Camera.h"
#include "shell/Drawer.h"
#include "shell/GameMain.h"
#include "shell/Logger.h"
#include "shell/NumberDrawer.h"
#include "shell/Text.h"

namespace {
void resetAll() {
  Text::hooks() = {};
  Drawer::resetInstance();
  Camera::resetInstance();
  NumberDrawer::resetInstance();
  Logger::resetInstance();
  SolidDataFacade::resetInstance();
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
