// What the image tests need of the camera, bodies and sounds, kept apart
// from the record headers (their geometry helpers clash with the shell's).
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

// Installs a recording platform and fresh drawer, camera, sound controller,
// data tables and image hooks; the update-step clock starts at 1.
std::shared_ptr<platform::recording::RecordingPlatform> setUpWorld();
void tearDownWorld();

// Enters a sound-effect record for `name` whose file is "se/" + name + ".ogg".
void addSound(const std::string& name);
// File names of the sounds played since the last call, in order.
std::vector<std::string> takePlayedSounds(platform::recording::RecordingPlatform& rp);
// One update step: the clock advances and the sound controller's per-step
// limit is reset.
void nextStep();

// Draw calls (draw, drawStretched, drawRotatedAt) as text, in order.
std::vector<std::string> drawCalls(const platform::recording::RecordingPlatform& rp);

}  // namespace imagetest
