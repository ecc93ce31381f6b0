/*
 * Turns sound descriptions into sample buffers and note text into voices. addMelody splits the
 * text into tokens, resolves pitches through noteFrequency and appends copies of a base voice,
 * which render can then play. render runs each voice through oscillator, low-pass, high-pass and
 * envelope, adds it to one shared buffer, and scales and clamps the sum at the end. Nothing is
 * kept between calls, and noise comes from the voice's seed, so equal input gives equal samples.
 */
#include "tools/assetgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace assetgen {

namespace {

constexpr double kTau = 6.283185307179586;

// Smooths the jump of a naive saw or square at the phase wrap (polyBLEP),
// which removes most of the aliasing.
double polyBlep(double t, double dt) {
  // Here t is the phase in 0..1 and dt the phase step per sample. The correction climbs from -1 to
  // 0 in the step after the wrap and from 0 to 1 in the step before it, so a corrected saw crosses
  // the jump at 0.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

double frac(double v) { return v - std::floor(v); }

}  // namespace

bool parseWave(const std::string& name, Wave& out) {
  static const std::pair<const char*, Wave> names[] = {
      {"sine", Wave::Sine},   {"square", Wave::Square}, {"triangle", Wave::Triangle},  {"saw", Wave::Saw},
      {"pulse", Wave::Pulse}, {"noise", Wave::Noise},   {"harmonics", Wave::Harmonics}};
  for (auto& [n, w] : names)
    if (name == n) {
      out = w;
      return true;
    }
  // Names match exactly, case included; on failure out keeps its old value.
  return false;
}

std::vector<float> render(const SoundSpec& soundSpec) {
  const int rate = std::max(1, soundSpec.rate);
  const size_t total = static_cast<size_t>(std::max(0L, std::lround(soundSpec.duration * rate)));
  std::vector<float> mix(total, 0.0f);
  if (total == 0) return mix;

  for (const Voice& v : soundSpec.voices) {
    // The negated comparisons also reject NaN, which would pass a plain "start < 0" test.
    if (!(v.start >= 0) || !(v.start <= 1e6) || !(v.length > 0) || !(v.freq > 0)) continue;
    const long first = std::lround(v.start * rate);
    if (!soundSpec.loop && first >= static_cast<long>(total)) continue;
    // A voice never sounds longer than the file; in a loop more would only overlap itself.
    const long count = std::lround(std::min<double>(v.length, soundSpec.duration) * rate);
    if (count <= 0) continue;
    double harmSum = 0;
    for (float h : v.harmonics) harmSum += std::fabs(h);
    double phase = 0, low = 0, lowForHigh = 0;
    // One-pole filter coefficients: 1 lets the signal through unchanged, and 1000 Hz at rate 44100
    // gives about 0.133.
    const double aLow = v.lowpass > 0 ? 1 - std::exp(-kTau * v.lowpass / rate) : 1;
    const double aHigh = v.highpass > 0 ? 1 - std::exp(-kTau * v.highpass / rate) : 0;
    // Xorshift never leaves zero, so a zero seed is replaced.
    uint32_t noise = v.seed ? v.seed : 1;
    const double len = static_cast<double>(count) / rate;
    for (long i = 0; i < count; ++i) {
      const double t = static_cast<double>(i) / rate;
      double f = v.freq;
      // The glide is exponential: from 200 to 800 Hz it passes 400 Hz halfway through the voice.
      if (v.to > 0) f *= std::pow(static_cast<double>(v.to) / v.freq, t / len);
      if (v.vibratoDepth > 0) f *= 1 + v.vibratoDepth * std::sin(kTau * v.vibratoRate * t);
      const double dt = std::min(0.5, f / rate);

      double s = 0;
      switch (v.wave) {
        case Wave::Sine:
          s = std::sin(kTau * phase);
          break;
        case Wave::Triangle:
          s = 1 - 4 * std::fabs(phase - 0.5);
          break;
        case Wave::Saw:
          s = 2 * phase - 1 - polyBlep(phase, dt);
          break;
        case Wave::Square:
        case Wave::Pulse: {
          double duty = v.wave == Wave::Square ? 0.5 : std::clamp<double>(v.duty, 0.05, 0.95);
          // The second correction is shifted so that its wrap falls on the drop at phase == duty.
          s = (phase < duty ? 1 : -1) + polyBlep(phase, dt) - polyBlep(frac(phase + 1 - duty), dt);
          break;
        }
        case Wave::Noise:
          noise ^= noise << 13;
          noise ^= noise >> 17;
          noise ^= noise << 5;
          s = noise / 2147483647.5 - 1;
          break;
        case Wave::Harmonics:
          for (size_t k = 0; k < v.harmonics.size(); ++k) {
            // Partials at or above half the rate would alias. They still count in harmSum, so
            // dropping them doesn't make the rest louder.
            if (f * (k + 1) >= rate / 2.0) break;
            s += v.harmonics[k] * std::sin(kTau * frac(phase * (k + 1)));
          }
          if (harmSum > 0) s /= harmSum;
          break;
      }
      // Phase is accumulated rather than computed from t, so glides and vibrato bend the pitch
      // without jumps.
      phase = frac(phase + f / rate);

      low += aLow * (s - low);
      s = low;
      if (aHigh > 0) {
        lowForHigh += aHigh * (s - lowForHigh);
        s -= lowForHigh;
      }

      double env;
      if (t < v.attack) {
        // A zero attack or decay never reaches its division, because its branch can't be taken.
        env = t / v.attack;
      } else if (t < v.attack + v.decay) {
        env = 1 - (1 - v.sustain) * (t - v.attack) / v.decay;
      } else {
        env = v.sustain;
      }
      // Release counts back from the voice's end, inside its length; a short note may start fading
      // before it reaches sustain.
      if (v.release > 0) env = std::min(env, (len - t) / v.release);
      env = std::max(0.0, env);

      long at = first + i;
      if (soundSpec.loop) {
        // Tails running past the end wrap round to the start of the loop.
        at %= static_cast<long>(total);
        if (at < 0) at += static_cast<long>(total);
      } else if (at < 0 || at >= static_cast<long>(total)) {
        continue;
      }
      mix[static_cast<size_t>(at)] += static_cast<float>(s * env * v.volume);
    }
  }
  for (float& s : mix) s = std::clamp(s * soundSpec.volume, -1.0f, 1.0f);
  return mix;
}

bool noteFrequency(const std::string& name, float& hz) {
  static const int semis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (name.size() < 2) return false;
  // Clearing bit 0x20 upper-cases the letter. Accidentals are read from index 1, so "bb3" is B
  // flat 3.
  char letter = static_cast<char>(name[0] & ~0x20);
  if (letter < 'A' || letter > 'G') return false;
  int semi = semis[letter - 'A'];
  size_t i = 1;
  while (i < name.size() && (name[i] == '#' || name[i] == 'b')) semi += name[i++] == '#' ? 1 : -1;
  if (i >= name.size()) return false;
  int octave = 0;
  bool neg = false;
  if (name[i] == '-') neg = true, ++i;
  if (i >= name.size()) return false;
  for (; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    octave = octave * 10 + (name[i] - '0');
    // Checked per digit, so a long number can't overflow the int.
    if (octave > 10) return false;
  }
  if (neg) octave = -octave;
  // A4 gives 5 * 12 + 9 = 69, hence 440 Hz.
  int midi = (octave + 1) * 12 + semi;
  hz = static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
  return true;
}

float addMelody(const std::string& notes, float tempo, float legato, const Voice& base,
                std::vector<Voice>& out, std::string& error) {
  if (tempo <= 0) {
    error = "tempo must be positive";
    return -1;
  }
  const double beat = 60.0 / tempo;
  double at = base.start;
  std::istringstream in(notes);
  std::string token;
  while (in >> token) {
    size_t colon = token.find(':');
    std::string pitch = token.substr(0, colon);
    double beats = 1;
    if (colon != std::string::npos) {
      std::string len = token.substr(colon + 1);
      char* end = nullptr;
      beats = std::strtod(len.c_str(), &end);
      if (len.empty() || *end != '\0' || !(beats > 0)) {
        error = "bad note length in \"" + token + "\"";
        return -1;
      }
    }
    if (pitch != "r") {
      size_t from = 0;
      // The <= lets a trailing '+' yield an empty name, which is rejected as a bad note. Notes
      // appended before an error stay in out.
      while (from <= pitch.size()) {
        size_t plus = pitch.find('+', from);
        std::string one = pitch.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
        float hz;
        if (!noteFrequency(one, hz)) {
          error = "bad note \"" + one + "\" in \"" + token + "\"";
          return -1;
        }
        Voice v = base;
        v.freq = hz;
        // A base sweep of 200 to 100 Hz makes a 440 Hz note fall to 220.
        if (base.to > 0 && base.freq > 0) v.to = hz * base.to / base.freq;  // keep the sweep's ratio
        v.start = static_cast<float>(at);
        // Legato changes only how long the note sounds: at tempo 120, "C4:2" with legato 0.5
        // sounds for 0.5 s, yet the next token starts 1 s later.
        v.length = static_cast<float>(beats * beat * legato);
        // Offsetting by the voice count gives the notes of a chord different seeds.
        v.seed = base.seed + static_cast<uint32_t>(out.size());
        out.push_back(v);
        if (plus == std::string::npos) break;
        from = plus + 1;
      }
    }
    at += beats * beat;
  }
  // The end time includes base.start and any rests, so it can serve as the start of a following
  // phrase.
  return static_cast<float>(at);
}

}  // namespace assetgen
