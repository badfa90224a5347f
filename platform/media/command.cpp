// The command strings, the table of open devices and the end-of-play notices.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/backend.h"
#include "platform/media/hostpath.h"

namespace {

// `serial` names the latest successful play, so a late report about an earlier one can be told
// apart. `notifyPending` stays set until SettleNotice answers that play's notice.
struct Device {
  int id;
  std::string name;
  std::string hostPath;
  MediaKind kind;
  bool playing = false;
  bool paused = false;
  uint32_t serial = 0;
  bool notifyPending = false;
  HWND notifyWindow = nullptr;
};

struct Ended {
  int id;
  uint32_t serial;
  MediaEnd how;
};

// Pointers and references into `devices` hold only until Open or Close changes the vector.
struct Layer {
  MediaBackend* backend = nullptr;
  std::vector<Device> devices;
  int nextId = 1;
  uint32_t nextSerial = 1;
  MciNotifyPoster poster = nullptr;
  std::mutex endedLock;  // the only state the audio side touches
  std::vector<Ended> ended;
};

// Never destroyed: the players' destructors may still send commands while the program's
// other statics go away.
Layer& L() {
  static Layer* layer = new Layer;
  return *layer;
}

MediaBackend& Backend() {
  Layer& l = L();
  return l.backend != nullptr ? *l.backend : *SdlMixerBackend();
}

bool SameName(const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) == 0; }

// Splits a trailing keyword off a name that may itself contain spaces: "my song.mid notify" gives
// "my song.mid". The keyword alone doesn't match, and `before` is written only on success.
bool EndsWithWord(const std::string& text, const char* word, std::string& before) {
  const size_t n = std::strlen(word);
  if (text.size() <= n + 1 || text[text.size() - n - 1] != ' ') return false;
  if (::strcasecmp(text.c_str() + text.size() - n, word) != 0) return false;
  before = text.substr(0, text.size() - n - 1);
  while (!before.empty() && before.back() == ' ') before.pop_back();
  return true;
}

// Strips spaces only; tabs stay.
std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

Device* Find(const std::string& name) {
  for (Device& d : L().devices)
    if (SameName(d.name, name)) return &d;
  return nullptr;
}

void Post(HWND hwnd, uintptr_t code, int id) {
  if (L().poster != nullptr && hwnd != nullptr) L().poster(hwnd, MM_MCINOTIFY, code, id);
}

// A notice still owed for the device's last play is answered with `code`.
void SettleNotice(Device& d, uintptr_t code) {
  // Clearing the flag before posting means one play gets at most one notice.
  if (!d.notifyPending) return;
  d.notifyPending = false;
  Post(d.notifyWindow, code, d.id);
}

bool KindOf(const std::string& path, MediaKind& kind) {
  const size_t dot = path.rfind('.');
  // A slash after the last dot means the dot belongs to a folder, as in "a.b/song", so the file
  // has no extension.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  const char* ext = path.c_str() + dot + 1;
  if (::strcasecmp(ext, "wav") == 0) {
    kind = MediaKind::Wave;
    return true;
  }
  if (::strcasecmp(ext, "mid") == 0 || ::strcasecmp(ext, "midi") == 0 || ::strcasecmp(ext, "rmi") == 0) {
    kind = MediaKind::Song;
    return true;
  }
  return false;
}

uint32_t Open(const std::string& name) {
  if (Find(name) != nullptr) return MCIERR_DEVICE_OPEN;
  const std::string host = HostPath(name);
  if (host.empty()) return MCIERR_FILE_NOT_FOUND;
  MediaKind kind;
  if (!KindOf(host, kind)) return MCIERR_UNKNOWN_TYPE;
  Layer& l = L();
  // The id is used up even if the backend then fails, which keeps ids unique. The device enters
  // the table only after the backend has accepted it.
  const int id = l.nextId++;
  if (const uint32_t code = Backend().Open(id, name, host, kind)) return code;
  l.devices.push_back(Device{id, name, host, kind});
  return 0;
}

// Also silences what may still ring after a play has ended (a song's last notes).
uint32_t Stop(Device& d) {
  // On failure the device keeps its state and its owed notice.
  if (const uint32_t code = Backend().Stop(d.id)) return code;
  d.playing = false;
  d.paused = false;
  SettleNotice(d, MCI_NOTIFY_ABORTED);
  return 0;
}

