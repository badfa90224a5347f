// Small synthesis kit for the game's sound effects: a mono float buffer and the few
// sound shapes the effects are made of. Deterministic: same numbers, same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kRate = 44100;

// The effects' own noise: a fixed linear congruential generator, never the C library's.
class Rng {
 public:
  explicit Rng(uint32_t seed) : state_(seed) {}
  double Uniform();  // 0 to 1
  double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
  double Noise() { return Uniform() * 2.0 - 1.0; }  // -1 to 1

 private:
  uint32_t state_;
};

struct Sound {
  explicit Sound(double seconds) : s(static_cast<size_t>(seconds * kRate + 0.5), 0.0f) {}
  std::vector<float> s;
};

// A struck resonance: a sine of frequency f (Hz) starting at t0 (s), decaying with time
// constant tau (s). Struck objects are sums of these.
void Mode(Sound& out, double t0, double f, double amp, double tau);
// A noise burst through a band-pass around `centre` Hz, decaying with tau, `len` long.
void NoiseBurst(Sound& out, Rng& rng, double t0, double len, double amp, double tau, double centre, double q);
// A bell: two-operator FM, the modulation fading faster than the tone.
void Bell(Sound& out, double t0, double f, double amp, double tau, double ratio, double index);
// A brass tone from its harmonics; brightness follows the loudness like a real horn.
// vibrato in semitones; wah > 0 opens and closes the tone like a mute, that many times.
void Brass(Sound& out, double t0, double dur, double f, double amp, double bright, double vibrato, double wah = 0,
           double bend = 0);
// A sine sliding from f0 to f1 over dur with a smooth bump of loudness.
void Glide(Sound& out, double t0, double dur, double f0, double f1, double amp);

// A piston engine: a buzz on f0 sliding to f1, its loudness beating at `beat` Hz (the
// propeller), with a little exhaust noise.
void Engine(Sound& out, Rng& rng, double t0, double dur, double f0, double f1, double beat, double amp);
// A synthetic bleep: a square-ish tone sliding from f0 to f1, hard on and off.
void Bleep(Sound& out, double t0, double dur, double f0, double f1, double amp);
// A plucked string (Karplus-Strong): f in Hz, ringing for about `ring` seconds.
void Pluck(Sound& out, Rng& rng, double t0, double f, double amp, double ring);
// A steam whistle: a chord of breathy pipes that sound for dur.
void Whistle(Sound& out, Rng& rng, double t0, double dur, const std::vector<double>& freqs, double amp);

// Scales to the given peak (0 to 1), fades the edges and writes 16-bit PCM mono.
bool WriteWav(const std::string& path, Sound sound, double peak);
