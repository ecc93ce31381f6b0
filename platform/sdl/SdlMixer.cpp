#include "platform/sdl/SdlMixer.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace platform::sdl {

namespace {

constexpr bool kBigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN;

// The first four bytes, read and put back.
bool peekMagic(SDL_RWops* rw, char magic[4]) {
  const Sint64 start = SDL_RWtell(rw);
  const bool got = SDL_RWread(rw, magic, 1, 4) == 4;
  if (SDL_RWseek(rw, start, RW_SEEK_SET) < 0) return false;
  return got;
}

// Sound of any rate and channel count to interleaved stereo at kMixerRate.
class Converter {
 public:
  Converter(SDL_AudioFormat format, int channels, int rate)
      : stream_(SDL_NewAudioStream(format, static_cast<Uint8>(channels), rate, AUDIO_S16SYS, 2, kMixerRate)) {}
  ~Converter() {
    if (stream_) SDL_FreeAudioStream(stream_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return stream_ != nullptr; }
  bool put(const void* data, int bytes) { return SDL_AudioStreamPut(stream_, data, bytes) == 0; }
  void finish() { SDL_AudioStreamFlush(stream_); }
  void clear() { SDL_AudioStreamClear(stream_); }
  int available() const { return SDL_AudioStreamAvailable(stream_) / 4; }
  // Up to `frames` converted frames; how many were taken.
  int take(std::int16_t* out, int frames) {
    const int got = SDL_AudioStreamGet(stream_, out, frames * 4);
    return got > 0 ? got / 4 : 0;
  }

 private:
  SDL_AudioStream* stream_;
};

// vorbisfile reading through an SDL_RWops that its owner closes.
size_t ovRead(void* out, size_t size, size_t count, void* rw) {
  return SDL_RWread(static_cast<SDL_RWops*>(rw), out, size, count);
}
int ovSeek(void* rw, ogg_int64_t offset, int whence) {
  const int w = whence == SEEK_CUR ? RW_SEEK_CUR : whence == SEEK_END ? RW_SEEK_END : RW_SEEK_SET;
  return SDL_RWseek(static_cast<SDL_RWops*>(rw), offset, w) < 0 ? -1 : 0;
}
long ovTell(void* rw) { return static_cast<long>(SDL_RWtell(static_cast<SDL_RWops*>(rw))); }
int ovClose(void*) { return 0; }

// An Ogg Vorbis stream decoded as it is read. Takes the RWops.
class OggSource final : public Music {
 public:
  explicit OggSource(SDL_RWops* rw) : rw_(rw), start_(SDL_RWtell(rw)) {
    if (!open()) {
      SDL_SetError("Not an Ogg Vorbis stream");
      return;
    }
    const vorbis_info* info = ov_info(&file_, -1);
    if (!info || info->channels < 1 || info->rate < 1) {
      SDL_SetError("Ogg Vorbis stream without sound");
      return;
    }
    channels_ = info->channels;
    rate_ = static_cast<int>(std::min<long>(info->rate, std::numeric_limits<int>::max()));
    converter_ = std::make_unique<Converter>(AUDIO_S16SYS, info->channels, rate_);
    if (!converter_->ok()) converter_.reset();
  }
  ~OggSource() override {
    if (opened_) ov_clear(&file_);
    SDL_RWclose(rw_);
  }
  bool ok() const { return converter_ != nullptr; }

  double duration() const override {
    const double seconds = ov_time_total(const_cast<OggVorbis_File*>(&file_), -1);
    return seconds >= 0 ? seconds : -1.0;
  }

  int read(std::int16_t* out, int frames) override {
    atStart_ = false;
    int got = 0;
    while (got < frames) {
      if (converter_->available() > 0 || ended_) {
        const int n = converter_->take(out + 2 * got, frames - got);
        if (n == 0 && ended_) break;
        got += n;
        continue;
      }
      // No more than the frames asked for need: at a rate far below the
      // mixer's, a full block would convert to minutes of sound at once.
      const long frameBytes = 2L * channels_;
      const long needed = (static_cast<long>(frames - got) * rate_ / kMixerRate + 1) * frameBytes;
      const int ask = static_cast<int>(std::clamp<long>(needed, frameBytes, sizeof raw_));
      int link = 0;
      const long bytes = ov_read(&file_, raw_, ask, kBigEndian ? 1 : 0, 2, 1, &link);
      if (bytes == OV_HOLE) continue;  // a gap in the data: go on after it
      if (bytes <= 0 || !converter_->put(raw_, static_cast<int>(bytes))) {
        // The end, or data that cannot be decoded: what is converted so far
        // still plays.
        converter_->finish();
        ended_ = true;
      }
    }
    return got;
  }

