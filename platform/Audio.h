// Sound.
#pragma once

#include "platform/Types.h"
#include <string>

namespace platform {

enum class PlayType { Back, Loop };

class Audio {
 public:
  virtual ~Audio() = default;
  // Loads an Ogg Vorbis (or WAV) file with `buffers` play buffers: that many
  // instances can sound at once. `stream` decodes while playing (music).
  virtual Handle loadSound(const std::string& path, int buffers = 1, bool stream = false) = 0;
  virtual Handle duplicateSound(Handle h, int buffers = 1) = 0;
  // Not `fromTop`: from the current position. A stopped sound goes on where
  // it stopped, a sounding one just goes on, one that played to its end ends
  // at once (nothing sounds); a sound never played starts from the start.
  virtual bool play(Handle h, PlayType type, bool fromTop = true) = 0;
  virtual void stop(Handle h) = 0;
  virtual bool isPlaying(Handle h) = 0;
  // 0..255; 0 and below are silent.
  virtual void setVolume(Handle h, int volume) = 0;
  // The volume last set (255 until one is); -1 for no such sound.
  virtual int getVolume(Handle h) = 0;
  // -10000..10000, hundredths of a decibel taken off the far side.
  virtual void setPan(Handle h, int pan) = 0;
  virtual void deleteSound(Handle h) = 0;
  // Pauses and resumes every playing effect in place (music is not touched).
  virtual void pauseAll() = 0;
  virtual void resumeAll() = 0;
};

// The installed implementation (see Services.h).
Audio& audio();

}  // namespace platform
