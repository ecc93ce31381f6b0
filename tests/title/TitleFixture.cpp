#include "TitleFixture.h"

#include "services/input/Mouse.h"
#include "platform/Services.h"
#include "support/GameReset.h"
#include "support/Records.h"
#include "game/screens/title/TitleItems.h"
#include "support/MouseInside.h"

namespace {
void addTitlePicture(const std::string& file, int frames, int w, int h, int layer) {
  addPicture("image/UI/title/", file, frames, w, h).drawLayer = layer;
}
}  // namespace

bool shown(const std::shared_ptr<GUIImage>& image) {
  auto* title = dynamic_cast<TitleImage*>(image.get());
  return title && title->shown;
}

void TitleTest::SetUp() {
  rp = platform::recording::installRecording();
  resetGameState();
  addTitlePicture("qzlogo0000.jpg", 1, 1280, 720, 500);
  addTitlePicture("qzlogo0001.jpg", 1, 1280, 720, 502);
  addTitlePicture("mlogosky.jpg", 1, 3200, 720, 490);
  addTitlePicture("mlogo0000.png", 1, 800, 300, 505);
  addTitlePicture("mlogo0001.png", 1, 700, 300, 505);
  addTitlePicture("mlogo0002.png", 25, 700, 20, 506);
  addTitlePicture("014.png", 1, 1280, 720, 490);
  addFont("GUI", 24, 24, 24).faceName = "IPAGothic";
  home = std::make_shared<HomeMenu>();
}

void TitleTest::TearDown() {
  home.reset();
  resetGameState();
  platform::uninstall();
}

void TitleTest::step(bool click) {
  auto& mouse = mouseState();
  mouse.x = 100;
  mouse.y = 100;
  mouse.leftPressed = click;
  home->update();
  mouse.leftPressed = false;
}
