/*
 * Builds each sound by adding shapes into one mono float buffer, then normalises it and writes it
 * as a WAV file. A shape turns its start time into a sample index, works out its envelope and wave
 * sample by sample, and adds the result to what is already there, so shapes overlap freely and are
 * cut off at the buffer's end. Levels may pass 1 while mixing, because WriteWav rescales at the
 * end. The noisy shapes draw from the caller's Rng, so changing their order or length changes the
 * noise of those that follow.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Rounds to the nearest sample and clamps negative times to the start: 0.002 s gives 88.2, so
// sample 88.
size_t Index(double t) { return static_cast<size_t>(std::max(0.0, t) * kRate + 0.5); }

// Low byte first, as WAV requires, whatever the host's byte order.
void Put16(std::FILE* f, uint32_t v) {
  std::fputc(static_cast<int>(v & 0xFF), f);
  std::fputc(static_cast<int>((v >> 8) & 0xFF), f);
}
void Put32(std::FILE* f, uint32_t v) {
  Put16(f, v & 0xFFFF);
  Put16(f, v >> 16);
}

}  // namespace

double Rng::Uniform() {
  // Unsigned wraparound is the generator's modulus. The low bits of such a generator repeat
  // quickly, so the top 24 are used, giving 0 up to but not including 1.
  state_ = state_ * 1664525u + 1013904223u;
  return static_cast<double>(state_ >> 8) / 16777216.0;
}

void Mode(Sound& out, double t0, double f, double amp, double tau) {
  const size_t begin = Index(t0);
  // After seven time constants the level is e^-7, about 0.001, so stopping there is inaudible; a
  // tau of 0.035 s runs for 0.245 s.
  const size_t len = static_cast<size_t>(tau * 7 * kRate);
  for (size_t i = 0; i < len && begin + i < out.s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // A 0.3 ms rise keeps the strike from clicking.
    const double rise = std::min(1.0, t / 0.0003);
    out.s[begin + i] += static_cast<float>(amp * rise * std::exp(-t / tau) * std::sin(2 * kPi * f * t));
  }
}

void NoiseBurst(Sound& out, Rng& rng, double t0, double len, double amp, double tau, double centre, double q) {
  // Band-pass biquad (constant peak gain).
  const double w = 2 * kPi * centre / kRate;
  const double alpha = std::sin(w) / (2 * q);
  const double a0 = 1 + alpha;
  const double b0 = alpha / a0, b2 = -alpha / a0;
  const double a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  const size_t begin = Index(t0);
  const size_t n = static_cast<size_t>(len * kRate);
  for (size_t i = 0; i < n && begin + i < out.s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double x = rng.Noise();
    const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    // The older sample must be moved before the newer one overwrites it.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    const double rise = std::min(1.0, t / 0.0005);
    // The last 2 ms ramp down, since the decay alone may still be loud at len.
    const double fall = std::min(1.0, (len - t) / 0.002);
    out.s[begin + i] += static_cast<float>(amp * rise * fall * std::exp(-t / tau) * y * 3.0);
  }
}

void Bell(Sound& out, double t0, double f, double amp, double tau, double ratio, double index) {
  const size_t begin = Index(t0);
  const size_t len = static_cast<size_t>(tau * 7 * kRate);
  for (size_t i = 0; i < len && begin + i < out.s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double rise = std::min(1.0, t / 0.001);
    // The modulator shifts the carrier's phase, and fades in 0.3 of tau, so the strike is rich and
    // the ring nearly pure.
    const double mod = index * std::exp(-t / (tau * 0.3)) * std::sin(2 * kPi * f * ratio * t);
    out.s[begin + i] += static_cast<float>(amp * rise * std::exp(-t / tau) * std::sin(2 * kPi * f * t + mod));
  }
}

void Brass(Sound& out, double t0, double dur, double f, double amp, double bright, double vibrato, double wah,
           double bend) {
  const size_t begin = Index(t0);
  const double release = 0.08;
  const size_t n = static_cast<size_t>((dur + release) * kRate);
  double phase = 0;
  for (size_t i = 0; i < n && begin + i < out.s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double attack = std::min(1.0, t / 0.03);
    const double tail = t < dur ? 1.0 : std::max(0.0, 1.0 - (t - dur) / release);
    double env = attack * tail * (0.85 + 0.15 * std::exp(-t / 0.1)) * std::exp(-t / 3.0);
    // Vibrato grows in after the attack, as a player's does.
    const double vib = vibrato * std::min(1.0, t / 0.25) * std::sin(2 * kPi * 5.5 * t);
    // The bend grows evenly to its full semitones at dur and holds through the release; the floor
    // avoids dividing by zero.
    const double slide = bend * std::min(1.0, t / std::max(dur, 0.001));
    const double freq = f * std::pow(2.0, (vib + slide) / 12.0);
    // Phase is summed step by step because the frequency moves; computing it from t would make the
    // pitch jump.
    phase += 2 * kPi * freq / kRate;
    double b = bright * (0.35 + 0.65 * env);
    // Each wah cycle starts closed at 0.35 of the brightness, opens fully halfway and closes
    // again.
    if (wah > 0) b *= 0.35 + 0.65 * (0.5 - 0.5 * std::cos(2 * kPi * wah * t / std::max(dur, 0.001)));
    double v = 0;
    // Harmonics stop below 17640 Hz, under half the sample rate, so none fold back as false tones:
    // 784 Hz gets 22.
    for (int k = 1; k * freq < kRate / 2.5 && k <= 40; ++k)
      v += std::sin(k * phase) * std::exp(-(k - 1) / std::max(b, 0.05)) / k;
    out.s[begin + i] += static_cast<float>(amp * env * v);
  }
}

void Glide(Sound& out, double t0, double dur, double f0, double f1, double amp) {
  const size_t begin = Index(t0);
  const size_t n = static_cast<size_t>(dur * kRate);
  double phase = 0;
  for (size_t i = 0; i < n && begin + i < out.s.size(); ++i) {
    const double x = static_cast<double>(i) / static_cast<double>(n);
    // Equal times give equal pitch ratios, so 1600 to 500 Hz passes about 894 halfway. Both ends
    // must be above zero.
    const double f = f0 * std::pow(f1 / f0, x);
    phase += 2 * kPi * f / kRate;
    out.s[begin + i] += static_cast<float>(amp * std::sin(kPi * x) * std::sin(phase));
  }
}

void Engine(Sound& out, Rng& rng, double t0, double dur, double f0, double f1, double beat, double amp) {
  const size_t begin = Index(t0);
  const size_t n = static_cast<size_t>(dur * kRate);
  double phase = 0, lp = 0;
  for (size_t i = 0; i < n && begin + i < out.s.size(); ++i) {
    const double x = static_cast<double>(i) / static_cast<double>(n);
    const double t = static_cast<double>(i) / kRate;
    const double f = f0 * std::pow(f1 / f0, x);
    phase += 2 * kPi * f / kRate;
    double v = 0;
    // The offset per harmonic keeps the peaks from piling up into one spike.
    for (int k = 1; k <= 12; ++k) v += std::sin(k * phase + 0.3 * k) / (0.6 * k + 0.4);
    // A one-pole low-pass dulls the noise into a rumble.
    lp += 0.25 * (rng.Noise() - lp);
    const double env = std::min(1.0, t / 0.03) * std::min(1.0, (dur - t) / 0.05);
    const double prop = 0.65 + 0.35 * std::sin(2 * kPi * beat * t);
    out.s[begin + i] += static_cast<float>(amp * env * prop * (0.28 * v + 0.9 * lp));
  }
}

void Bleep(Sound& out, double t0, double dur, double f0, double f1, double amp) {
  const size_t begin = Index(t0);
  const size_t n = static_cast<size_t>(dur * kRate);
  double phase = 0;
  for (size_t i = 0; i < n && begin + i < out.s.size(); ++i) {
    const double x = static_cast<double>(i) / static_cast<double>(n);
    const double t = static_cast<double>(i) / kRate;
    phase += 2 * kPi * f0 * std::pow(f1 / f0, x) / kRate;
    // Odd harmonics only: the hollow tone of a square wave, without its harshest edge.
    const double v = std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5 + std::sin(7 * phase) / 9;
    const double env = std::min(1.0, t / 0.002) * std::min(1.0, (dur - t) / 0.004);
    out.s[begin + i] += static_cast<float>(amp * env * v);
  }
}

void Pluck(Sound& out, Rng& rng, double t0, double f, double amp, double ring) {
  // The delay line holds one whole period, so pitch is rounded: 440 Hz becomes 100 samples, or 441
  // Hz.
  const size_t period = std::max<size_t>(2, static_cast<size_t>(kRate / f + 0.5));
  std::vector<double> line(period);
  for (double& v : line) v = rng.Noise();
  // The loss per trip round the string that rings for `ring` seconds.
  const double loss = std::exp(-static_cast<double>(period) / (ring * kRate / 6.9));
  const size_t begin = Index(t0);
  const size_t n = static_cast<size_t>(ring * kRate);
  double prev = 0;
  for (size_t i = 0; i < n && begin + i < out.s.size(); ++i) {
    const size_t at = i % period;
    const double v = line[at];
    // Averaging neighbours dulls the high partials first, while loss brings the whole to about
    // e^-6.9, a thousandth, after ring seconds.
    line[at] = loss * 0.5 * (v + prev);
    prev = v;
    out.s[begin + i] += static_cast<float>(amp * v);
  }
}

void Whistle(Sound& out, Rng& rng, double t0, double dur, const std::vector<double>& freqs, double amp) {
  const size_t begin = Index(t0);
  const size_t n = static_cast<size_t>(dur * kRate);
  std::vector<double> phase(freqs.size(), 0.0);
  double breath = 0;
  for (size_t i = 0; i < n && begin + i < out.s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double env = std::min(1.0, t / 0.06) * std::min(1.0, (dur - t) / 0.12);
    breath += 0.05 * (rng.Noise() - breath);
    double v = 0;
    // Each pipe keeps its own phase, and the sum is later divided by their number, so freqs must
    // not be empty.
    for (size_t k = 0; k < freqs.size(); ++k) {
      // The pitch sags a little as the steam comes on.
      phase[k] += 2 * kPi * freqs[k] * (0.985 + 0.015 * std::min(1.0, t / 0.15)) / kRate;
      v += std::sin(phase[k]) + 0.2 * std::sin(2 * phase[k]);
    }
    out.s[begin + i] +=
        static_cast<float>(amp * env * (v / static_cast<double>(freqs.size()) * (1 + 2 * breath) + 0.15 * rng.Noise()));
  }
}

// Takes the sound by value, so scaling leaves the caller's buffer as it was.
bool WriteWav(const std::string& path, Sound sound, double peak) {
  std::vector<float>& s = sound.s;
  float top = 0;
  for (float v : s) top = std::max(top, std::fabs(v));
  // Quiet sounds are raised as well as loud ones lowered; silence gets gain 0 instead of a
  // division by zero.
  const double gain = top > 0 ? peak / top : 0;
  const size_t fadeIn = kRate * 2 / 1000, fadeOut = kRate * 12 / 1000;
  for (size_t i = 0; i < s.size(); ++i) {
    double g = gain;
    if (i < fadeIn) g *= static_cast<double>(i) / fadeIn;
    // Reaches exactly zero on the last sample, so playback ends without a click.
    if (s.size() - i <= fadeOut) g *= static_cast<double>(s.size() - 1 - i) / fadeOut;
    s[i] = static_cast<float>(s[i] * g);
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const uint32_t bytes = static_cast<uint32_t>(s.size() * 2);
  std::fputs("RIFF", f);
  // The RIFF size leaves out its own first 8 bytes: 4410 samples make 8820 data bytes and 8856
  // here.
  Put32(f, 36 + bytes);
  std::fputs("WAVEfmt ", f);
  Put32(f, 16);
  Put16(f, 1);  // PCM
  Put16(f, 1);  // mono
  Put32(f, kRate);
  Put32(f, kRate * 2);
  Put16(f, 2);
  Put16(f, 16);
  std::fputs("data", f);
  Put32(f, bytes);
  for (float v : s) {
    const long q = std::lround(std::clamp(static_cast<double>(v), -1.0, 1.0) * 32767.0);
    // The casts keep the two's complement bits, so -1.0 becomes -32767 and is stored as 0x8001.
    Put16(f, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(q))));
  }
  // Closing flushes buffered data, so a failure there also returns false.
  return std::fclose(f) == 0;
}
