#include "platform/Services.h"
#include "ActorsFixture.h"

#include "actors/Mover.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "graphics/Camera.h"
#include "graphics/Drawer.h"
#include "core/FrameClock.h"
#include "game/GameMain.h"
#include "graphics/Image.h"
#include "audio/SoundControler.h"

namespace actorstest {

namespace {
void resetWorld() {
  Drawer::resetInstance();
  Camera::resetInstance();
  SoundControler::resetInstance();
  SolidDataFacade::resetInstance();
  imageHooks() = ImageHooks{};
}
}  // namespace

void ActorsTest::SetUp() {
  rp = platform::recording::installRecording();
  resetWorld();
  gameMain.stateKind = GameMain::FIELD;
  gameMain.quitting = false;
  updateStepCount = 1;
  addPicture("stars.png", 2, "image/Ef/");
}

void ActorsTest::TearDown() {
  resetWorld();
  gameMain.stateKind = GameMain::STARTUP;
  updateStepCount = 0;
  platform::uninstall();
}

ImageData& ActorsTest::addPicture(const std::string& file, int frames, const std::string& dir) {
  ImageData& d = SolidDataFacade::getInstance()->tables().imageData[dir][file];
  d.directory = dir;
  d.fileName = file;
  d.totalNum = frames;
  d.xSplit = frames;
  d.ySplit = 1;
  d.xSize = 64;
  d.ySize = 32;
  d.frames.assign(static_cast<std::size_t>(frames), HandleAndDrawFrame{});
  return d;
}

void ActorsTest::giveImages(const std::shared_ptr<Mover>& m) {
  for (auto& [file, record] : SolidDataFacade::getInstance()->tables().imageData[kDir])
    m->motionImages[file] = makeImage(record, false, true, m, 1.0);
}

void ActorsTest::step() {
  Drawer::getInstance()->draw(false);
  ++updateStepCount;
}

std::vector<std::string> ActorsTest::drawnPictures() const {
  std::vector<std::string> out;
  for (const auto& c : rp->calls()) {
    if (c.name == "draw") out.push_back(rp->picturePath(std::stoi(c.args[2])));
  }
  return out;
}

}  // namespace actorstest
