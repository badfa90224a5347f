#include "themed.h"

#include <cmath>

#include "effects.h"

namespace {

double Note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Polished stone on polished stone: a bright, glassy click that rings a moment.
void MarbleClick(Sound& s, Rng& rng, double t, double amp, double pitch) {
  NoiseBurst(s, rng, t, 0.006, amp * 0.7, 0.0012, 7000 * pitch, 1.4);
  Mode(s, t, 2950 * pitch, amp * 0.55, 0.035);
  Mode(s, t, 4630 * pitch, amp * 0.35, 0.022);
  Mode(s, t, 7120 * pitch, amp * 0.2, 0.012);
  Mode(s, t, 1210 * pitch, amp * 0.3, 0.02);
}

// A steel wheel over a rail joint.
void Clank(Sound& s, Rng& rng, double t, double amp, double pitch) {
  NoiseBurst(s, rng, t, 0.02, amp * 0.6, 0.005, 2500 * pitch, 1.0);
  Mode(s, t, 520 * pitch, amp * 0.6, 0.05);
  Mode(s, t, 1380 * pitch, amp * 0.4, 0.04);
  Mode(s, t, 2710 * pitch, amp * 0.25, 0.03);
  Mode(s, t, 110, amp * 0.4, 0.05);
}

// Steam let out of a valve.
void Hiss(Sound& s, Rng& rng, double t, double len, double amp) {
  NoiseBurst(s, rng, t, len, amp, len * 0.5, 5200, 0.6);
  NoiseBurst(s, rng, t, len * 0.8, amp * 0.5, len * 0.4, 9000, 0.8);
}

// Blade on blade: inharmonic ringing partials that beat against each other.
void Steel(Sound& s, Rng& rng, double t, double amp) {
  NoiseBurst(s, rng, t, 0.03, amp * 0.8, 0.006, 6000, 0.9);
  const double partials[] = {1870, 2440, 3355, 4120, 5270, 6310};
  for (int i = 0; i < 6; ++i)
    Mode(s, t, partials[i] * rng.Range(0.99, 1.01), amp * (0.5 - 0.06 * i), 0.12 + 0.05 * (i % 3));
}

// An explosion: a thump and a long, darkening roar.
void Blast(Sound& s, Rng& rng, double t, double len, double amp) {
  Mode(s, t, 55, amp * 0.9, 0.15);
  Mode(s, t, 80, amp * 0.6, 0.1);
  NoiseBurst(s, rng, t, len, amp * 0.9, len * 0.3, 600, 0.5);
  NoiseBurst(s, rng, t, len * 0.4, amp * 0.5, len * 0.1, 2200, 0.7);
}

Sound Marble(BoardFx fx) {
  Rng rng(0x3A2B + static_cast<int>(fx));
  switch (fx) {
    case BoardFx::kPickUp: {
      // The stone lifted: a short scrape and a tick.
      Sound s(0.14);
      NoiseBurst(s, rng, 0.002, 0.07, 0.35, 0.03, 3500, 2.0);
      MarbleClick(s, rng, 0.07, 0.4, 1.3);
      return s;
    }
    case BoardFx::kPutDown: {
      Sound s(0.35);
      MarbleClick(s, rng, 0.002, 1.0, 1.0);
      MarbleClick(s, rng, 0.045, 0.25, 1.0);  // a little bounce
      return s;
    }
    case BoardFx::kCapture: {
      // A hard hit, the captured stone skittering away over the board.
      Sound s(0.6);
      MarbleClick(s, rng, 0.002, 1.0, 0.85);
      Mode(s, 0.002, 180, 0.5, 0.05);
      double t = 0.06, amp = 0.55;
      for (int i = 0; i < 6; ++i, t += 0.05 * (1 - 0.1 * i), amp *= 0.72) MarbleClick(s, rng, t, amp, 1.1 + 0.05 * i);
      return s;
    }
    case BoardFx::kCancel: {
      Sound s(0.25);
      MarbleClick(s, rng, 0.002, 0.6, 1.2);
      MarbleClick(s, rng, 0.08, 0.45, 0.95);
      return s;
    }
    case BoardFx::kScore: {
      // Two stones rung together like a chime, three times rising.
      Sound s(0.95);
      const int notes[] = {84, 88, 91};
      for (int i = 0; i < 3; ++i) {
        MarbleClick(s, rng, 0.002 + i * 0.12, 0.6, 1.0 + 0.1 * i);
        Bell(s, 0.002 + i * 0.12, Note(notes[i]), 0.4, 0.4, 2.76, 0.8);
      }
      return s;
    }
  }
  return Sound(0.1);
}

Sound Planes(BoardFx fx) {
  Rng rng(0x71A9 + static_cast<int>(fx));
  switch (fx) {
    case BoardFx::kPickUp: {
      // The engine catches and revs.
      Sound s(0.3);
      Engine(s, rng, 0.002, 0.29, 70, 130, 18, 0.8);
      return s;
    }
    case BoardFx::kPutDown: {
      // Touch-down: a tyre's chirp and the engine throttling back.
      Sound s(0.5);
      Engine(s, rng, 0.002, 0.45, 120, 75, 14, 0.5);
      NoiseBurst(s, rng, 0.03, 0.08, 0.9, 0.03, 1800, 3.0);
      Glide(s, 0.03, 0.07, 1900, 1500, 0.25);
      return s;
    }
    case BoardFx::kCapture: {
      // A dive, whistling down, and the crash.
      Sound s(0.8);
      Engine(s, rng, 0.002, 0.5, 150, 230, 24, 0.45);
      Glide(s, 0.002, 0.5, 1600, 500, 0.4);
      Blast(s, rng, 0.48, 0.3, 1.0);
      return s;
    }
    case BoardFx::kCancel: {
      // The engine splutters and winds down.
      Sound s(0.4);
      Engine(s, rng, 0.002, 0.12, 110, 90, 10, 0.6);
      Engine(s, rng, 0.16, 0.22, 90, 45, 6, 0.45);
      return s;
    }
    case BoardFx::kScore: {
      // A fly-past: the engine rises as it comes and falls as it goes.
      Sound s(0.95);
      Engine(s, rng, 0.002, 0.45, 110, 170, 22, 0.5);
      Engine(s, rng, 0.45, 0.48, 160, 90, 20, 0.7);
      return s;
    }
  }
  return Sound(0.1);
}

Sound Trains(BoardFx fx) {
  Rng rng(0x7A11 + static_cast<int>(fx));
  switch (fx) {
    case BoardFx::kPickUp: {
      Sound s(0.2);
      Hiss(s, rng, 0.002, 0.18, 0.6);
      return s;
    }
    case BoardFx::kPutDown: {
      // Clickety-clack over a rail joint.
      Sound s(0.4);
      Clank(s, rng, 0.002, 1.0, 1.0);
      Clank(s, rng, 0.11, 0.8, 0.92);
      return s;
    }
    case BoardFx::kCapture: {
      // Buffers meeting hard, a chain's rattle and a burst of steam.
      Sound s(0.7);
      Clank(s, rng, 0.002, 1.0, 0.7);
      Mode(s, 0.002, 70, 0.8, 0.08);
      for (int i = 0; i < 5; ++i) Clank(s, rng, 0.06 + 0.035 * i, 0.3, 1.6 + 0.1 * i);
      Hiss(s, rng, 0.2, 0.45, 0.7);
      return s;
    }
    case BoardFx::kCancel: {
      Sound s(0.3);
      Hiss(s, rng, 0.002, 0.1, 0.4);
      Clank(s, rng, 0.12, 0.5, 1.2);
      return s;
    }
    case BoardFx::kScore: {
      // The whistle: two short blasts of a three-pipe chord.
      Sound s(0.98);
      const std::vector<double> chord = {Note(69), Note(72), Note(76)};
      Whistle(s, rng, 0.002, 0.28, chord, 0.8);
      Whistle(s, rng, 0.36, 0.58, chord, 0.8);
      return s;
    }
  }
  return Sound(0.1);
}

Sound Space(BoardFx fx) {
  Rng rng(0x5ACE + static_cast<int>(fx));
  switch (fx) {
    case BoardFx::kPickUp: {
      Sound s(0.1);
      Bleep(s, 0.002, 0.08, 660, 1320, 0.6);
      return s;
    }
    case BoardFx::kPutDown: {
      Sound s(0.25);
      Bleep(s, 0.002, 0.06, 1320, 1320, 0.5);
      Bleep(s, 0.08, 0.1, 880, 880, 0.5);
      return s;
    }
    case BoardFx::kCapture: {
      // A laser's zap and the blast.
      Sound s(0.8);
      Bleep(s, 0.002, 0.16, 2400, 180, 0.7);
      Blast(s, rng, 0.15, 0.6, 1.0);
      return s;
    }
    case BoardFx::kCancel: {
      Sound s(0.2);
      Bleep(s, 0.002, 0.16, 990, 330, 0.5);
      return s;
    }
    case BoardFx::kScore: {
      // A rising run of bleeps that ends in a trill.
      Sound s(0.9);
      const int run[] = {72, 76, 79, 84};
      for (int i = 0; i < 4; ++i) Bleep(s, 0.002 + i * 0.08, 0.07, Note(run[i]), Note(run[i]), 0.45);
      for (int i = 0; i < 8; ++i)
        Bleep(s, 0.34 + i * 0.05, 0.045, Note(i % 2 ? 91 : 88), Note(i % 2 ? 91 : 88), 0.4 - 0.03 * i);
      return s;
    }
  }
  return Sound(0.1);
}

Sound Arthur(BoardFx fx) {
  Rng rng(0xA27 + static_cast<int>(fx));
  switch (fx) {
    case BoardFx::kPickUp: {
      Sound s(0.35);
      Pluck(s, rng, 0.002, Note(64), 0.7, 0.34);
      return s;
    }
    case BoardFx::kPutDown: {
      // Two notes of the lute, down a fourth.
      Sound s(0.55);
      Pluck(s, rng, 0.002, Note(69), 0.7, 0.5);
      Pluck(s, rng, 0.12, Note(64), 0.8, 0.42);
      return s;
    }
    case BoardFx::kCapture: {
      // Swords cross.
      Sound s(0.7);
      Steel(s, rng, 0.002, 1.0);
      Steel(s, rng, 0.16, 0.6);
      return s;
    }
    case BoardFx::kCancel: {
      Sound s(0.45);
      Pluck(s, rng, 0.002, Note(67), 0.6, 0.3);
      Pluck(s, rng, 0.09, Note(62), 0.6, 0.35);
      return s;
    }
    case BoardFx::kScore: {
      // A herald's fanfare: a call on one note and the chord.
      Sound s(0.98);
      for (int i = 0; i < 3; ++i) Brass(s, i * 0.1, 0.07, Note(67), 0.45, 7.0, 0.0);
      for (int n : {72, 76, 79}) Brass(s, 0.3, 0.55, Note(n), 0.35, 7.0, 0.1);
      return s;
    }
  }
  return Sound(0.1);
}

}  // namespace

