/*
 * Works out how long a sound lasts from the file's bytes, without playing it. For MIDI, the tracks
 * are read one by one into a shared latest tick and a shared list of tempo changes; after the last
 * one the list is sorted and ticks become seconds. For WAVE, the size of the sample data is
 * divided by the byte rate met before it. Bytes that do not parse give -1.
 */
#include "platform/media/length.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

namespace {

// Cursor over [begin, end) of a vector it only refers to. Given begin <= end, pos_ never passes
// end_, so the subtraction in Skip cannot wrap.
class Reader {
 public:
  Reader(const std::vector<uint8_t>& bytes, size_t begin, size_t end) : b_(bytes), pos_(begin), end_(end) {}
  bool AtEnd() const { return pos_ >= end_; }
  bool Byte(uint32_t& v) {
    if (pos_ >= end_) return false;
    v = b_[pos_++];
    return true;
  }
  // Seven bits per byte, high bit set while more follow: 0x81 0x48 gives (1 << 7) | 0x48 = 200. A
  // fourth byte with that bit set fails.
  bool VarLen(uint32_t& v) {
    v = 0;
    for (int i = 0; i < 4; ++i) {
      uint32_t c;
      if (!Byte(c)) return false;
      v = (v << 7) | (c & 0x7F);
      if ((c & 0x80) == 0) return true;
    }
    return false;
  }
  bool Skip(uint32_t n) {
    if (n > end_ - pos_) return false;
    pos_ += n;
    return true;
  }
  size_t Pos() const { return pos_; }

 private:
  const std::vector<uint8_t>& b_;
  size_t pos_;
  size_t end_;
};

uint32_t Be(const std::vector<uint8_t>& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | b[at + i];
  return v;
}

using Tempo = std::pair<uint64_t, uint32_t>;  // tick, microseconds per quarter note

// Walks one track; false when it is cut short or malformed.
bool ReadTrack(const std::vector<uint8_t>& bytes, size_t begin, size_t end, uint64_t& lastTick,
               std::vector<Tempo>& tempi) {
  Reader r(bytes, begin, end);
  uint64_t tick = 0;
  uint32_t status = 0;
  while (!r.AtEnd()) {
    uint32_t delta, first;
    if (!r.VarLen(delta) || !r.Byte(first)) return false;
    tick += delta;
    // Counted before the event is decoded, so the wait before the end-of-track mark belongs to the
    // length.
    lastTick = std::max(lastTick, tick);
    if (first == 0xFF) {
      uint32_t type, len;
      if (!r.Byte(type) || !r.VarLen(len)) return false;
      if (type == 0x2F) return true;
      if (type == 0x51 && len == 3) {
        uint32_t a, b, c;
        if (!r.Byte(a) || !r.Byte(b) || !r.Byte(c)) return false;
        tempi.emplace_back(tick, (a << 16) | (b << 8) | c);
      } else if (!r.Skip(len)) {
        return false;
      }
      continue;
    }
    if (first == 0xF0 || first == 0xF7) {
      uint32_t len;
      if (!r.VarLen(len) || !r.Skip(len)) return false;
      continue;
    }
    uint32_t dataBytes = 0;
    if (first & 0x80) {
      status = first;
      dataBytes = ((status & 0xE0) == 0xC0) ? 1 : 2;
    } else {
      if (status == 0) return false;  // running status with nothing to run on
      // The byte just read was already the first data byte: a note-on (0x90) under running status
      // has 1 left, not 2.
      dataBytes = ((status & 0xE0) == 0xC0) ? 0 : 1;
    }
    if (!r.Skip(dataBytes)) return false;
  }
  return true;  // no end-of-track mark: the track ends with its data
}

}  // namespace

double MidiLengthSeconds(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 14 || Be(bytes, 0, 4) != 0x4D546864 /* MThd */) return -1;
  const uint32_t headerLen = Be(bytes, 4, 4);
  if (headerLen < 6 || headerLen > bytes.size() - 8) return -1;
  const uint32_t tracks = Be(bytes, 10, 2);
  const uint32_t division = Be(bytes, 12, 2);
  if (division == 0) return -1;

  std::vector<Tempo> tempi;
  uint64_t lastTick = 0;
  size_t at = 8 + headerLen;
  uint32_t found = 0;
  while (found < tracks && bytes.size() - at >= 8) {
    const uint32_t id = Be(bytes, at, 4);
    const uint32_t len = Be(bytes, at + 4, 4);
    if (len > bytes.size() - at - 8) return -1;
    if (id == 0x4D54726B /* MTrk */) {
      if (!ReadTrack(bytes, at + 8, at + 8 + len, lastTick, tempi)) return -1;
      ++found;
    }
    at += 8 + len;
  }
  if (found == 0) return -1;

  if (division & 0x8000) {  // SMPTE time: frames per second times ticks per frame
    // The high byte is the negated frame rate: 0xE728 means 25 frames of 40 ticks, 1000 ticks a
    // second.
    const int fps = -static_cast<int8_t>(division >> 8);
    const int perFrame = division & 0xFF;
    if (fps <= 0 || perFrame == 0) return -1;
    return static_cast<double>(lastTick) / (fps * perFrame);
  }
  // Changes were gathered track by track, so they are merged by time here; being stable, the sort
  // lets the later-read of two at one tick win.
  std::stable_sort(tempi.begin(), tempi.end(), [](const Tempo& a, const Tempo& b) { return a.first < b.first; });
  double seconds = 0;
  uint64_t tick = 0;
  uint32_t usPerQuarter = 500000;
  for (const Tempo& t : tempi) {
    if (t.first >= lastTick) break;
    // With division 480, a change to 250000 at tick 960 of 1920 gives 960 * 500000 / 4.8e8 = 1 s
    // here and 0.5 s after the loop.
    seconds += static_cast<double>(t.first - tick) * usPerQuarter / (1e6 * division);
    tick = t.first;
    usPerQuarter = t.second;
  }
  seconds += static_cast<double>(lastTick - tick) * usPerQuarter / (1e6 * division);
  return seconds;
}

double WaveLengthSeconds(const std::vector<uint8_t>& bytes) {
  auto le = [&](size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | bytes[at + i];
    return v;
  };
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return -1;
  uint32_t byteRate = 0;
  for (size_t at = 12; bytes.size() - at >= 8;) {
    const uint32_t len = le(at + 4, 4);
    if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && len >= 16 && bytes.size() - at - 8 >= 16)
      byteRate = le(at + 16, 4);
    if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
      if (byteRate == 0) return -1;
      // In a file cut short, only the bytes present count, whatever size the chunk claims.
      const uint64_t avail = bytes.size() - at - 8;
      return static_cast<double>(std::min<uint64_t>(len, avail)) / byteRate;
    }
    if (len > bytes.size() - at - 8) return -1;
    at += 8 + len + (len & 1);
  }
  return -1;
}

// A file that cannot be opened gives no bytes, which both length functions answer with -1.
std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
