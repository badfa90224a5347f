#include "effects.h"

#include <cmath>

namespace {

double Note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// One die striking the board: a click, the die's own ring and a little of the table.
void DieHit(Sound& s, Rng& rng, double t, double amp) {
  NoiseBurst(s, rng, t, 0.012, amp * 0.9, 0.0025, rng.Range(3500, 5500), 1.2);
  Mode(s, t, rng.Range(1900, 2600), amp * 0.5, rng.Range(0.010, 0.018));
  Mode(s, t, rng.Range(3300, 4400), amp * 0.35, rng.Range(0.006, 0.011));
  Mode(s, t, rng.Range(170, 210), amp * 0.25, 0.02);
}

// A wooden piece set on a wooden board.
void WoodKnock(Sound& s, Rng& rng, double t, double amp, double pitch) {
  NoiseBurst(s, rng, t, 0.015, amp * 0.5, 0.003, 1800 * pitch, 0.9);
  Mode(s, t, 410 * pitch, amp * 0.8, 0.030);
  Mode(s, t, 1090 * pitch, amp * 0.45, 0.016);
  Mode(s, t, 2270 * pitch, amp * 0.2, 0.007);
  Mode(s, t, 150, amp * 0.35, 0.035);
}

// A polished stone piece on a hard board: higher and shorter.
void StoneClack(Sound& s, Rng& rng, double t, double amp, double pitch) {
  NoiseBurst(s, rng, t, 0.010, amp * 0.6, 0.002, 4200 * pitch, 1.1);
  Mode(s, t, 640 * pitch, amp * 0.6, 0.018);
  Mode(s, t, 1730 * pitch, amp * 0.5, 0.012);
  Mode(s, t, 3950 * pitch, amp * 0.3, 0.006);
  Mode(s, t, 190, amp * 0.25, 0.025);
}

}  // namespace

Sound DiceRoll() {
  Sound s(0.78);
  Rng rng(0xD1CE);
  // Two dice tumbling: hits come fast and hard at first, then slower and softer.
  double t = 0.005, gap = 0.028, amp = 1.0;
  for (int i = 0; i < 16 && t < 0.68; ++i) {
    DieHit(s, rng, t, amp * rng.Range(0.7, 1.0));
    if (i % 3 == 1) DieHit(s, rng, t + rng.Range(0.006, 0.014), amp * 0.6);
    t += gap * rng.Range(0.8, 1.25);
    gap *= 1.13;
    amp *= 0.9;
  }
  return s;
}

Sound GiveDice() {
  Sound s(0.5);
  Rng rng(0x61FE);
  // Dice shaken in a closed hand: three muffled shakes.
  for (int shake = 0; shake < 3; ++shake) {
    const double base = 0.01 + shake * 0.14;
    for (int i = 0; i < 6; ++i) {
      const double t = base + i * 0.011 + rng.Range(0, 0.004);
      NoiseBurst(s, rng, t, 0.01, 0.6, 0.002, rng.Range(2200, 3000), 1.5);
      Mode(s, t, rng.Range(1500, 1900), 0.2, 0.006);
    }
  }
  return s;
}

Sound DiceClay() {
  Sound s(0.62);
  Rng rng(0xC1A7);
  // The dice fall flat and dead, then a glum little "bonk".
  for (double t : {0.005, 0.075}) {
    NoiseBurst(s, rng, t, 0.03, t < 0.05 ? 0.8 : 0.5, 0.008, 700, 0.7);
    Mode(s, t, 140, t < 0.05 ? 0.9 : 0.55, 0.05);
    Mode(s, t, 265, 0.4, 0.03);
  }
  Glide(s, 0.17, 0.42, 330, 165, 0.45);
  return s;
}

Sound Boo() {
  Sound s(2.3);
  // The sad horn: three falling steps and a long last note with a wobble.
  const double starts[] = {0.0, 0.38, 0.76, 1.14};
  const int notes[] = {55, 54, 53, 52};
  for (int i = 0; i < 4; ++i) {
    const double dur = i < 3 ? 0.34 : 1.0;
    Brass(s, starts[i], dur, Note(notes[i]), 0.5, 5.0, i < 3 ? 0.05 : 0.45, 1.0, i < 3 ? 0.0 : -0.6);
  }
  return s;
}

