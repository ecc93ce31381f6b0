// Sounds over the game's mixer (SdlMixer.h). Effects are decoded sounds
// shared between a sound and its duplicates; each play buffer of a handle
// plays on a mixer channel of our choosing, remembered as (channel,
// generation) so that a buffer whose sound ended never touches the channel
// once another sound reuses it. Music (the `stream` flag) is decoded while it
// plays.
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/Log.h"
#include "platform/sdl/SdlAssetRW.h"
#include "platform/sdl/SdlMixer.h"
#include "platform/sdl/SdlParts.h"

namespace platform::sdl {

int mixerVolume(int volume) {
  if (volume <= 0) return 0;
  if (volume >= 255) return kMixerMaxVolume;
  return static_cast<int>(std::lround(volume * static_cast<double>(kMixerMaxVolume) / 255.0));
}

void panLevels(int pan, std::uint8_t& left, std::uint8_t& right) {
  pan = std::clamp(pan, -10000, 10000);
  double far = 255.0 * std::pow(10.0, -std::abs(pan) / 100.0 / 20.0);
  auto farLevel = static_cast<std::uint8_t>(std::lround(far));
  left = pan > 0 ? farLevel : 255;
  right = pan < 0 ? farLevel : 255;
}

namespace {

constexpr int kInitialChannels = 32;
// Sample frames left of a looping sound, or of one whose length is unknown.
constexpr std::uint64_t kForever = ~std::uint64_t{0};

struct Buffer {
  int channel = -1;
  std::uint32_t generation = 0;
  std::uint64_t startedAt = 0;  // play order, to reuse the oldest buffer
  bool stopped = false;         // stopped in place by stop(); play(fromTop=false) resumes it
  bool pausedAll = false;       // paused by pauseAll()
};

struct Sound {
  std::string path;
  bool stream = false;
  std::shared_ptr<const Pcm> chunk;  // effects
  std::shared_ptr<Music> music;      // streamed music
  std::vector<Buffer> buffers;
  int last = -1;  // the buffer started most recently; -1 before the first play
  int volume = 255;
  int pan = 0;
  std::uint32_t musicGeneration = 0;
  bool musicStopped = false;
};

bool looksLikeSound(const std::string& path) {
  auto s = openAsset(path);
  if (!s) return false;
  char magic[4] = {};
  if (s->read(magic, 4) != 4) return false;
  return std::memcmp(magic, "OggS", 4) == 0 || std::memcmp(magic, "RIFF", 4) == 0;
}

class SdlAudio final : public SdlAudioBase {
 public:
  SdlAudio(bool headless, bool frameClocked) {
    if (headless)
      SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    else
      quietAlsaErrors();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) ownsSubsystem_ = true;
    // Closing waits for the device to play out what it holds; the dummy
    // device of headless runs sleeps through whole buffers, so it gets small
    // ones.
    const int samples = headless ? 256 : 1024;
    if (ownsSubsystem_ && mixer_.open(samples)) {
      open_ = true;
      channels_ = mixer_.allocateChannels(kInitialChannels);
      channelGen_.assign(channels_, 0);
      channelOwner_.assign(channels_, kNone);
      remaining_.assign(channels_, 0);
      if (frameClocked) {
        mixer_.pauseDevice(true);
        frameClocked_ = true;
      }
    } else {
      logLine(std::string("サウンドデバイスを開けませんでした: ") + SDL_GetError());
    }
  }

