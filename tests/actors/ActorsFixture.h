// A recording platform, a fresh game state in play on the field, and picture
// records for the bodies under test: a character
// directory "image/C/moki/" and the stun stars. Pictures are 64 x 32 frames
// of one update step each.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/recording/RecordingPlatform.h"
#include "support/Records.h"
#include "support/MoverInside.h"

class Mover;

namespace actorstest {

inline const std::string kDir = "image/C/moki/";

class ActorsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Enters a picture record of `frames` frames under kDir (or `dir`).
  ImageData& addPicture(const std::string& file, int frames, const std::string& dir = kDir);
  // A body whose motion images are every picture of kDir; nothing shown yet.
  template <class M = Mover>
  std::shared_ptr<M> makeBody(double x = 0, double y = 0);
  // One update step of the clock and the drawer's pass (updates and draws).
  void step();
  // The picture file of each plain draw since the last clear, in order.
  std::vector<std::string> drawnPictures() const;

  std::shared_ptr<platform::recording::RecordingPlatform> rp;

 private:
  void giveImages(const std::shared_ptr<Mover>& m);
};

template <class M>
std::shared_ptr<M> ActorsTest::makeBody(double x, double y) {
  auto m = std::make_shared<M>();
  m->motion().placeAt(Coordinates(x, y));
  lookForImagesIn(m, kDir);
  giveImages(m);
  return m;
}

}  // namespace actorstest