Sound Win(int which) {
  Sound s(1.75);
  if (which == 0) {
    // Triplet call and a held major chord.
    const int call[] = {67, 67, 67};
    for (int i = 0; i < 3; ++i) Brass(s, i * 0.11, 0.08, Note(call[i]), 0.45, 6.0, 0.0);
    for (int n : {72, 76, 79}) Brass(s, 0.34, 1.2, Note(n), 0.35, 5.0, 0.12);
    Bell(s, 0.34, Note(96), 0.1, 0.3, 2.0, 1.0);
  } else {
    // A rising arpeggio that lands on the octave, with a sparkle.
    const int run[] = {60, 64, 67, 72};
    for (int i = 0; i < 4; ++i) Brass(s, i * 0.1, i < 3 ? 0.09 : 1.2, Note(run[i]), 0.45, 6.0, i < 3 ? 0.0 : 0.12);
    for (int n : {64, 67}) Brass(s, 0.3, 1.2, Note(n), 0.25, 5.0, 0.1);
    for (int i = 0; i < 3; ++i) Bell(s, 0.3 + i * 0.07, Note(91 + i * 5), 0.1, 0.3, 2.0, 1.0);
  }
  return s;
}

Sound PickUp(bool wood) {
  Sound s(0.1);
  Rng rng(0x91C0 + (wood ? 0 : 1));
  if (wood) {
    NoiseBurst(s, rng, 0.002, 0.01, 0.4, 0.002, 4000, 1.0);
    Mode(s, 0.002, 2400, 0.5, 0.006);
    Mode(s, 0.002, 1200, 0.35, 0.01);
  } else {
    NoiseBurst(s, rng, 0.002, 0.008, 0.3, 0.0015, 6000, 1.2);
    Mode(s, 0.002, 3100, 0.5, 0.008);
    Glide(s, 0.004, 0.05, 900, 1400, 0.2);
  }
  return s;
}

Sound PutDown(bool wood) {
  Sound s(0.25);
  Rng rng(0x9D00 + (wood ? 0 : 1));
  if (wood) WoodKnock(s, rng, 0.002, 1.0, 1.0);
  else StoneClack(s, rng, 0.002, 1.0, 1.0);
  return s;
}

Sound Capture(bool wood) {
  Sound s(0.4);
  Rng rng(0xCA70 + (wood ? 0 : 1));
  // A hard strike, then the captured piece knocked away and a low thump.
  if (wood) {
    WoodKnock(s, rng, 0.002, 1.0, 1.6);
    NoiseBurst(s, rng, 0.002, 0.006, 0.8, 0.0015, 5000, 1.0);
    WoodKnock(s, rng, 0.07, 0.6, 1.15);
  } else {
    StoneClack(s, rng, 0.002, 1.0, 1.3);
    NoiseBurst(s, rng, 0.002, 0.006, 0.8, 0.0015, 6500, 1.0);
    StoneClack(s, rng, 0.065, 0.55, 0.9);
  }
  Mode(s, 0.002, 95, 0.5, 0.06);
  NoiseBurst(s, rng, 0.09, 0.2, 0.06, 0.05, 800, 1.5);
  return s;
}

Sound Cancel(bool wood) {
  Sound s(0.22);
  Rng rng(0xCA0C + (wood ? 0 : 1));
  // The piece goes back where it was: two light taps, falling.
  if (wood) {
    WoodKnock(s, rng, 0.002, 0.7, 1.3);
    WoodKnock(s, rng, 0.07, 0.45, 1.0);
  } else {
    Glide(s, 0.002, 0.09, 1000, 600, 0.35);
    StoneClack(s, rng, 0.08, 0.5, 1.1);
  }
  return s;
}

Sound Score(bool wood) {
  Sound s(0.95);
  if (wood) {
    Bell(s, 0.002, Note(88), 0.5, 0.3, 3.5, 1.5);
    Bell(s, 0.09, Note(95), 0.5, 0.35, 3.5, 1.5);
  } else {
    // Glockenspiel-like: a quick major arpeggio.
    const int notes[] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i) Bell(s, 0.002 + i * 0.06, Note(notes[i]), i < 3 ? 0.35 : 0.5, 0.28, 4.0, 1.2);
  }
  return s;
}
