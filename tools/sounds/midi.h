// A Standard MIDI File writer and the little note language the songs are written in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kPpq = 480;
constexpr uint32_t kEighth = kPpq / 2;

class Track {
 public:
  void Meta(uint32_t tick, uint8_t type, const std::vector<uint8_t>& data);
  void Program(int ch, int program);
  void Control(int ch, int controller, int value);
  void Note(int ch, int key, int velocity, uint32_t tick, uint32_t length);
  // The track as an MTrk chunk, its end mark at endTick.
  std::vector<uint8_t> Encode(uint32_t endTick) const;

 private:
  struct Event {
    uint32_t tick;
    int order;  // at one tick: settings, then note-offs, then note-ons
    std::vector<uint8_t> bytes;
  };
  std::vector<Event> events_;
};

// Format 1, with the tempo (beats per minute) in the first track.
bool WriteMidi(const std::string& path, std::vector<Track> tracks, int bpm, uint32_t endTick);

// "c5", "f#4", "bb3": the MIDI key; -1 for "-" (a rest).
int Key(const std::string& name);
// Notes written "key:eighths", blank-separated, e.g. "c5:2 e5:1 -:1"; played from tick on
// channel ch. Returns the tick after the last note.
uint32_t Phrase(Track& track, int ch, const std::string& text, uint32_t tick, int velocity, double legato);

// A chord by name ("C", "Am", "Bb", "F#m"): its root pitch class and the intervals of its tones.
struct Chord {
  int root;
  int third;
  int fifth;
};
Chord ChordOf(const std::string& name);