Sound BoardEffect(ThemeEffects recipe, BoardFx fx) {
  const bool wood = recipe == ThemeEffects::kWood;
  switch (recipe) {
    case ThemeEffects::kWood:
    case ThemeEffects::kStone:
      switch (fx) {
        case BoardFx::kPickUp: return PickUp(wood);
        case BoardFx::kPutDown: return PutDown(wood);
        case BoardFx::kCapture: return Capture(wood);
        case BoardFx::kCancel: return Cancel(wood);
        case BoardFx::kScore: return Score(wood);
      }
      break;
    case ThemeEffects::kMarble: return Marble(fx);
    case ThemeEffects::kAircraft: return Planes(fx);
    case ThemeEffects::kRailway: return Trains(fx);
    case ThemeEffects::kSpace: return Space(fx);
    case ThemeEffects::kCourt: return Arthur(fx);
  }
  return Sound(0.1);
}

double BoardEffectPeak(ThemeEffects recipe, BoardFx fx) {
  const double peaks[] = {0.4, 0.8, 0.9, 0.5, 0.7};  // pick-up, put-down, capture, cancel, score
  const double peak = peaks[static_cast<int>(fx)];
  // Space's bleeps are square-ish tones, far denser than struck sounds: at the same peak
  // they would be several times as loud. Its capture is a blast, as loud as any.
  if (recipe == ThemeEffects::kSpace && fx != BoardFx::kCapture) return peak * 0.35;
  return peak;
}
