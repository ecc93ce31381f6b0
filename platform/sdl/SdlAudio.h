// The SDL2_mixer sound piece, visible to its tests.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Platform.h"

namespace platform::sdl {

// Mixer volume (0..128) of a game volume (0..255; 0 and below silent).
int mixerVolume(int volume);

// Left and right levels (0..255) of a pan of -10000..10000 hundredths of a
// decibel taken off the far side; values outside are clamped.
void panLevels(int pan, std::uint8_t& left, std::uint8_t& right);

class SdlAudioBase : public Audio {
 public:
  // false when the audio device could not be opened (sounds then load but
  // never play).
  virtual bool deviceOpen() const = 0;
  // The mixer channel the handle's buffer plays on now, or -1.
  virtual int channelOf(Handle h, int buffer = 0) = 0;
};

std::shared_ptr<SdlAudioBase> makeSdlAudio(bool headless);

}  // namespace platform::sdl