  ~SdlAudio() override {
    mixer_.halt(-1);
    mixer_.haltMusic();
    sounds_.clear();
    mixer_.close();
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool deviceOpen() const override { return open_; }

  Handle loadSound(const std::string& path, int buffers, bool stream) override {
    auto s = std::make_unique<Sound>();
    s->path = path;
    s->stream = stream;
    s->buffers.resize(std::max(1, buffers));
    if (open_) {
      if (stream) {
        SDL_RWops* rw = openAssetRW(path);
        if (!rw) return kNone;
        s->music = openMusic(rw);
        if (!s->music) return kNone;
      } else {
        SDL_RWops* rw = openAssetRW(path);
        if (!rw) return kNone;
        s->chunk = decodeSound(rw);
        if (!s->chunk) return kNone;
      }
    } else if (!looksLikeSound(path)) {
      // Without a device nothing is decoded; a file that is missing or not a
      // sound still fails as it would with one.
      return kNone;
    }
    Handle h = nextHandle_++;
    sounds_[h] = std::move(s);
    return h;
  }

  Handle duplicateSound(Handle h, int buffers) override {
    Sound* src = find(h);
    if (!src) return kNone;
    // One piece decodes from one position; music is opened again.
    if (src->stream) return loadSound(src->path, buffers, true);
    auto s = std::make_unique<Sound>();
    s->path = src->path;
    s->chunk = src->chunk;
    s->buffers.resize(std::max(1, buffers));
    Handle d = nextHandle_++;
    sounds_[d] = std::move(s);
    return d;
  }

  bool play(Handle h, PlayType type, bool fromTop) override {
    Sound* s = find(h);
    if (!s || !open_) return false;
    bool loop = type == PlayType::Loop;
    if (s->stream) return playMusic(h, *s, loop, fromTop);
    if (!s->chunk) return false;

    if (!fromTop) {
      // From the current position: a buffer stopped in place goes on; a
      // sound still sounding just goes on; one that played to its end stays
      // at its end and so ends at once. Only a sound never played starts.
      for (auto& b : s->buffers) {
        if (b.stopped && owns(h, b)) {
          b.stopped = false;
          mixer_.resume(b.channel);
          return true;
        }
      }
      for (auto& b : s->buffers)
        if (active(h, b)) return true;
      if (s->last >= 0) return true;
    }
    Buffer* pick = nullptr;
    for (auto& b : s->buffers) {
      if (!active(h, b)) {
        pick = &b;
        break;
      }
    }
    if (!pick) {
      pick = &*std::min_element(s->buffers.begin(), s->buffers.end(),
                                [](const Buffer& a, const Buffer& b) { return a.startedAt < b.startedAt; });
    }
    release(h, *pick);

    int c = freeChannel();
    if (c < 0) return false;
    channelOwner_[c] = h;
    pick->channel = c;
    pick->generation = ++channelGen_[c];
    pick->startedAt = ++playCounter_;
    pick->stopped = pick->pausedAll = false;
    mixer_.setVolume(c, mixerVolume(s->volume));
    if (!mixer_.play(c, s->chunk, loop)) {
      channelOwner_[c] = kNone;
      pick->channel = -1;
      return false;
    }
    applyPan(c, s->pan);
    remaining_[c] = loop ? kForever : s->chunk->frames();
    s->last = static_cast<int>(pick - s->buffers.data());
    return true;
  }

  void stop(Handle h) override {
    Sound* s = find(h);
    if (!s || !open_) return;
    if (s->stream) {
      if (musicOwner_ == h && musicGen_ == s->musicGeneration && mixer_.playingMusic()) {
        mixer_.pauseMusic();
        s->musicStopped = true;
      }
      return;
    }
    for (auto& b : s->buffers) {
      if (active(h, b)) {
        mixer_.pause(b.channel);
        b.stopped = true;
        b.pausedAll = false;
      }
    }
  }

  bool isPlaying(Handle h) override {
    Sound* s = find(h);
    if (!s || !open_) return false;
    if (s->stream)
      return musicOwner_ == h && musicGen_ == s->musicGeneration && !s->musicStopped && mixer_.playingMusic();
    for (auto& b : s->buffers)
      if (active(h, b)) return true;
    return false;
  }

  int getVolume(Handle h) override {
    const Sound* s = find(h);
    return s ? s->volume : -1;
  }
  void setVolume(Handle h, int volume) override {
    Sound* s = find(h);
    if (!s) return;
    s->volume = std::clamp(volume, 0, 255);
    if (!open_) return;
    if (s->stream) {
      if (musicOwner_ == h && musicGen_ == s->musicGeneration) mixer_.setMusicVolume(mixerVolume(s->volume));
      return;
    }
    for (auto& b : s->buffers)
      if (owns(h, b)) mixer_.setVolume(b.channel, mixerVolume(s->volume));
  }

  void setPan(Handle h, int pan) override {
    Sound* s = find(h);
    if (!s) return;
    s->pan = std::clamp(pan, -10000, 10000);
    // Music has no channel of its own to pan.
    if (!open_ || s->stream) return;
    for (auto& b : s->buffers)
      if (owns(h, b) && mixer_.playing(b.channel)) applyPan(b.channel, s->pan);
  }

  void deleteSound(Handle h) override {
    auto it = sounds_.find(h);
    if (it == sounds_.end()) return;
    Sound& s = *it->second;
    if (open_) {
      if (s.stream && musicOwner_ == h) {
        mixer_.haltMusic();
        musicOwner_ = kNone;
      }
      for (auto& b : s.buffers) release(h, b);
    }
    sounds_.erase(it);
  }

  void pauseAll() override {
    if (!open_) return;
    for (auto& [h, s] : sounds_) {
      if (s->stream) continue;
      for (auto& b : s->buffers) {
        if (active(h, b) && !mixer_.paused(b.channel)) {
          mixer_.pause(b.channel);
          b.pausedAll = true;
        }
      }
    }
  }

  void resumeAll() override {
    if (!open_) return;
    for (auto& [h, s] : sounds_) {
      for (auto& b : s->buffers) {
        if (b.pausedAll && owns(h, b)) mixer_.resume(b.channel);
        b.pausedAll = false;
      }
    }
  }

  bool isSound(Handle h) const override { return sounds_.count(h) != 0; }

  // Each sounding, unpaused sound loses one frame's samples; one that runs
  // out is halted, so that the mixer's own view (Mixer::playing) agrees.
  void advanceFrame() override {
    if (!frameClocked_) return;
    const auto rate = static_cast<std::uint64_t>(kMixerRate);
    const std::uint64_t step = (framesAdvanced_ + 1) * rate / 60 - framesAdvanced_ * rate / 60;
    ++framesAdvanced_;
    auto spend = [step](std::uint64_t& left) {
      if (left == kForever) return false;
      left = left > step ? left - step : 0;
      return left == 0;
    };
    for (int c = 0; c < channels_; ++c)
      if (mixer_.playing(c) && !mixer_.paused(c) && spend(remaining_[c])) mixer_.halt(c);
    if (mixer_.playingMusic() && !mixer_.pausedMusic() && spend(musicRemaining_)) mixer_.haltMusic();
  }

  int channelOf(Handle h, int buffer) override {
    Sound* s = find(h);
    if (!s || buffer < 0 || buffer >= static_cast<int>(s->buffers.size())) return -1;
    const Buffer& b = s->buffers[buffer];
    return owns(h, b) ? b.channel : -1;
  }

  int channelVolume(int channel) const override { return mixer_.volume(channel); }
  bool channelPaused(int channel) const override { return mixer_.paused(channel); }
  int musicVolume() const override { return mixer_.musicVolume(); }
  bool musicPaused() const override { return mixer_.pausedMusic(); }

 private:
  Sound* find(Handle h) {
    auto it = sounds_.find(h);
    return it == sounds_.end() ? nullptr : it->second.get();
  }

  // The buffer still holds its channel: nobody has reused it since.
  bool owns(Handle h, const Buffer& b) const {
    return b.channel >= 0 && b.channel < channels_ && channelOwner_[b.channel] == h &&
           channelGen_[b.channel] == b.generation;
  }

  // Sounding, or paused by pauseAll (a buffer stopped by stop() is not playing).
  bool active(Handle h, const Buffer& b) const { return owns(h, b) && !b.stopped && mixer_.playing(b.channel); }

  void release(Handle h, Buffer& b) {
    if (owns(h, b)) {
      mixer_.halt(b.channel);
      channelOwner_[b.channel] = kNone;
    }
    b.channel = -1;
    b.stopped = b.pausedAll = false;
  }

  // A channel nobody holds; a channel whose sound has ended (and was not
  // stopped in place) is free again. Grows the mixer when all are busy.
  int freeChannel() {
    for (int c = 0; c < channels_; ++c) {
      if (channelOwner_[c] == kNone) return c;
      if (!mixer_.playing(c)) {
        channelOwner_[c] = kNone;
        return c;
      }
    }
    int c = channels_;
    int grown = mixer_.allocateChannels(channels_ * 2);
    if (grown <= c) return -1;
    channels_ = grown;
    channelGen_.resize(channels_, 0);
    channelOwner_.resize(channels_, kNone);
    remaining_.resize(channels_, 0);
    return c;
  }

  void applyPan(int channel, int pan) {
    std::uint8_t l = 255, r = 255;
    panLevels(pan, l, r);
    mixer_.setPanning(channel, l, r);
  }

  bool playMusic(Handle h, Sound& s, bool loop, bool fromTop) {
    if (!s.music) return false;
    // From the current position, as for effects: a stopped piece goes on, one
    // that sounds or played to its end is left as it is. A piece another one
    // has replaced since has lost its position and starts again.
    if (!fromTop && musicOwner_ == h && musicGen_ == s.musicGeneration) {
      if (s.musicStopped) {
        s.musicStopped = false;
        mixer_.resumeMusic();
      }
      return true;
    }
    mixer_.setMusicVolume(mixerVolume(s.volume));
    if (!mixer_.playMusic(s.music, loop)) return false;
    const double seconds = loop ? -1.0 : s.music->duration();
    musicRemaining_ = seconds > 0 ? static_cast<std::uint64_t>(std::llround(seconds * kMixerRate)) : kForever;
    musicOwner_ = h;
    s.musicGeneration = ++musicGen_;
    s.musicStopped = false;
    return true;
  }

  Mixer mixer_;
  bool ownsSubsystem_ = false;
  bool open_ = false;
  bool frameClocked_ = false;
  std::uint64_t framesAdvanced_ = 0;
  std::vector<std::uint64_t> remaining_;  // frame clock: sample frames left on each channel
  std::uint64_t musicRemaining_ = kForever;
  int channels_ = 0;
  std::vector<std::uint32_t> channelGen_;
  std::vector<Handle> channelOwner_;
  std::uint64_t playCounter_ = 0;
  Handle musicOwner_ = kNone;
  std::uint32_t musicGen_ = 0;
  Handle nextHandle_ = kFirstSoundHandle;
  std::unordered_map<Handle, std::unique_ptr<Sound>> sounds_;
};

}  // namespace

std::shared_ptr<SdlAudioBase> makeSdlAudio(bool headless, bool frameClocked) {
  return std::make_shared<SdlAudio>(headless, frameClocked);
}

std::shared_ptr<Audio> makeAudio(bool headless) { return makeSdlAudio(headless); }

}  // namespace platform::sdl
