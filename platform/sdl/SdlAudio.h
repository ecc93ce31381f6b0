// The SDL sound piece, visible to its tests.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Audio.h"

namespace platform::sdl {

// Mixer volume (0..128) of a game volume (0..255; 0 and below silent).
int mixerVolume(int volume);

// Left and right levels (0..255) of a pan of -10000..10000 hundredths of a
// decibel taken off the far side; values outside are clamped.
void panLevels(int pan, std::uint8_t& left, std::uint8_t& right);

// Sound handles are numbered from here, apart from pictures, so that the
// load status of a handle names one thing only.
constexpr Handle kFirstSoundHandle = 0x20000000;

class SdlAudioBase : public Audio {
 public:
  // false when the audio device could not be opened (sounds then load but
  // never play).
  virtual bool deviceOpen() const = 0;
  // The mixer channel the handle's buffer plays on now, or -1.
  virtual int channelOf(Handle h, int buffer = 0) = 0;
  // A live sound handle (sounds load at once, so it has arrived).
  virtual bool isSound(Handle h) const = 0;
  // Moves sound time on by one frame (1/60 s) when it keeps time by the
  // frame; nothing otherwise.
  virtual void advanceFrame() = 0;
  // The mixer's own view of a channel (-1 and false for a bad one) and of
  // the music: volume 0..128, paused or not.
  virtual int channelVolume(int channel) const = 0;
  virtual bool channelPaused(int channel) const = 0;
  virtual int musicVolume() const = 0;
  virtual bool musicPaused() const = 0;
};

// Keeps ALSA's own error lines off the console unless the run is verbose
// (SdlQuietAlsa.cpp); before SDL's audio starts.
void quietAlsaErrors();

// `frameClocked`: the device stays paused and sounds end by the frames shown
// (advanceFrame), not by the wall clock, so that a headless run of the game
// plays the same however fast or loaded the machine is. Nothing is heard.
std::shared_ptr<SdlAudioBase> makeSdlAudio(bool headless, bool frameClocked = false);

}  // namespace platform::sdl
