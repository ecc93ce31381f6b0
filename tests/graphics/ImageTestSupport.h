// What the image tests need of the camera and the bodies that own images,
// and the world they run in.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/recording/RecordingPlatform.h"

class Mover;

namespace imagetest {

void setCamera(double x, double y, double zoom);
std::shared_ptr<Mover> makeOwner(double x, double y);
void moveOwner(Mover& owner, double x, double y);

// Installs a recording platform and resets the whole game state, in play on
// the field; the update-step clock starts at 1.
std::shared_ptr<platform::recording::RecordingPlatform> setUpWorld();
void tearDownWorld();

// Draw calls (draw, drawStretched, drawRotatedAt) as text, in order.
std::vector<std::string> drawCalls(const platform::recording::RecordingPlatform& rp);

}  // namespace imagetest
