/*
 * Models open devices as entries keyed by id, whose flags and remaining seconds stand for the
 * sound. Open, Play, Stop, Pause and Resume first ask for a scripted failure and, given one,
 * return before changing any device. Plays end by themselves through End or Advance, which pass
 * the id and the serial of the latest Play to MediaPlayEnded.
 */
#include "platform/media/recording.h"

#include <strings.h>

#include "platform/media/length.h"

RecordingMedia::RecordingMedia() { SetMediaBackend(this); }

RecordingMedia::~RecordingMedia() { SetMediaBackend(nullptr); }

void RecordingMedia::FailNext(const std::string& verb, uint32_t code) { failures_[verb] = code; }

// Uses up the failure, so it strikes once; setting the same verb again before then replaces the
// code.
uint32_t RecordingMedia::Scripted(const std::string& verb) {
  auto it = failures_.find(verb);
  if (it == failures_.end()) return 0;
  const uint32_t code = it->second;
  failures_.erase(it);
  return code;
}

uint32_t RecordingMedia::Open(int id, const std::string& device, const std::string& hostPath, MediaKind kind) {
  if (const uint32_t code = Scripted("open")) return code;
  Device d{device, hostPath};
  const std::vector<uint8_t> bytes = ReadWholeFile(hostPath);
  // A file that is missing or does not parse still opens, with length -1, so Advance never ends
  // it.
  d.length = kind == MediaKind::Wave ? WaveLengthSeconds(bytes) : MidiLengthSeconds(bytes);
  devices_[id] = d;
  return 0;
}

uint32_t RecordingMedia::Play(int id, uint32_t serial, bool /*notify*/) {
  if (const uint32_t code = Scripted("play")) return code;
  Device& d = devices_.at(id);
  d.playing = true;
  d.paused = false;
  d.serial = serial;
  // Replaying starts the time over, even in the middle of a play.
  d.left = d.length;
  played.push_back(d.hostPath);
  return 0;
}

uint32_t RecordingMedia::Stop(int id) {
  if (const uint32_t code = Scripted("stop")) return code;
  // No MediaPlayEnded here: an end is reported only for plays that finish or break off by
  // themselves.
  devices_.at(id).playing = false;
  return 0;
}

uint32_t RecordingMedia::Pause(int id) {
  if (const uint32_t code = Scripted("pause")) return code;
  devices_.at(id).paused = true;
  return 0;
}

uint32_t RecordingMedia::Resume(int id) {
  if (const uint32_t code = Scripted("resume")) return code;
  devices_.at(id).paused = false;
  return 0;
}

void RecordingMedia::Close(int id) { devices_.erase(id); }

void RecordingMedia::Heard(const char* command, unsigned returnLength, HWND callback, uint32_t result) {
  commands.push_back(Command{command != nullptr ? command : "", returnLength, callback, result});
}

bool RecordingMedia::End(const std::string& device, MediaEnd how) {
  for (auto& [id, d] : devices_) {
    // A paused play still counts as playing and can be ended; of several matches, the lowest id is
    // taken.
    if (!d.playing || ::strcasecmp(d.name.c_str(), device.c_str()) != 0) continue;
    d.playing = false;
    MediaPlayEnded(id, d.serial, how);
    return true;
  }
  return false;
}

void RecordingMedia::Advance(uint32_t ms) {
  for (auto& [id, d] : devices_) {
    if (!d.playing || d.paused || d.length < 0) continue;
    d.left -= ms / 1000.0;
    // The margin absorbs rounding: 1 s less ten steps of 100 ms leaves about 1.4e-16, not 0, and
    // would otherwise need another step.
    if (d.left > 1e-9) continue;
    d.playing = false;
    MediaPlayEnded(id, d.serial, MediaEnd::Finished);
  }
}

bool RecordingMedia::EndPlay(const std::string& device) { return End(device, MediaEnd::Finished); }

bool RecordingMedia::BreakPlay(const std::string& device) { return End(device, MediaEnd::Failed); }

std::vector<std::string> RecordingMedia::Playing() const {
  std::vector<std::string> names;
  for (const auto& [id, d] : devices_)
    if (d.playing && !d.paused) names.push_back(d.name);
  return names;
}

std::vector<std::string> RecordingMedia::OpenDevices() const {
  std::vector<std::string> names;
  for (const auto& [id, d] : devices_) names.push_back(d.name);
  return names;
}

std::vector<std::string> RecordingMedia::Texts(size_t from) const {
  std::vector<std::string> texts;
  for (size_t i = from; i < commands.size(); ++i) texts.push_back(commands[i].text);
  return texts;
}