uint32_t Play(Device& d, bool notify, HWND callback) {
  Layer& l = L();
  // One song sounds at a time: another song device playing now is cut off.
  if (d.kind == MediaKind::Song) {
    for (Device& other : l.devices)
      if (&other != &d && other.kind == MediaKind::Song && other.playing) Stop(other);
  }
  // A fresh serial for each attempt makes MciDispatchNotices ignore an end report that belongs to
  // the play being replaced.
  const uint32_t serial = l.nextSerial++;
  if (const uint32_t code = Backend().Play(d.id, serial, notify && callback != nullptr)) {
    d.playing = false;  // the backend has already cut off the play before
    SettleNotice(d, MCI_NOTIFY_ABORTED);
    return code;
  }
  // Must run before the fields below are overwritten, since it answers the previous play's notice
  // at the previous window. Superseded is sent only when the new play asks for a notice itself.
  SettleNotice(d, notify ? MCI_NOTIFY_SUPERSEDED : MCI_NOTIFY_ABORTED);
  d.playing = true;
  d.paused = false;
  d.serial = serial;
  // Without a callback window there is nobody to tell, so no notice is owed.
  d.notifyPending = notify && callback != nullptr;
  d.notifyWindow = callback;
  return 0;
}

uint32_t Close(Device& d) {
  // Stopping first settles the owed notice while the device still exists; if it fails, the device
  // stays open.
  if (const uint32_t code = Stop(d)) return code;
  Backend().Close(d.id);
  auto& devices = L().devices;
  // Compares addresses, as d is an element of this vector. After the erase d must not be used.
  devices.erase(std::find_if(devices.begin(), devices.end(), [&](const Device& x) { return &x == &d; }));
  return 0;
}

// The whole text is tried as a device name first, so a name that ends in "file" still works.
// Otherwise "a.wav file" answers with the name, and "a.wav product" or plain "a.wav" with the kind
// of player.
uint32_t Info(const std::string& rest, char* ret, unsigned len) {
  std::string item = "product";
  Device* d = Find(rest);
  for (const char* word : {"product", "file"}) {
    std::string name;
    if (d != nullptr || !EndsWithWord(rest, word, name)) continue;
    item = word;
    d = Find(name);
  }
  if (d == nullptr) return MCIERR_DEVICE_NOT_OPEN;
  const std::string answer = SameName(item, "file")       ? d->name
                             : d->kind == MediaKind::Song ? "Wopple song player"
                                                          : "Wopple sound player";
  if (ret != nullptr && len > 0) std::snprintf(ret, len, "%s", answer.c_str());
  return 0;
}

uint32_t Execute(const std::string& text, char* ret, unsigned len, HWND callback) {
  const std::string line = Trim(text);
  const size_t space = line.find(' ');
  // Without a space the whole line is the verb, since substr takes npos as up to the end.
  const std::string verb = line.substr(0, space);
  std::string rest = space == std::string::npos ? std::string() : Trim(line.substr(space + 1));

  if (SameName(verb, "open")) return rest.empty() ? MCIERR_FILE_NOT_FOUND : Open(rest);
  if (SameName(verb, "info")) return Info(rest, ret, len);

  bool notify = false;
  if (SameName(verb, "play")) {
    std::string name;
    // An open device whose full name ends in "notify" wins over the keyword.
    if (Find(rest) == nullptr && EndsWithWord(rest, "notify", name)) {
      notify = true;
      rest = name;
    }
  } else if (!SameName(verb, "stop") && !SameName(verb, "close") && !SameName(verb, "pause") &&
             !SameName(verb, "resume")) {
    return MCIERR_UNRECOGNIZED_COMMAND;
  }
  Device* d = Find(rest);
  if (d == nullptr) return MCIERR_DEVICE_NOT_OPEN;
  if (SameName(verb, "play")) return Play(*d, notify, callback);
  if (SameName(verb, "stop")) return Stop(*d);
  if (SameName(verb, "close")) return Close(*d);
  if (SameName(verb, "pause")) {
    // Pausing a device that is idle or already paused succeeds without reaching the backend;
    // resume below treats a device that isn't paused alike.
    if (!d->playing || d->paused) return 0;
    if (const uint32_t code = Backend().Pause(d->id)) return code;
    d->paused = true;
    return 0;
  }
  if (!d->paused) return 0;  // resume
  if (const uint32_t code = Backend().Resume(d->id)) return code;
  d->paused = false;
  return 0;
}

}  // namespace

