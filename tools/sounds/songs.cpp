#include "songs.h"

#include <cstdio>
#include <iterator>
#include <sstream>
#include <vector>

#include "midi.h"

namespace {

constexpr uint32_t kBar = 8 * kEighth;
constexpr int kDrums = 9;

// General MIDI drum keys.
constexpr int kKick = 36, kSideStick = 37, kSnare = 38, kClosedHat = 42, kOpenHat = 46, kCrash = 49, kRide = 51,
              kLowTom = 45, kMidTom = 47, kHighTom = 50, kShaker = 70;

// One bar's chords: "C" or "F|G" (two halves).
std::vector<std::string> Halves(const std::string& bar) {
  const size_t bar_split = bar.find('|');
  if (bar_split == std::string::npos) return {bar, bar};
  return {bar.substr(0, bar_split), bar.substr(bar_split + 1)};
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// A melody bar that does not fill its bar exactly would drift against the chords.
bool BadBar(const std::string& path, size_t bar) {
  std::fprintf(stderr, "%s: bar %zu is not eight eighths long\n", path.c_str(), bar + 1);
  return false;
}

void Setup(Track& t, int ch, int program, int volume, int pan, int reverb) {
  t.Program(ch, program);
  t.Control(ch, 7, volume);
  t.Control(ch, 10, pan);
  t.Control(ch, 91, reverb);
}

// A bright, bouncy tune for the low-colour theme: square lead, octave-jumping bass,
// off-beat piano, a busy little kit. C major, 132 beats a minute, 32 bars.
const char* const kSong0Chords =
    "C Am F G C Am F|G C "
    "C Am F G Em Am Dm|G C "
    "F G Em Am F G Dm G "
    "C Am F G C Am F|G C";

const char* const kSong0Melody[] = {
    // A
    "c5:1 e5:1 g5:2 e5:1 g5:1 c6:2",
    "a5:2 g5:1 e5:1 c5:2 e5:2",
    "f5:1 a5:1 c6:2 a5:1 f5:1 a5:2",
    "g5:3 f5:1 e5:2 d5:2",
    "c5:1 e5:1 g5:2 e5:1 g5:1 c6:2",
    "e6:2 d6:1 c6:1 a5:2 c6:2",
    "a5:2 c6:2 b5:2 d6:2",
    "c6:6 -:2",
    // A'
    "g5:1 g5:1 e5:1 g5:1 c6:2 g5:2",
    "a5:1 c6:1 e6:2 c6:2 a5:2",
    "f5:2 a5:1 c6:1 f6:2 e6:1 d6:1",
    "d6:2 b5:2 g5:2 b5:2",
    "e5:1 g5:1 b5:2 g5:1 b5:1 e6:2",
    "c6:2 b5:1 a5:1 e5:2 a5:2",
    "f5:2 a5:2 g5:2 b5:2",
    "c6:4 g5:2 e5:2",
    // B
    "a4:3 c5:1 f5:4",
    "g5:2 f5:1 e5:1 d5:4",
    "e5:3 g5:1 b5:4",
    "a5:2 g5:1 e5:1 c5:4",
    "f5:1 g5:1 a5:2 c6:2 a5:2",
    "b5:2 a5:1 g5:1 d6:4",
    "d6:2 c6:1 a5:1 f5:2 a5:2",
    "g5:2 a5:1 b5:1 d6:2 b5:2",
    // A
    "c5:1 e5:1 g5:2 e5:1 g5:1 c6:2",
    "a5:2 g5:1 e5:1 c5:2 e5:2",
    "f5:1 a5:1 c6:2 a5:1 f5:1 a5:2",
    "g5:3 f5:1 e5:2 d5:2",
    "c5:1 e5:1 g5:2 e5:1 g5:1 c6:2",
    "e6:2 d6:1 c6:1 a5:2 c6:2",
    "a5:2 c6:2 b5:2 d6:2",
    "c6:2 g5:2 e5:2 d5:2",
};

// A calm, slightly mysterious tune for the main theme: flute over vibraphone, strings and
// a soft kit. D minor, 96 beats a minute, 24 bars.
const char* const kSong1Chords =
    "Dm Bb C Am Dm Bb Gm A "
    "F C Dm Bb Gm Dm Gm A "
    "Dm Bb C Am Dm Bb Gm A";

const char* const kSong1Melody[] = {
    // A
    "d5:3 e5:1 f5:2 a5:2",
    "bb5:3 a5:1 f5:4",
    "g5:2 e5:1 c5:1 e5:2 g5:2",
    "a5:6 -:2",
    "d5:3 e5:1 f5:2 a5:2",
    "d6:3 c6:1 bb5:2 f5:2",
    "g5:2 bb5:2 a5:1 g5:1 f5:2",
    "e5:4 c#5:2 e5:2",
    // B
    "f5:2 a5:2 c6:4",
    "e6:2 d6:1 c6:1 g5:4",
    "a5:2 f5:1 a5:1 d6:4",
    "d6:1 c6:1 bb5:2 f5:4",
    "g5:2 bb5:1 d6:1 g6:2 f6:2",
    "f6:2 e6:1 d6:1 a5:4",
    "bb5:2 a5:1 g5:1 d5:2 g5:2",
    "a5:4 e5:2 c#5:2",
    // A'
    "d5:3 e5:1 f5:2 a5:2",
    "bb5:3 a5:1 f5:4",
    "g5:2 e5:1 c5:1 e5:2 g5:2",
    "a5:2 c6:2 e6:4",
    "f6:3 e6:1 d6:2 a5:2",
    "bb5:2 d6:2 f6:4",
    "e6:2 d6:1 bb5:1 g5:2 bb5:2",
    "a5:6 e5:1 c#5:1",
};

bool WriteBouncy(const std::string& path) {
  const std::vector<std::string> bars = Words(kSong0Chords);
  if (bars.size() != std::size(kSong0Melody)) return BadBar(path, bars.size());
  Track lead, bass, keys, drums;
  Setup(lead, 0, 80, 92, 64, 30);   // square lead
  Setup(bass, 1, 38, 100, 64, 10);  // synth bass
  Setup(keys, 2, 4, 70, 80, 40);    // electric piano
  Setup(drums, kDrums, 0, 90, 64, 25);

  for (size_t b = 0; b < bars.size(); ++b) {
    const uint32_t at = static_cast<uint32_t>(b) * kBar;
    if (Phrase(lead, 0, kSong0Melody[b], at, 88, 0.85) != at + kBar) return BadBar(path, b);
    const std::vector<std::string> half = Halves(bars[b]);
    for (int e = 0; e < 8; ++e) {
      const Chord c = ChordOf(half[e / 4]);
      const uint32_t t = at + static_cast<uint32_t>(e) * kEighth;
      // Bass: root, octave, fifth, octave - a bounce on every eighth.
      static const int bounce[] = {0, 12, 7, 12};
      bass.Note(1, 36 + c.root + bounce[e % 4], e % 2 == 0 ? 100 : 80, t, kEighth * 8 / 10);
      if (e % 2 == 1) {
        for (int tone : {0, c.third, c.fifth}) keys.Note(2, 60 + (c.root + tone) % 12, 62, t, kEighth * 9 / 10);
      }
      drums.Note(kDrums, kClosedHat, e % 2 == 0 ? 70 : 50, t, kEighth / 2);
    }
    const bool fill = b % 8 == 7;
    for (int beat = 0; beat < 4; ++beat) {
      const uint32_t t = at + static_cast<uint32_t>(beat) * 2 * kEighth;
      if (beat % 2 == 0) drums.Note(kDrums, kKick, 105, t, kEighth);
      if (beat % 2 == 1 && !(fill && beat == 3)) drums.Note(kDrums, kSnare, 92, t, kEighth);
    }
    if (b % 8 == 3) drums.Note(kDrums, kKick, 85, at + 5 * kEighth, kEighth);
    if (b % 8 == 0) drums.Note(kDrums, kCrash, 90, at, 4 * kEighth);
    if (b % 4 == 1) drums.Note(kDrums, kOpenHat, 60, at + 7 * kEighth, kEighth);
    if (fill) {  // the last beat rolls down the toms into the next section
      const int toms[] = {kHighTom, kMidTom, kLowTom, kSnare};
      for (int i = 0; i < 4; ++i)
        drums.Note(kDrums, toms[i], 80 + 5 * i, at + 6 * kEighth + i * kEighth / 2, kEighth / 2);
    }
  }
  return WriteMidi(path, {lead, bass, keys, drums}, 132, static_cast<uint32_t>(bars.size()) * kBar);
}

bool WriteCalm(const std::string& path) {
  const std::vector<std::string> bars = Words(kSong1Chords);
  if (bars.size() != std::size(kSong1Melody)) return BadBar(path, bars.size());
  Track flute, vibes, strings, bass, drums;
  Setup(flute, 0, 73, 110, 60, 50);
  Setup(vibes, 1, 11, 80, 84, 60);
  Setup(strings, 2, 48, 66, 44, 70);
  Setup(bass, 3, 33, 106, 64, 20);
  Setup(drums, kDrums, 0, 80, 64, 40);

  for (size_t b = 0; b < bars.size(); ++b) {
    const uint32_t at = static_cast<uint32_t>(b) * kBar;
    if (Phrase(flute, 0, kSong1Melody[b], at, 84, 0.95) != at + kBar) return BadBar(path, b);
    const Chord c = ChordOf(bars[b]);
    const int root3 = 48 + c.root;  // around the middle of the keyboard
    // Vibraphone: the chord broken in eighths, left to ring.
    const int arp[] = {0, c.fifth, 12, 12 + c.third, 12 + c.fifth, 12 + c.third, 12, c.fifth};
    for (int e = 0; e < 8; ++e)
      vibes.Note(1, root3 + arp[e], e == 0 ? 66 : 52, at + static_cast<uint32_t>(e) * kEighth, 2 * kEighth);
    for (int tone : {c.third, c.fifth, 12}) strings.Note(2, 60 + (c.root + tone) % 12, 52, at, kBar);
    // Bass: a long root, a pickup and the fifth.
    bass.Note(3, 36 + c.root, 96, at, 3 * kEighth);
    bass.Note(3, 36 + c.root, 78, at + 3 * kEighth, kEighth);
    bass.Note(3, 36 + c.root + 7, 88, at + 4 * kEighth, 3 * kEighth);
    bass.Note(3, 48 + c.root, 74, at + 7 * kEighth, kEighth);
    // Soft kit: kick on one and the "and" of three, side stick on two and four.
    drums.Note(kDrums, kKick, 88, at, kEighth);
    drums.Note(kDrums, kKick, 70, at + 5 * kEighth, kEighth);
    drums.Note(kDrums, kSideStick, 66, at + 2 * kEighth, kEighth);
    drums.Note(kDrums, kSideStick, 66, at + 6 * kEighth, kEighth);
    for (int e = 0; e < 8; ++e) {
      drums.Note(kDrums, kClosedHat, e % 2 == 0 ? 48 : 34, at + static_cast<uint32_t>(e) * kEighth, kEighth / 2);
      drums.Note(kDrums, kShaker, 30 + (e % 2) * 14, at + static_cast<uint32_t>(e) * kEighth + kEighth / 2,
                 kEighth / 2);
    }
    if (b % 8 == 0) drums.Note(kDrums, kRide, 64, at, kBar / 2);
    if (b % 8 == 7)  // a snare swell leads into the next section
      for (int i = 0; i < 4; ++i)
        drums.Note(kDrums, kSnare, 40 + 12 * i, at + 6 * kEighth + i * kEighth / 2, kEighth / 2);
  }
  return WriteMidi(path, {flute, vibes, strings, bass, drums}, 96, static_cast<uint32_t>(bars.size()) * kBar);
}

// How a song of the later themes is accompanied, one bar at a time.
enum class Style { kBaroque, kSwing, kBoogie, kSynth, kMinstrel };

struct SongPlan {
  int bpm;
  Style style;
  const char* chords;  // one per bar; "F|G" splits a bar
  std::vector<std::string> melody;
  int lead, leadVolume, leadVelocity;
  double legato;
};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The four tracks under the melody: chords, bass, a second voice and the drums.
struct Band {
  Track chords, bass, voice, drums;
};

void Accompany(Style style, Band& b, size_t bar, const std::vector<std::string>& half, uint32_t at) {
  auto t = [at](int eighth) { return at + static_cast<uint32_t>(eighth) * kEighth; };
  const Chord c0 = ChordOf(half[0]), c1 = ChordOf(half[1]);
  auto chordAt = [&](int e) { return e < 4 ? c0 : c1; };
  switch (style) {
    case Style::kBaroque: {
      // Strings hold the harmony, the harpsichord's left hand runs an Alberti figure, the
      // pizzicato bass walks in quarters.
      for (int h = 0; h < 2; ++h) {
        const Chord c = h == 0 ? c0 : c1;
        for (int tone : {c.third, c.fifth, 12}) b.chords.Note(1, 55 + (c.root + tone) % 12, 50, t(4 * h), 4 * kEighth);
      }
      for (int e = 0; e < 8; ++e) {
        const Chord c = chordAt(e);
        static const int alberti[] = {0, 7, 4, 7};
        const int tone = alberti[e % 4] == 4 ? c.third : alberti[e % 4];
        b.voice.Note(2, 48 + c.root + tone, e % 4 == 0 ? 64 : 50, t(e), kEighth);
      }
      for (int q = 0; q < 4; ++q) {
        const Chord c = chordAt(2 * q);
        static const int walk[] = {0, 7, 12, 7};
        b.bass.Note(3, 36 + c.root + walk[q], q == 0 ? 90 : 72, t(2 * q), kEighth);
      }
      break;
    }
    case Style::kSwing: {
      // Brass stabs on two and the "and" of four, a walking bass, ride and hi-hat.
      for (int e : {2, 7}) {
        const Chord c = chordAt(e);
        for (int tone : {0, c.third, c.fifth, 10})
          b.chords.Note(1, 58 + (c.root + tone) % 12, e == 2 ? 70 : 62, t(e), kEighth);
      }
      // Root, third, the second chord's fifth, and a semitone under its root.
      const int walk[] = {c0.root, c0.root + c0.third, c1.root + 7, c1.root + 11};
      for (int q = 0; q < 4; ++q)
        b.bass.Note(3, 36 + walk[q] % 12 + (walk[q] % 12 < 4 ? 12 : 0), q == 0 ? 96 : 82, t(2 * q),
                    2 * kEighth * 9 / 10);
      for (int q = 0; q < 4; ++q) {
        b.drums.Note(kDrums, kRide, q % 2 ? 70 : 60, t(2 * q), kEighth);
        if (q % 2 == 1) {
          b.drums.Note(kDrums, kRide, 50, t(2 * q + 1), kEighth / 2);
          b.drums.Note(kDrums, 44, 60, t(2 * q), kEighth);  // pedal hi-hat
        }
      }
      b.drums.Note(kDrums, kKick, 60, t(0), kEighth);
      if (bar % 8 == 7) b.drums.Note(kDrums, kSnare, 90, t(7), kEighth);
      if (bar % 8 == 0) b.drums.Note(kDrums, kCrash, 80, t(0), 4 * kEighth);
      break;
    }
    case Style::kBoogie: {
      // A boogie bass line, guitar chords on the off-beats and the train beat on the snare.
      static const int boogie[] = {0, 4, 7, 9, 10, 9, 7, 4};
      for (int e = 0; e < 8; ++e) {
        const Chord c = chordAt(e);
        const int step = boogie[e] == 4 ? c.third : boogie[e];
        b.bass.Note(3, 40 + (c.root + 8) % 12 + step, e % 2 == 0 ? 96 : 80, t(e), kEighth * 8 / 10);
        if (e % 2 == 1)
          for (int tone : {0, c.third, c.fifth})
            b.chords.Note(1, 57 + (c.root + tone + 3) % 12, 58, t(e), kEighth * 6 / 10);
        b.drums.Note(kDrums, kSnare, e % 4 == 2 ? 84 : 44, t(e), kEighth / 2);
      }
      b.drums.Note(kDrums, kKick, 96, t(0), kEighth);
      b.drums.Note(kDrums, kKick, 90, t(4), kEighth);
      if (bar % 4 == 3) b.drums.Note(kDrums, kOpenHat, 60, t(7), kEighth);
      if (bar % 16 == 0) b.drums.Note(kDrums, kCrash, 84, t(0), 4 * kEighth);
      break;
    }
    case Style::kSynth: {
      // A pad holds the chord, the bass pulses in octaves, a bell arpeggio sparkles above.
      for (int h = 0; h < 2; ++h) {
        const Chord c = h == 0 ? c0 : c1;
        for (int tone : {0, c.third, c.fifth})
          b.chords.Note(1, 54 + (c.root + 6 + tone) % 12, 56, t(4 * h), 4 * kEighth);
      }
      for (int e = 0; e < 8; ++e) {
        const Chord c = chordAt(e);
        b.bass.Note(3, 30 + (c.root + 6) % 12 + (e % 2 ? 12 : 0), e % 2 ? 70 : 92, t(e), kEighth * 7 / 10);
        const int arp[] = {0, c.third, c.fifth, 12};
        b.voice.Note(2, 78 + (c.root + 6) % 12 + arp[e % 4], 40, t(e), kEighth / 2);
        b.drums.Note(kDrums, kClosedHat, e % 2 ? 40 : 58, t(e), kEighth / 2);
      }
      for (int q = 0; q < 4; ++q) b.drums.Note(kDrums, kKick, 100, t(2 * q), kEighth);
      for (int q : {1, 3}) b.drums.Note(kDrums, 39, 80, t(2 * q), kEighth);  // hand clap
      if (bar % 8 == 0) b.drums.Note(kDrums, kCrash, 70, t(0), 4 * kEighth);
      break;
    }
    case Style::kMinstrel: {
      // The guitar picks the chord like a lute, a cello drones the root, the tabor and
      // tambourine keep a dance step.
      for (int e = 0; e < 8; ++e) {
        const Chord c = chordAt(e);
        const int pick[] = {0, c.fifth, 12, 12 + c.third, 12 + c.fifth, 12 + c.third, 12, c.fifth};
        b.voice.Note(2, 40 + (c.root + 8) % 12 + pick[e], e == 0 ? 70 : 56, t(e), 2 * kEighth);
      }
      b.bass.Note(3, 40 + (c0.root + 8) % 12, 70, t(0), 4 * kEighth);
      b.bass.Note(3, 40 + (c1.root + 8) % 12, 64, t(4), 4 * kEighth);
      b.drums.Note(kDrums, kLowTom, 84, t(0), kEighth);
      b.drums.Note(kDrums, kLowTom, 60, t(3), kEighth);
      b.drums.Note(kDrums, kLowTom, 72, t(4), kEighth);
      for (int q : {1, 3}) b.drums.Note(kDrums, 54, 64, t(2 * q), kEighth);  // tambourine
      break;
    }
  }
}

bool WritePlanned(const SongPlan& plan, const std::string& path) {
  const std::vector<std::string> bars = Words(plan.chords);
  if (bars.size() != plan.melody.size()) return BadBar(path, std::min(bars.size(), plan.melody.size()));
  Track lead;
  Band band;
  // Instruments of each style: chords, second voice, bass (General MIDI programs).
  struct Kit {
    int chords, voice, bass;
  };
  static const Kit kits[] = {{48, 6, 45}, {61, 0, 32}, {25, 0, 33}, {89, 98, 38}, {42, 24, 42}};
  const Kit& kit = kits[static_cast<int>(plan.style)];
  Setup(lead, 0, plan.lead, plan.leadVolume, 64, 40);
  Setup(band.chords, 1, kit.chords, 70, 44, 60);
  Setup(band.voice, 2, kit.voice, 76, 84, 50);
  Setup(band.bass, 3, kit.bass, 100, 64, 20);
  Setup(band.drums, kDrums, 0, 82, 64, 30);
  for (size_t b = 0; b < bars.size(); ++b) {
    const uint32_t at = static_cast<uint32_t>(b) * kBar;
    if (Phrase(lead, 0, plan.melody[b], at, plan.leadVelocity, plan.legato) != at + kBar) return BadBar(path, b);
    Accompany(plan.style, band, b, Halves(bars[b]), at);
  }
  return WriteMidi(path, {lead, band.chords, band.voice, band.bass, band.drums}, plan.bpm,
                   static_cast<uint32_t>(bars.size()) * kBar);
}

// Marble: a stately dance in G major for harpsichord and strings, 84 beats a minute, 24 bars.
SongPlan CourtDance() {
  const std::vector<std::string> a = {"g5:2 b5:1 a5:1 g5:2 d5:2",       "f#5:2 a5:1 g5:1 f#5:2 d5:2",
                                      "e5:1 f#5:1 g5:1 a5:1 b5:2 g5:2", "c6:3 b5:1 a5:2 g5:2",
                                      "b5:2 d6:1 c6:1 b5:2 g5:2",       "a5:1 b5:1 c6:1 a5:1 e5:2 a5:2"};
  const std::vector<std::string> b = {
      "e5:2 g5:1 c6:1 e6:2 c6:2",       "d6:2 b5:1 g5:1 d5:2 g5:2", "c6:2 a5:1 e5:1 a5:2 c6:2",  "b5:3 a5:1 g5:2 e5:2",
      "e5:1 f#5:1 g5:1 a5:1 g5:2 e5:2", "d5:2 g5:1 b5:1 d6:4",      "c6:2 b5:1 a5:1 f#5:2 a5:2", "a5:4 f#5:2 d5:2"};
  return {
      84,
      Style::kBaroque,
      "G D Em C G Am D G "
      "C G Am Em C G Am|D D "
      "G D Em C G Am C|D G",
      Join({a, {"f#5:2 e5:1 f#5:1 a5:2 f#5:2", "g5:6 -:2"}, b, a, {"e5:2 g5:1 c6:1 a5:2 f#5:2", "g5:4 d5:2 f#5:2"}}),
      6,
      100,
      80,
      0.9};
}

// Planes: a swing tune in B flat for trumpet and a brass section, 140 beats a minute, 32 bars.
SongPlan Swing() {
  const std::vector<std::string> a = {"d5:1 f5:1 bb5:2 a5:1 f5:1 d5:2",  "g5:3 f5:1 d5:2 bb4:2",
                                      "c5:1 eb5:1 g5:2 f5:1 eb5:1 c5:2", "f5:2 a5:2 c6:2 a5:2",
                                      "bb5:2 a5:1 bb5:1 d6:2 bb5:2",     "g5:1 a5:1 bb5:1 g5:1 d5:4"};
  const std::vector<std::string> bridge = {
      "g5:2 bb5:1 g5:1 eb5:4", "f5:1 g5:1 bb5:2 c6:2 bb5:2", "f5:2 d5:1 f5:1 bb5:4", "a5:1 bb5:1 d6:2 c6:2 bb5:2",
      "e5:2 g5:1 e5:1 c5:4",   "g5:1 a5:1 c6:2 bb5:2 g5:2",  "a5:2 f5:1 a5:1 c6:4",  "c6:2 a5:2 eb5:2 c5:2"};
  return {140,
          Style::kSwing,
          "Bb Gm Cm F Bb Gm Cm|F Bb "
          "Bb Gm Cm F Bb Gm Cm|F Bb "
          "Eb Eb Bb Bb C C F F "
          "Bb Gm Cm F Bb Gm Cm|F Bb",
          Join({a,
                {"eb5:2 g5:2 f5:2 a5:2", "bb5:4 -:4"},
                a,
                {"c6:2 bb5:1 a5:1 g5:2 a5:2", "bb5:6 -:2"},
                bridge,
                a,
                {"eb5:2 g5:2 f5:2 a5:2", "bb5:4 f5:2 d5:2"}}),
          56,
          96,
          88,
          0.8};
}

// Trains: a boogie in A major for harmonica and steel guitar on the train beat, 150 beats
// a minute, 32 bars.
SongPlan Boogie() {
  const std::vector<std::string> tune = {"a5:1 c#6:1 e6:2 c#6:1 a5:1 e5:2", "a5:2 b5:1 c#6:1 b5:2 a5:2",
                                         "d6:1 c#6:1 a5:1 f#5:1 a5:2 d6:2", "c#6:3 b5:1 a5:4",
                                         "f#5:1 a5:1 d6:2 f#6:2 d6:2",      "e6:2 d6:1 b5:1 a5:2 f#5:2",
                                         "e5:1 a5:1 c#6:2 e6:2 c#6:2",      "a5:6 -:2",
                                         "b5:1 d6:1 e6:2 g#5:2 b5:2",       "a5:2 f#5:1 a5:1 d6:4",
                                         "c#6:2 a5:1 c#6:1 e6:2 a5:2",      "e6:1 d6:1 c#6:1 b5:1 a5:4",
                                         "f#5:2 a5:2 d6:2 f#5:2",           "g#5:2 b5:2 e6:2 d6:2"};
  return {150,
          Style::kBoogie,
          "A A D A D D A A E D A A D E A E "
          "A A D A D D A A E D A A D E A E",
          Join({tune,
                {"c#6:2 e6:1 c#6:1 a5:4", "b5:2 g#5:1 b5:1 e5:4"},
                tune,
                {"c#6:2 b5:1 c#6:1 a5:4", "e5:2 g#5:2 b5:2 d6:2"}}),
          22,
          92,
          84,
          0.75};
}

// Space: F sharp minor on a saw-tooth lead, a warm pad and a pulsing synth bass, 110 beats
// a minute, 24 bars.
SongPlan SynthTune() {
  const std::vector<std::string> a = {"f#5:3 a5:1 c#6:2 a5:2",
                                      "f#6:2 e6:1 d6:1 a5:4",
                                      "e5:1 a5:1 c#6:2 e6:2 c#6:2",
                                      "b5:3 g#5:1 e5:4",
                                      "c#6:1 f#6:1 c#6:1 a5:1 f#5:2 a5:2",
                                      "d6:2 f#6:2 e6:2 d6:2"};
  const std::vector<std::string> b = {
      "d6:2 c#6:1 b5:1 f#5:4", "a5:2 d6:1 f#6:1 a6:4", "f#6:2 e6:1 c#6:1 a5:4",      "e5:2 a5:2 c#6:2 e6:2",
      "f#6:3 e6:1 d6:2 b5:2",  "a5:2 f#5:1 a5:1 d6:4", "b5:1 c#6:1 e6:2 g#6:2 e6:2", "e6:6 -:2"};
  return {
      110,
      Style::kSynth,
      "F#m D A E F#m D E E "
      "Bm D F#m A Bm D E E "
      "F#m D A E F#m D E F#m",
      Join({a, {"e6:3 d6:1 c#6:2 b5:2", "g#5:4 b5:2 e5:2"}, b, a, {"e6:2 c#6:1 b5:1 g#5:2 b5:2", "a5:2 g#5:2 f#5:4"}}),
      81,
      84,
      84,
      0.85};
}

// Arthur: a minstrel's air in E minor for recorder and a lute-like guitar, 104 beats a
// minute, 24 bars.
SongPlan MinstrelAir() {
  const std::vector<std::string> a = {
      "e5:2 g5:1 a5:1 b5:2 e5:2", "d5:1 e5:1 f#5:1 a5:1 d5:4", "e5:2 g5:2 c6:2 b5:1 a5:1", "b5:2 a5:1 g5:1 f#5:4",
      "g5:1 a5:1 b5:2 e6:2 b5:2", "a5:1 b5:1 a5:1 f#5:1 d5:4", "e5:2 g5:2 f#5:2 d5:2"};
  const std::vector<std::string> b = {
      "b5:2 d6:1 b5:1 g5:4", "a5:1 b5:1 a5:1 f#5:1 d5:4", "g5:2 b5:1 e6:1 e6:2 d6:2", "d6:2 b5:1 a5:1 f#5:4",
      "e6:2 d6:1 c6:1 g5:4", "b5:1 a5:1 g5:1 d5:1 g5:4",  "a5:2 c6:2 b5:2 d#6:2",     "e6:4 b5:2 g5:2"};
  return {104,
          Style::kMinstrel,
          "Em D C D Em D C|D Em "
          "G D Em Bm C G Am|B Em "
          "Em D C D Em D C|D Em",
          Join({a, {"e5:6 -:2"}, b, a, {"e5:4 b4:2 d5:2"}}),
          74,
          100,
          80,
          0.9};
}

}  // namespace

bool WriteSong(ThemeSong song, const std::string& path) {
  switch (song) {
    case ThemeSong::kBouncy: return WriteBouncy(path);
    case ThemeSong::kCalm: return WriteCalm(path);
    case ThemeSong::kCourtDance: return WritePlanned(CourtDance(), path);
    case ThemeSong::kSwing: return WritePlanned(Swing(), path);
    case ThemeSong::kBoogie: return WritePlanned(Boogie(), path);
    case ThemeSong::kSynth: return WritePlanned(SynthTune(), path);
    case ThemeSong::kMinstrel: return WritePlanned(MinstrelAir(), path);
  }
  return false;
}
