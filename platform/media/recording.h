// A backend that makes no sound: it records every command and lets a test (or the headless
// program) say when a play ends.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/media/backend.h"

class RecordingMedia : public MediaBackend {
 public:
  struct Command {
    std::string text;
    unsigned returnLength;
    HWND callback;
    uint32_t result;
  };

  RecordingMedia();            // installs itself
  ~RecordingMedia() override;  // puts the SDL_mixer backend back

  // Every command string, in order, with its result.
  std::vector<Command> commands;
  // The host file of every play that started, in order.
  std::vector<std::string> played;

  // The next backend step of this verb ("open", "play", "stop", "pause", "resume") fails
  // with code, as a real device might.
  void FailNext(const std::string& verb, uint32_t code);
  // The play of device ends by itself (ran to its end, or broke off); false when it is not
  // playing. The notice goes out at the next MciDispatchNotices.
  bool EndPlay(const std::string& device);
  bool BreakPlay(const std::string& device);
  // Virtual time passes: plays whose file's length (WAV header, MIDI tempo map) runs out end
  // by themselves, as on a real device. Files of no known length play until told.
  void Advance(uint32_t ms);
  // Names of the devices sounding now, and of those open.
  std::vector<std::string> Playing() const;
  std::vector<std::string> OpenDevices() const;
  // The command texts alone, from index `from` on.
  std::vector<std::string> Texts(size_t from = 0) const;

  uint32_t Open(int id, const std::string& device, const std::string& hostPath, MediaKind kind) override;
  uint32_t Play(int id, uint32_t serial, bool notify) override;
  uint32_t Stop(int id) override;
  uint32_t Pause(int id) override;
  uint32_t Resume(int id) override;
  void Close(int id) override;
  void Heard(const char* command, unsigned returnLength, HWND callback, uint32_t result) override;

 private:
  struct Device {
    std::string name;
    std::string hostPath;
    bool playing = false;
    bool paused = false;
    uint32_t serial = 0;
    double length = -1;  // seconds; negative: unknown
    double left = 0;
  };
  uint32_t Scripted(const std::string& verb);
  bool End(const std::string& device, MediaEnd how);

  std::map<int, Device> devices_;
  std::map<std::string, uint32_t> failures_;
};
