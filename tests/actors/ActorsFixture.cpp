#include "ActorsFixture.h"

#include "game/world/actors/Mover.h"
#include "core/FrameClock.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "game/GameMain.h"
#include "services/graphics/Drawer.h"
#include "services/graphics/Image.h"
#include "platform/Services.h"
#include "support/GameMainProbe.h"
#include "support/GameReset.h"
#include "support/MoverInside.h"

namespace actorstest {

void ActorsTest::SetUp() {
  rp = platform::recording::installRecording();
  resetGameState();
  GameMainProbe::countAsIn(GameMain::FIELD);
  updateStepCount = 1;
  addPicture("stars.png", 2, "image/Ef/");
}

void ActorsTest::TearDown() {
  resetGameState();
  platform::uninstall();
}

ImageData& ActorsTest::addPicture(const std::string& file, int frames, const std::string& dir) {
  return ::addPicture(dir, file, frames, 64, 32);
}

void ActorsTest::giveImages(const std::shared_ptr<Mover>& m) {
  for (auto& [file, record] : SolidDataFacade::getInstance()->tables().imageData[kDir])
    m->images().putMotionImage(file, makeImage(record, false, true, m, 1.0));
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
