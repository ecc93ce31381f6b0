// What tests read of the sound control on the recording platform.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/recording/RecordingPlatform.h"

// The files of the sounds played (started or resumed) since call `seen` of
// the platform, in order; `seen` moves on to the end. A call list cleared
// since is read from its beginning.
std::vector<std::string> takePlayedSounds(const platform::recording::RecordingPlatform& rp, std::size_t& seen);

// A new update step: the clock advances and the sound control's
// once-per-step rule starts again.
void nextUpdateStep();