  // Back to the start by opening the stream afresh rather than by
  // vorbisfile's seek, which trusts the page positions it found when it
  // opened: a damaged file can make those disagree with what it reads after
  // the seek, and libogg then copies a negative length (seen with a fuzzed
  // file, whose first play crashed the game). Opened afresh, the stream is
  // read from its first page as a new piece would be; its header is the
  // same, so the converter stays.
  bool rewind() override {
    // Every piece is rewound before it first plays: one just opened is at
    // its start already.
    if (atStart_) return true;
    if (opened_) ov_clear(&file_);
    opened_ = false;
    if (start_ < 0 || SDL_RWseek(rw_, start_, RW_SEEK_SET) < 0 || !open()) return false;
    converter_->clear();
    ended_ = false;
    atStart_ = true;
    return true;
  }

 private:
  bool open() {
    const ov_callbacks io{ovRead, ovSeek, ovClose, ovTell};
    opened_ = ov_open_callbacks(rw_, &file_, nullptr, 0, io) == 0;
    return opened_;
  }

  SDL_RWops* rw_;
  Sint64 start_;
  OggVorbis_File file_{};
  bool opened_ = false;
  bool ended_ = false;
  bool atStart_ = true;
  int channels_ = 0;
  int rate_ = 0;
  std::unique_ptr<Converter> converter_;
  char raw_[8192];
};

// Music already decoded whole (a WAV).
class PcmSource final : public Music {
 public:
  explicit PcmSource(std::shared_ptr<const Pcm> pcm) : pcm_(std::move(pcm)) {}
  double duration() const override { return static_cast<double>(pcm_->frames()) / kMixerRate; }
  int read(std::int16_t* out, int frames) override {
    const auto n = static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(frames), pcm_->frames() - at_));
    if (n > 0) std::memcpy(out, pcm_->samples.data() + 2 * at_, static_cast<std::size_t>(n) * 4);
    at_ += static_cast<std::uint64_t>(n);
    return n;
  }
  bool rewind() override {
    at_ = 0;
    return true;
  }

 private:
  std::shared_ptr<const Pcm> pcm_;
  std::uint64_t at_ = 0;
};

// Whether `bytes` of samples of that layout last longer than the longest
// sound decoded whole; if so, says so in SDL's error.
bool longerThanWhole(std::size_t bytes, SDL_AudioFormat format, int channels, int rate) {
  const std::size_t frameBytes = std::size_t{SDL_AUDIO_BITSIZE(format) / 8u} * static_cast<std::size_t>(channels);
  if (frameBytes == 0 || rate < 1) return false;
  if (bytes / frameBytes <= static_cast<std::size_t>(rate) * kLongestWholeSoundSeconds) return false;
  SDL_SetError("sound longer than %d s at %d Hz", kLongestWholeSoundSeconds, rate);
  return true;
}

