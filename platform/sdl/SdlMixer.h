// The game's own sound mixer on an SDL audio device: decoded effects on
// numbered channels (volume, left and right levels, pause, loop) and one
// streamed music piece. Sounds are Ogg Vorbis (through vorbisfile) or WAV
// (through SDL), the only sound formats the game reads; a general mixer
// library would load the decoders of every format it knows (MIDI synthesis
// and its dependencies among them) into the start-up of every run.
//
// Everything mixed is 16-bit stereo at the device's rate. Every call is safe
// against the device's thread; none is meant for more than one game thread.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::sdl {

constexpr int kMixerMaxVolume = 128;
constexpr int kMixerRate = 44100;

// A decoded effect: interleaved left and right samples at kMixerRate.
struct Pcm {
  std::vector<std::int16_t> samples;
  std::uint64_t frames() const { return samples.size() / 2; }
};

// The longest sound decoded whole (every effect, and music in WAV): ten
// minutes, 106 MB at the mixer's rate. A longer one is refused before its
// samples are reserved, so that a few bytes claiming a rate of one sample a
// second, or a stream of silence that packs hours into kilobytes, cannot
// take gigabytes.
constexpr int kLongestWholeSoundSeconds = 600;

// Decodes a whole Ogg Vorbis or WAV sound read from `rw` (closed after);
// nullptr, with SDL_GetError() telling why, for anything else, a broken
// file or one longer than the longest above.
std::shared_ptr<const Pcm> decodeSound(SDL_RWops* rw);

// A piece of music decoded as it plays.
class Music {
 public:
  virtual ~Music() = default;
  // Seconds, or a negative number when not known.
  virtual double duration() const = 0;
  // Fills up to `frames` stereo frames from the current position; fewer at
  // the end of the piece.
  virtual int read(std::int16_t* out, int frames) = 0;
  // Back to the start; false when that fails.
  virtual bool rewind() = 0;
};

// Opens the music read from `rw` (kept open while the music lives, closed
// after); nullptr, with SDL_GetError() telling why, when it is not a sound the
// mixer can play.
std::shared_ptr<Music> openMusic(SDL_RWops* rw);

class Mixer {
 public:
  Mixer() = default;
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Opens the default output device with buffers of `samples` frames and
  // starts it. false, with SDL_GetError() telling why, when it cannot open.
  bool open(int samples);
  void close();
  bool isOpen() const { return device_ != 0; }
  // Stops or restarts the device's pull of mixed sound.
  void pauseDevice(bool pause);

  // The number of channels becomes `count` (never fewer than the playing
  // ones need: channels at and past `count` are halted and removed).
  int allocateChannels(int count);
  int channels() const { return static_cast<int>(channels_.size()); }

  // Starts the sound on the channel from its first frame, unpaused;
  // `loop` repeats it until halted. false for a bad channel or no sound.
  bool play(int channel, std::shared_ptr<const Pcm> sound, bool loop);
  // -1 halts every channel.
  void halt(int channel);
  void pause(int channel);
  void resume(int channel);
  // A started sound that has not ended or been halted, paused or not.
  bool playing(int channel) const;
  bool paused(int channel) const;
  // 0..kMixerMaxVolume, clamped; kept by the channel across plays.
  void setVolume(int channel, int volume);
  int volume(int channel) const;
  // Each side's level, 0..255 (255 full); kept by the channel across plays.
  void setPanning(int channel, std::uint8_t left, std::uint8_t right);

  bool playMusic(std::shared_ptr<Music> music, bool loop);
  void haltMusic();
  void pauseMusic();
  void resumeMusic();
  // Music started and neither ended nor halted, paused or not.
  bool playingMusic() const;
  bool pausedMusic() const;
  void setMusicVolume(int volume);
  int musicVolume() const;

  // Mixes the next `frames` stereo frames of everything playing into `out`
  // (what the device's thread calls).
  void mix(std::int16_t* out, int frames);

 private:
  struct Channel {
    std::shared_ptr<const Pcm> sound;
    std::uint64_t at = 0;  // next frame
    bool loop = false;
    bool playing = false;
    bool paused = false;
    int volume = kMixerMaxVolume;
    std::uint8_t left = 255, right = 255;
  };
  class Lock;
  static void fill(void* self, Uint8* stream, int len);
  void mixLocked(std::int16_t* out, int frames);
  bool valid(int channel) const { return channel >= 0 && channel < static_cast<int>(channels_.size()); }

  SDL_AudioDeviceID device_ = 0;
  std::vector<Channel> channels_;
  std::shared_ptr<Music> music_;
  bool musicLoop_ = false;
  bool musicPlaying_ = false;
  bool musicPaused_ = false;
  int musicVolume_ = kMixerMaxVolume;
  std::vector<std::int64_t> sum_;  // at volume times level scale: many loud sounds outgrow 32 bits
  std::vector<std::int16_t> musicBuf_;
};

}  // namespace platform::sdl
