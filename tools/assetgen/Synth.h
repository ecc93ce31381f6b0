// A small additive/subtractive synthesiser for the demo's sounds: each voice
// is one oscillator or noise source with an ADSR envelope, an exponential
// pitch sweep, vibrato and one-pole filters; melodies expand into voices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

enum class Wave { Sine, Square, Triangle, Saw, Pulse, Noise, Harmonics };
bool parseWave(const std::string& name, Wave& out);

struct Voice {
  Wave wave = Wave::Sine;
  std::vector<float> harmonics;  // amplitudes of partials 1, 2, 3... for Wave::Harmonics
  float freq = 440;              // Hz at the start
  float to = 0;                  // Hz at the end (exponential sweep); 0 keeps the pitch
  float start = 0;               // seconds
  float length = 0.1f;           // seconds, release included
  float volume = 0.5f;
  float attack = 0.005f, decay = 0, sustain = 1, release = 0.02f;
  float vibratoRate = 0, vibratoDepth = 0;  // Hz, fraction of the pitch
  float lowpass = 0, highpass = 0;          // cut-off in Hz, 0 = off
  float duty = 0.5f;                        // for Wave::Pulse
  uint32_t seed = 1;                        // for Wave::Noise
};

struct SoundSpec {
  int rate = 44100;
  float duration = 1;
  bool loop = false;  // tails past the end wrap to the start so the file loops seamlessly
  float volume = 1;
  std::vector<Voice> voices;
};

// Mono samples in -1..1, exactly round(duration * rate) of them.
std::vector<float> render(const SoundSpec& soundSpec);

// "A4" -> 440, "C#5", "Bb3"...; false if not a note name.
bool noteFrequency(const std::string& name, float& hz);

// Expands "E5:1 G5:0.5 r:0.5 C4+E4+G4:2" (note or chord, then length in
// beats) into copies of `base` placed from base.start on. `legato` is the part
// of each beat the note sounds. Returns the end time in seconds, or a negative
// value with `error` set.
float addMelody(const std::string& notes, float tempo, float legato, const Voice& base,
                std::vector<Voice>& out, std::string& error);

}  // namespace assetgen