// A whole sound to stereo at kMixerRate in one conversion (a stream
// conversion would drop the resampler's last few milliseconds).
std::shared_ptr<const Pcm> convertWhole(SDL_AudioFormat format, int channels, int rate, const Uint8* data,
                                        std::size_t bytes) {
  if (longerThanWhole(bytes, format, channels, rate)) return nullptr;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), rate, AUDIO_S16SYS, 2, kMixerRate) < 0)
    return nullptr;
  if (bytes > static_cast<std::size_t>(std::numeric_limits<int>::max() / std::max(1, cvt.len_mult))) {
    SDL_SetError("sound too long");
    return nullptr;
  }
  std::vector<Uint8> work(bytes * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
  if (bytes) std::memcpy(work.data(), data, bytes);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(bytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
  const std::size_t out = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : bytes;
  auto pcm = std::make_shared<Pcm>();
  pcm->samples.resize(out / 4 * 2);
  // A sound shorter than one frame has no samples (and no buffer to copy to).
  if (!pcm->samples.empty()) std::memcpy(pcm->samples.data(), work.data(), pcm->samples.size() * 2);
  return pcm;
}

// Cuts the length every chunk of a WAV file's bytes claims to what the
// file holds. SDL reserves the length a chunk claims before it reads the
// chunk, so a file of a few bytes claiming a data chunk of gigabytes would
// reserve them (found by fuzzing); cut, the chunk ends where the file does,
// as SDL reads a file that ends early.
void boundChunkLengths(std::vector<Uint8>& b) {
  auto get = [&b](std::size_t at) {
    return Uint32(b[at]) | Uint32(b[at + 1]) << 8 | Uint32(b[at + 2]) << 16 | Uint32(b[at + 3]) << 24;
  };
  auto put = [&b](std::size_t at, std::size_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<Uint8>(v >> (8 * i));
  };
  if (b.size() < 12 || b.size() - 8 > 0xFFFFFFFFu) return;
  if (get(4) > b.size() - 8) put(4, b.size() - 8);
  for (std::size_t at = 12; b.size() - at >= 8;) {
    const std::size_t left = b.size() - at - 8;
    std::size_t length = get(at + 4);
    if (length > left) put(at + 4, length = left);
    at += 8 + length + (length & 1);
    if (at > b.size()) break;
  }
}

std::shared_ptr<const Pcm> decodeWav(SDL_RWops* rw) {
  std::vector<Uint8> file;
  Uint8 block[65536];
  for (std::size_t n; (n = SDL_RWread(rw, block, 1, sizeof block)) > 0;) file.insert(file.end(), block, block + n);
  boundChunkLengths(file);
  SDL_AudioSpec layout{};
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  if (file.size() > static_cast<std::size_t>(INT32_MAX)) {
    SDL_SetError("WAV file too large");
    return nullptr;
  }
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1, &layout, &data, &bytes))
    return nullptr;
  auto pcm = convertWhole(layout.format, layout.channels, layout.freq, data, bytes);
  SDL_FreeWAV(data);
  return pcm;
}

// Closes rw.
std::shared_ptr<const Pcm> decodeOgg(SDL_RWops* rw) {
  OggVorbis_File file{};
  const ov_callbacks io{ovRead, ovSeek, ovClose, ovTell};
  if (ov_open_callbacks(rw, &file, nullptr, 0, io) != 0) {
    SDL_RWclose(rw);
    SDL_SetError("Not an Ogg Vorbis stream");
    return nullptr;
  }
  const vorbis_info* info = ov_info(&file, -1);
  std::shared_ptr<const Pcm> pcm;
  if (!info || info->channels < 1 || info->rate < 1) {
    SDL_SetError("Ogg Vorbis stream without sound");
  } else {
    std::vector<Uint8> raw;
    char block[8192];
    int link = 0;
    const int rate = static_cast<int>(std::min<long>(info->rate, std::numeric_limits<int>::max()));
    bool tooLong = false;
    for (long n; !tooLong && (n = ov_read(&file, block, sizeof block, kBigEndian ? 1 : 0, 2, 1, &link)) != 0;) {
      if (n == OV_HOLE) continue;
      if (n < 0) break;  // undecodable from here: what came before still plays
      raw.insert(raw.end(), block, block + n);
      tooLong = longerThanWhole(raw.size(), AUDIO_S16SYS, info->channels, rate);
    }
    if (!tooLong) pcm = convertWhole(AUDIO_S16SYS, info->channels, rate, raw.data(), raw.size());
  }
  ov_clear(&file);
  SDL_RWclose(rw);
  return pcm;
}

}  // namespace

std::shared_ptr<const Pcm> decodeSound(SDL_RWops* rw) {
  if (!rw) return nullptr;
  char magic[4] = {};
  if (!peekMagic(rw, magic)) {
    SDL_RWclose(rw);
    SDL_SetError("Unrecognized audio format");
    return nullptr;
  }
  if (std::memcmp(magic, "OggS", 4) == 0) return decodeOgg(rw);  // closes rw
  std::shared_ptr<const Pcm> pcm;
  if (std::memcmp(magic, "RIFF", 4) == 0)
    pcm = decodeWav(rw);
  else
    SDL_SetError("Unrecognized audio format");
  SDL_RWclose(rw);
  return pcm;
}

