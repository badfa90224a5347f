// What carries out the media commands. The command layer parses the commands, finds the
// files and keeps the table of open devices and their notices; a backend only makes (or
// pretends to make) the sound. The SDL_mixer one is the default; tests and the headless
// program install a RecordingMedia (platform/media/recording.h).
#pragma once

#include <cstdint>
#include <string>

#include "platform/media/mcistring.h"

enum class MediaKind { Wave, Song };

enum class MediaEnd {
  Finished,  // ran to its end
  Failed,    // broke off by itself
  Aborted,   // cut off by something outside the device (another song took the music stream)
};

class MediaBackend {
 public:
  virtual ~MediaBackend() = default;

  // Prepares the existing file hostPath as device `id` (ids are never reused).
  virtual uint32_t Open(int id, const std::string& device, const std::string& hostPath, MediaKind kind) = 0;
  // Plays from the start. When the play ends by itself, the backend reports
  // MediaPlayEnded(id, serial, ...) from whatever thread it is on, and wakes the pump.
  // notify: the end's notice was asked for, so a song is likely to be restarted on it.
  virtual uint32_t Play(int id, uint32_t serial, bool notify) = 0;
  // Silences a playing device; no report follows for that play.
  virtual uint32_t Stop(int id) = 0;
  virtual uint32_t Pause(int id) = 0;
  virtual uint32_t Resume(int id) = 0;
  virtual void Close(int id) = 0;
  // Every command string after it was carried out, with its result.
  virtual void Heard(const char* /*command*/, unsigned /*returnLength*/, HWND /*callback*/, uint32_t /*result*/) {}
  virtual void Shutdown() {}
  virtual uint32_t WakeEventType() const { return 0; }
};

// nullptr: the SDL_mixer backend. Forgets every open device of the previous backend.
void SetMediaBackend(MediaBackend* backend);
MediaBackend* SdlMixerBackend();

// Thread-safe: queues the end of a play for MciDispatchNotices.
void MediaPlayEnded(int id, uint32_t serial, MediaEnd how);
