#include "platform/Services.h"
#include "TitleFixture.h"

#include <string>

#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "title/TitleItems.h"
#include "graphics/Drawer.h"
#include "game/GameMain.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"

namespace {
void addImage(const std::string& file, int frames, int w, int h, int layer) {
  ImageData d;
  d.directory = "image/UI/title/";
  d.fileName = file;
  d.totalNum = frames;
  d.xSplit = frames;
  d.ySplit = 1;
  d.xSize = w;
  d.ySize = h;
  d.drawLayer = layer;
  d.frames.resize(static_cast<std::size_t>(frames));
  SolidDataFacade::getInstance()->tables().imageData[d.directory][file] = d;
}
}  // namespace

bool shown(const std::shared_ptr<GUIImage>& image) {
  auto* title = dynamic_cast<TitleImage*>(image.get());
  return title && title->shown;
}

void TitleTest::SetUp() {
  rp = platform::recording::installRecording();
  Drawer::resetInstance();
  SolidDataFacade::resetInstance();
  Keyboard::resetInstance();
  Mouse::resetInstance();
  HomeMenu::resetInstance();
  resetTitleRandoms();
  gameMain.quitting = false;
  addImage("qzlogo0000.jpg", 1, 1280, 720, 500);
  addImage("qzlogo0001.jpg", 1, 1280, 720, 502);
  addImage("mlogosky.jpg", 1, 3200, 720, 490);
  addImage("mlogo0000.png", 1, 800, 300, 505);
  addImage("mlogo0001.png", 1, 700, 300, 505);
  addImage("mlogo0002.png", 25, 700, 20, 506);
  addImage("014.png", 1, 1280, 720, 490);
  FontData font;
  font.name = "GUI";
  font.faceName = "IPAGothic";
  font.fontSize = 24;
  font.spacex = 24;
  font.spacey = 24;
  SolidDataFacade::getInstance()->tables().fontData["GUI"] = font;
  home = HomeMenu::getInstance();
}

void TitleTest::TearDown() {
  home.reset();
  HomeMenu::resetInstance();
  Drawer::resetInstance();
  SolidDataFacade::resetInstance();
  Keyboard::resetInstance();
  Mouse::resetInstance();
  platform::uninstall();
}

void TitleTest::step(bool click) {
  Mouse& mouse = *Mouse::getInstance();
  mouse.x = 100;
  mouse.y = 100;
  mouse.leftPressed = click;
  home->update();
  mouse.leftPressed = false;
}