std::shared_ptr<Music> openMusic(SDL_RWops* rw) {
  if (!rw) return nullptr;
  char magic[4] = {};
  if (peekMagic(rw, magic) && std::memcmp(magic, "OggS", 4) == 0) {
    auto ogg = std::make_shared<OggSource>(rw);
    if (!ogg->ok()) return nullptr;
    return ogg;
  }
  auto pcm = decodeSound(rw);
  if (!pcm) return nullptr;
  return std::make_shared<PcmSource>(std::move(pcm));
}

class Mixer::Lock {
 public:
  explicit Lock(const Mixer& m) : device_(m.device_) {
    if (device_) SDL_LockAudioDevice(device_);
  }
  ~Lock() {
    if (device_) SDL_UnlockAudioDevice(device_);
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

Mixer::~Mixer() { close(); }

bool Mixer::open(int samples) {
  if (device_) return true;
  SDL_AudioSpec want{};
  want.freq = kMixerRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(samples);
  want.callback = fill;
  want.userdata = this;
  // Whatever the device wants, SDL converts to: what is mixed stays 16-bit
  // stereo at kMixerRate.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (!device_) return false;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void Mixer::close() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  channels_.clear();
  music_.reset();
  musicPlaying_ = false;
}

void Mixer::pauseDevice(bool pause) {
  if (device_) SDL_PauseAudioDevice(device_, pause ? 1 : 0);
}

int Mixer::allocateChannels(int count) {
  Lock lock(*this);
  channels_.resize(static_cast<std::size_t>(std::max(0, count)));
  return static_cast<int>(channels_.size());
}

bool Mixer::play(int channel, std::shared_ptr<const Pcm> sound, bool loop) {
  if (!sound) return false;
  Lock lock(*this);
  if (!valid(channel)) return false;
  Channel& c = channels_[static_cast<std::size_t>(channel)];
  c.sound = std::move(sound);
  c.at = 0;
  c.loop = loop;
  c.playing = true;
  c.paused = false;
  return true;
}

void Mixer::halt(int channel) {
  Lock lock(*this);
  for (std::size_t i = 0; i < channels_.size(); ++i) {
    if (channel >= 0 && static_cast<int>(i) != channel) continue;
    channels_[i].playing = false;
    channels_[i].paused = false;
  }
}

void Mixer::pause(int channel) {
  Lock lock(*this);
  if (valid(channel) && channels_[static_cast<std::size_t>(channel)].playing)
    channels_[static_cast<std::size_t>(channel)].paused = true;
}

void Mixer::resume(int channel) {
  Lock lock(*this);
  if (valid(channel)) channels_[static_cast<std::size_t>(channel)].paused = false;
}

bool Mixer::playing(int channel) const {
  Lock lock(*this);
  return valid(channel) && channels_[static_cast<std::size_t>(channel)].playing;
}

bool Mixer::paused(int channel) const {
  Lock lock(*this);
  return valid(channel) && channels_[static_cast<std::size_t>(channel)].paused;
}

void Mixer::setVolume(int channel, int volume) {
  Lock lock(*this);
  if (valid(channel)) channels_[static_cast<std::size_t>(channel)].volume = std::clamp(volume, 0, kMixerMaxVolume);
}

int Mixer::volume(int channel) const {
  Lock lock(*this);
  return valid(channel) ? channels_[static_cast<std::size_t>(channel)].volume : -1;
}

void Mixer::setPanning(int channel, std::uint8_t left, std::uint8_t right) {
  Lock lock(*this);
  if (!valid(channel)) return;
  channels_[static_cast<std::size_t>(channel)].left = left;
  channels_[static_cast<std::size_t>(channel)].right = right;
}

bool Mixer::playMusic(std::shared_ptr<Music> music, bool loop) {
  if (!music) return false;
  std::shared_ptr<Music> old;
  {
    // Under the lock: the piece may be the one playing.
    Lock lock(*this);
    if (!music->rewind()) return false;
    old = std::exchange(music_, std::move(music));
    musicLoop_ = loop;
    musicPlaying_ = true;
    musicPaused_ = false;
  }
  return true;
}

void Mixer::haltMusic() {
  std::shared_ptr<Music> old;  // let go of outside the lock
  Lock lock(*this);
  old = std::move(music_);
  musicPlaying_ = false;
}

void Mixer::pauseMusic() {
  Lock lock(*this);
  if (musicPlaying_) musicPaused_ = true;
}

void Mixer::resumeMusic() {
  Lock lock(*this);
  musicPaused_ = false;
}

bool Mixer::playingMusic() const {
  Lock lock(*this);
  return musicPlaying_;
}

bool Mixer::pausedMusic() const {
  Lock lock(*this);
  return musicPaused_;
}

void Mixer::setMusicVolume(int volume) {
  Lock lock(*this);
  musicVolume_ = std::clamp(volume, 0, kMixerMaxVolume);
}

int Mixer::musicVolume() const {
  Lock lock(*this);
  return musicVolume_;
}

void Mixer::fill(void* self, Uint8* stream, int len) {
  // The device's lock is held here already.
  auto* m = static_cast<Mixer*>(self);
  m->mixLocked(reinterpret_cast<std::int16_t*>(stream), len / 4);
}

void Mixer::mix(std::int16_t* out, int frames) {
  Lock lock(*this);
  mixLocked(out, frames);
}

// Each sample adds in at volume / 128 times level / 255, summed at that
// scale and clipped once at the end.
void Mixer::mixLocked(std::int16_t* out, int frames) {
  if (frames <= 0) return;
  constexpr std::int64_t kScale = std::int64_t{kMixerMaxVolume} * 255;
  const auto count = static_cast<std::size_t>(frames) * 2;
  sum_.assign(count, 0);

  if (musicPlaying_ && !musicPaused_ && music_) {
    musicBuf_.resize(count);
    int got = 0;
    bool rewound = false;
    while (got < frames) {
      const int n = music_->read(musicBuf_.data() + 2 * got, frames - got);
      if (n > 0) {
        got += n;
        rewound = false;
        continue;
      }
      // At the end: a looping piece starts again (unless it holds nothing).
      if (!musicLoop_ || rewound || !music_->rewind()) {
        musicPlaying_ = false;
        break;
      }
      rewound = true;
    }
    const std::int64_t gain = std::int64_t{musicVolume_} * 255;
    for (std::size_t i = 0; i < static_cast<std::size_t>(got) * 2; ++i) sum_[i] += musicBuf_[i] * gain;
  }

  for (Channel& c : channels_) {
    if (!c.playing || c.paused) continue;
    const std::uint64_t length = c.sound ? c.sound->frames() : 0;
    if (length == 0) {
      c.playing = false;
      continue;
    }
    const std::int64_t gainL = std::int64_t{c.volume} * c.left, gainR = std::int64_t{c.volume} * c.right;
    const std::int16_t* from = c.sound->samples.data();
    std::size_t i = 0;
    while (i < count) {
      if (c.at >= length) {
        if (!c.loop) {
          c.playing = false;
          break;
        }
        c.at = 0;
      }
      const auto n = static_cast<std::size_t>(std::min<std::uint64_t>((count - i) / 2, length - c.at));
      const std::int16_t* s = from + 2 * c.at;
      for (std::size_t k = 0; k < n; ++k) {
        sum_[i + 2 * k] += s[2 * k] * gainL;
        sum_[i + 2 * k + 1] += s[2 * k + 1] * gainR;
      }
      i += 2 * n;
      c.at += n;
    }
    // A sound that has played its last frame ends now, not a buffer later.
    if (c.playing && !c.loop && c.at >= length) c.playing = false;
  }

  for (std::size_t i = 0; i < count; ++i)
    out[i] = static_cast<std::int16_t>(std::clamp<std::int64_t>(sum_[i] / kScale, std::numeric_limits<std::int16_t>::min(),
                                                                 std::numeric_limits<std::int16_t>::max()));
}

}  // namespace platform::sdl
