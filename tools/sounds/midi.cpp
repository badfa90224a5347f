/*
 * Collects timed events in memory, then encodes them and writes a whole MIDI file at once. The
 * Track methods append events with absolute ticks in any order; Encode sorts them and turns the
 * ticks into deltas. WriteMidi puts a tempo track in front and joins the encoded chunks. Phrase
 * turns note text into Track::Note calls through Key, which shares its letter table with ChordOf.
 */
#include "midi.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

// Splits v into 7-bit groups, lowest first, then emits them in reverse; every byte but the last
// has its top bit set. 480 becomes 0x83 0x60. Five bytes hold any 32-bit value.
void VarLen(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t tmp[5];
  int n = 0;
  tmp[n++] = v & 0x7F;
  while ((v >>= 7) != 0) tmp[n++] = static_cast<uint8_t>(0x80 | (v & 0x7F));
  while (n > 0) out.push_back(tmp[--n]);
}

void Be32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

int PitchClass(char letter) {
  static const int classes[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  // Notes are written in small letters, chords in capitals.
  return classes[(letter | 0x20) - 'a'];
}

}  // namespace

void Track::Meta(uint32_t tick, uint8_t type, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> bytes{0xFF, type};
  VarLen(bytes, static_cast<uint32_t>(data.size()));
  bytes.insert(bytes.end(), data.begin(), data.end());
  events_.push_back(Event{tick, 0, bytes});
}

void Track::Program(int ch, int program) {
  events_.push_back(Event{0, 0, {static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(program)}});
}

void Track::Control(int ch, int controller, int value) {
  events_.push_back(
      Event{0, 0, {static_cast<uint8_t>(0xB0 | ch), static_cast<uint8_t>(controller), static_cast<uint8_t>(value)}});
}

void Track::Note(int ch, int key, int velocity, uint32_t tick, uint32_t length) {
  const auto k = static_cast<uint8_t>(key);
  events_.push_back(Event{tick, 2, {static_cast<uint8_t>(0x90 | ch), k, static_cast<uint8_t>(velocity)}});
  events_.push_back(Event{tick + length, 1, {static_cast<uint8_t>(0x80 | ch), k, 0}});
}

std::vector<uint8_t> Track::Encode(uint32_t endTick) const {
  std::vector<Event> sorted = events_;
  // Note-offs sort before note-ons at the same tick, so a repeated key is not silenced by the end
  // of its previous note. Stability keeps settings in the order they were added.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Event& a, const Event& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  std::vector<uint8_t> body;
  uint32_t now = 0;
  for (const Event& e : sorted) {
    // Notes left ringing over the end of the song stop there, so the song loops in time.
    const uint32_t tick = std::min(e.tick, endTick);
    // Sorting and clamping keep tick from falling below now, so the unsigned difference cannot
    // wrap.
    VarLen(body, tick - now);
    now = tick;
    body.insert(body.end(), e.bytes.begin(), e.bytes.end());
  }
  VarLen(body, endTick > now ? endTick - now : 0);
  body.insert(body.end(), {0xFF, 0x2F, 0x00});
  std::vector<uint8_t> chunk{'M', 'T', 'r', 'k'};
  Be32(chunk, static_cast<uint32_t>(body.size()));
  chunk.insert(chunk.end(), body.begin(), body.end());
  return chunk;
}

bool WriteMidi(const std::string& path, std::vector<Track> tracks, int bpm, uint32_t endTick) {
  // Microseconds per beat, rounded down: 132 gives 454545. bpm must not be zero, and the result
  // has to fit the three bytes stored below.
  const uint32_t us = 60000000u / static_cast<uint32_t>(bpm);
  Track meta;
  meta.Meta(0, 0x51, {static_cast<uint8_t>(us >> 16), static_cast<uint8_t>(us >> 8), static_cast<uint8_t>(us)});
  meta.Meta(0, 0x58, {4, 2, 24, 8});
  tracks.insert(tracks.begin(), meta);

  std::vector<uint8_t> file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
  file.push_back(static_cast<uint8_t>(tracks.size() >> 8));
  file.push_back(static_cast<uint8_t>(tracks.size()));
  file.push_back(static_cast<uint8_t>(kPpq >> 8));
  file.push_back(static_cast<uint8_t>(kPpq));
  for (const Track& t : tracks) {
    const std::vector<uint8_t> chunk = t.Encode(endTick);
    file.insert(file.end(), chunk.begin(), chunk.end());
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  // fclose comes first so the file is closed even after a short write, and a failed final flush
  // also counts as failure.
  return std::fclose(f) == 0 && ok;
}

int Key(const std::string& name) {
  if (name == "-") return -1;
  size_t at = 0;
  int pc = PitchClass(name[at++]);
  if (name[at] == '#') {
    ++pc;
    ++at;
  } else if (name[at] == 'b' && at + 1 < name.size()) {
    --pc;
    ++at;
  }
  // "bb3" is 11 lowered to 10, then 12 * 4 + 10 = 58.
  return 12 * (std::stoi(name.substr(at)) + 1) + pc;
}

uint32_t Phrase(Track& track, int ch, const std::string& text, uint32_t tick, int velocity, double legato) {
  std::istringstream in(text);
  std::string token;
  int beat = 0;
  while (in >> token) {
    const size_t colon = token.find(':');
    const int key = Key(token.substr(0, colon));
    const int eighths = std::stoi(token.substr(colon + 1));
    const uint32_t length = static_cast<uint32_t>(eighths) * kEighth;
    // Notes on the beat speak a little louder.
    const int accent = (beat % 2 == 0) ? 8 : 0;
    if (key >= 0)
      track.Note(ch, key, std::min(127, velocity + accent), tick,
                 std::max<uint32_t>(30, static_cast<uint32_t>(length * legato)));
    // Time advances by the full written length, for rests too; legato shortens only the sounding
    // part.
    tick += length;
    beat += eighths;
  }
  return tick;
}

Chord ChordOf(const std::string& name) {
  int pc = PitchClass(name[0]);
  size_t at = 1;
  if (at < name.size() && (name[at] == '#' || name[at] == 'b')) pc += name[at++] == '#' ? 1 : -1;
  const bool minor = at < name.size() && name[at] == 'm';
  // Adding 12 keeps a flattened C in range: "Cb" gives -1, which wraps to 11.
  return Chord{(pc + 12) % 12, minor ? 3 : 4, 7};
}