uint32_t mciSendString(const char* command, char* returnString, unsigned returnLength, HWND callback) {
  // Emptied first, so a command that fails or has no answer leaves an empty string.
  if (returnString != nullptr && returnLength > 0) returnString[0] = '\0';
  const uint32_t result =
      command == nullptr ? MCIERR_UNRECOGNIZED_COMMAND : Execute(command, returnString, returnLength, callback);
  Backend().Heard(command, returnLength, callback, result);
  return result;
}

// An unknown code still fills in a general text but returns false; without room for text nothing
// is written.
bool mciGetErrorString(uint32_t error, char* text, unsigned length) {
  if (text == nullptr || length == 0) return false;
  const char* message = nullptr;
  switch (error) {
    case 0: message = "The command was carried out."; break;
    case MCIERR_UNRECOGNIZED_COMMAND: message = "The command is not understood."; break;
    case MCIERR_FILE_NOT_FOUND: message = "The file does not exist."; break;
    case MCIERR_DEVICE_NOT_OPEN: message = "The device is not open."; break;
    case MCIERR_DEVICE_OPEN: message = "The device is already open."; break;
    case MCIERR_UNKNOWN_TYPE: message = "The file is neither a sound nor a song."; break;
    case MCIERR_CANNOT_LOAD: message = "The file cannot be read as a sound or a song."; break;
    case MCIERR_NO_AUDIO: message = "There is no sound device."; break;
    case MCIERR_NO_SOUNDFONT: message = "There are no instruments to play songs with."; break;
    case MCIERR_CANNOT_PLAY: message = "The device cannot play now."; break;
    default: break;
  }
  std::snprintf(text, length, "%s", message != nullptr ? message : "Unknown media error.");
  return message != nullptr;
}

void SetMciNotifyPoster(MciNotifyPoster post) { L().poster = post; }

void MediaPlayEnded(int id, uint32_t serial, MediaEnd how) {
  Layer& l = L();
  std::lock_guard<std::mutex> lock(l.endedLock);
  l.ended.push_back(Ended{id, serial, how});
}

void MciDispatchNotices() {
  Layer& l = L();
  std::vector<Ended> ended;
  {
    // Takes the whole batch under the lock and posts after releasing it, so the audio side is
    // never held up by the poster.
    std::lock_guard<std::mutex> lock(l.endedLock);
    ended.swap(l.ended);
  }
  for (const Ended& e : ended) {
    auto d = std::find_if(l.devices.begin(), l.devices.end(), [&](const Device& x) { return x.id == e.id; });
    // A play that was stopped or replaced since has already been settled.
    if (d == l.devices.end() || !d->playing || d->serial != e.serial) continue;
    d->playing = false;
    d->paused = false;
    SettleNotice(*d, e.how == MediaEnd::Finished ? MCI_NOTIFY_SUCCESSFUL
                     : e.how == MediaEnd::Failed ? MCI_NOTIFY_FAILURE
                                                 : MCI_NOTIFY_ABORTED);
  }
}

uint32_t MciWakeEventType() { return Backend().WakeEventType(); }

void MciShutdown() {
  Layer& l = L();
  // Results of Stop are ignored here, so a failing backend can't keep the loop from emptying the
  // table.
  while (!l.devices.empty()) {
    Device& d = l.devices.back();
    if (d.playing) Backend().Stop(d.id);
    SettleNotice(d, MCI_NOTIFY_ABORTED);
    Backend().Close(d.id);
    l.devices.pop_back();
  }
  Backend().Shutdown();
  // The SDL_mixer backend is shut down too when another one is installed.
  if (l.backend != nullptr) SdlMixerBackend()->Shutdown();
}

void SetMediaBackend(MediaBackend* backend) {
  Layer& l = L();
  l.backend = backend;
  // Devices are dropped without being stopped or closed and without notices. `nextId` and
  // `nextSerial` run on, so the next backend gets new numbers.
  l.devices.clear();
  std::lock_guard<std::mutex> lock(l.endedLock);
  l.ended.clear();
}
