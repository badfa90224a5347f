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
constexpr int kKick = 36, kSideStick = 37, kSnare = 38, kClosedHat = 42, kOpenHat = 46, kCrash = 49,
              kRide = 51, kLowTom = 45, kMidTom = 47, kHighTom = 50, kShaker = 70;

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
bool BadBar(int song, size_t bar) {
  std::fprintf(stderr, "song %d: bar %zu is not eight eighths long\n", song, bar + 1);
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
    "c5:1 e5:1 g5:2 e5:1 g5:1 c6:2", "a5:2 g5:1 e5:1 c5:2 e5:2", "f5:1 a5:1 c6:2 a5:1 f5:1 a5:2",
    "g5:3 f5:1 e5:2 d5:2", "c5:1 e5:1 g5:2 e5:1 g5:1 c6:2", "e6:2 d6:1 c6:1 a5:2 c6:2", "a5:2 c6:2 b5:2 d6:2",
    "c6:6 -:2",
    // A'
    "g5:1 g5:1 e5:1 g5:1 c6:2 g5:2", "a5:1 c6:1 e6:2 c6:2 a5:2", "f5:2 a5:1 c6:1 f6:2 e6:1 d6:1",
    "d6:2 b5:2 g5:2 b5:2", "e5:1 g5:1 b5:2 g5:1 b5:1 e6:2", "c6:2 b5:1 a5:1 e5:2 a5:2", "f5:2 a5:2 g5:2 b5:2",
    "c6:4 g5:2 e5:2",
    // B
    "a4:3 c5:1 f5:4", "g5:2 f5:1 e5:1 d5:4", "e5:3 g5:1 b5:4", "a5:2 g5:1 e5:1 c5:4", "f5:1 g5:1 a5:2 c6:2 a5:2",
    "b5:2 a5:1 g5:1 d6:4", "d6:2 c6:1 a5:1 f5:2 a5:2", "g5:2 a5:1 b5:1 d6:2 b5:2",
    // A
    "c5:1 e5:1 g5:2 e5:1 g5:1 c6:2", "a5:2 g5:1 e5:1 c5:2 e5:2", "f5:1 a5:1 c6:2 a5:1 f5:1 a5:2",
    "g5:3 f5:1 e5:2 d5:2", "c5:1 e5:1 g5:2 e5:1 g5:1 c6:2", "e6:2 d6:1 c6:1 a5:2 c6:2", "a5:2 c6:2 b5:2 d6:2",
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
    "d5:3 e5:1 f5:2 a5:2", "bb5:3 a5:1 f5:4", "g5:2 e5:1 c5:1 e5:2 g5:2", "a5:6 -:2", "d5:3 e5:1 f5:2 a5:2",
    "d6:3 c6:1 bb5:2 f5:2", "g5:2 bb5:2 a5:1 g5:1 f5:2", "e5:4 c#5:2 e5:2",
    // B
    "f5:2 a5:2 c6:4", "e6:2 d6:1 c6:1 g5:4", "a5:2 f5:1 a5:1 d6:4", "d6:1 c6:1 bb5:2 f5:4",
    "g5:2 bb5:1 d6:1 g6:2 f6:2", "f6:2 e6:1 d6:1 a5:4", "bb5:2 a5:1 g5:1 d5:2 g5:2", "a5:4 e5:2 c#5:2",
    // A'
    "d5:3 e5:1 f5:2 a5:2", "bb5:3 a5:1 f5:4", "g5:2 e5:1 c5:1 e5:2 g5:2", "a5:2 c6:2 e6:4",
    "f6:3 e6:1 d6:2 a5:2", "bb5:2 d6:2 f6:4", "e6:2 d6:1 bb5:1 g5:2 bb5:2", "a5:6 e5:1 c#5:1",
};

}  // namespace

bool WriteSong0(const std::string& path) {
  const std::vector<std::string> bars = Words(kSong0Chords);
  if (bars.size() != std::size(kSong0Melody)) return BadBar(0, bars.size());
  Track lead, bass, keys, drums;
  Setup(lead, 0, 80, 92, 64, 30);   // square lead
  Setup(bass, 1, 38, 100, 64, 10);  // synth bass
  Setup(keys, 2, 4, 70, 80, 40);    // electric piano
  Setup(drums, kDrums, 0, 90, 64, 25);

  for (size_t b = 0; b < bars.size(); ++b) {
    const uint32_t at = static_cast<uint32_t>(b) * kBar;
    if (Phrase(lead, 0, kSong0Melody[b], at, 88, 0.85) != at + kBar) return BadBar(0, b);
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
      for (int i = 0; i < 4; ++i) drums.Note(kDrums, toms[i], 80 + 5 * i, at + 6 * kEighth + i * kEighth / 2, kEighth / 2);
    }
  }
  return WriteMidi(path, {lead, bass, keys, drums}, 132, static_cast<uint32_t>(bars.size()) * kBar);
}

bool WriteSong1(const std::string& path) {
  const std::vector<std::string> bars = Words(kSong1Chords);
  if (bars.size() != std::size(kSong1Melody)) return BadBar(1, bars.size());
  Track flute, vibes, strings, bass, drums;
  Setup(flute, 0, 73, 110, 60, 50);
  Setup(vibes, 1, 11, 80, 84, 60);
  Setup(strings, 2, 48, 66, 44, 70);
  Setup(bass, 3, 33, 106, 64, 20);
  Setup(drums, kDrums, 0, 80, 64, 40);

  for (size_t b = 0; b < bars.size(); ++b) {
    const uint32_t at = static_cast<uint32_t>(b) * kBar;
    if (Phrase(flute, 0, kSong1Melody[b], at, 84, 0.95) != at + kBar) return BadBar(1, b);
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
      drums.Note(kDrums, kShaker, 30 + (e % 2) * 14, at + static_cast<uint32_t>(e) * kEighth + kEighth / 2, kEighth / 2);
    }
    if (b % 8 == 0) drums.Note(kDrums, kRide, 64, at, kBar / 2);
    if (b % 8 == 7)  // a snare swell leads into the next section
      for (int i = 0; i < 4; ++i) drums.Note(kDrums, kSnare, 40 + 12 * i, at + 6 * kEighth + i * kEighth / 2, kEighth / 2);
  }
  return WriteMidi(path, {flute, vibes, strings, bass, drums}, 96, static_cast<uint32_t>(bars.size()) * kBar);
}
