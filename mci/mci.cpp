/*
 * Drives playback by building a text command such as "play <name> notify", sending it and keeping
 * the result in Error, with the text of a failure in ErrorText. Play closes what is open, then
 * opens and plays the new name. Close stops before it closes, and clears IsPlaying only once both
 * succeed. A song loops because its end notice reaches MusicNotify, which plays the same name
 * again.
 */
#include "mci/mci.h"

#include <cstdio>
#include <cstring>

// One translation unit, so that Music is made first and Sound is gone first.
MCI_OBJECT Music;
MCI_OBJECT Sound;

MCI_OBJECT::MCI_OBJECT() : ErrorText{}, IsPlaying(0), last{}, current{}, command{} {}

MCI_OBJECT::~MCI_OBJECT() {
  if (IsPlaying == 1) Close();
}

uint32_t MCI_OBJECT::Send(const char* verb, const char* name, const char* tail, HWND callback, char* ret,
                          unsigned retLength) {
  std::snprintf(command, sizeof command, "%s %s%s", verb, name, tail);
  return mciSendString(command, ret, retLength, callback);
}

uint32_t MCI_OBJECT::Play(HWND hwnd, const char* fileName, int notify) {
  if (IsPlaying == 1) Close();
  IsPlaying = 1;
  // Restart passes current itself, and snprintf must not read from the buffer it writes, so that
  // copy is skipped. The test compares addresses, not text.
  if (fileName != current) std::snprintf(current, sizeof current, "%s", fileName);
  Error = Send("open", current);
  if (Error != 0) {
    GetErrorText(Error);
    Close();
    return Error;
  }
  Error = Send("play", current, notify != 0 ? " notify" : "", hwnd);
  if (Error != 0) GetErrorText(Error);
  return Error;
}

uint32_t MCI_OBJECT::Close() {
  if (IsPlaying == 0) return 0;
  Error = Stop();
  if (Error != 0) {
    GetErrorText(Error);
    return Error;
  }
  Error = Send("close", current);
  if (Error == 0) {
    IsPlaying = 0;
    std::memcpy(last, current, sizeof last);
    return 0;
  }
  GetErrorText(Error);
  return Error;
}

uint32_t MCI_OBJECT::Stop() {
  if (IsPlaying == 0) return 0;
  Error = Send("stop", current);
  GetErrorText(Error);
  return Error;
}

uint32_t MCI_OBJECT::Pause() {
  if (IsPlaying == 0) return 0;
  Error = Send("pause", current);
  GetErrorText(Error);
  return Error;
}

uint32_t MCI_OBJECT::Resume() {
  if (std::strlen(current) < 5) return 0;
  Error = Send("resume", current);
  GetErrorText(Error);
  return Error;
}

uint32_t MCI_OBJECT::Restart(HWND hwnd) { return Play(hwnd, current, 1); }

uint32_t MCI_OBJECT::GetInfo(const char* device, char* info) {
  Error = Send("info", device, "", nullptr, info, 32);
  GetErrorText(Error);
  return Error;
}

void MCI_OBJECT::GetErrorText(uint32_t error) {
  if (error == 0) {
    ErrorText[0] = '\0';
    return;
  }
  // The limit of 127 leaves the last of the 128 bytes at the zero the constructor gave it.
  mciGetErrorString(error, ErrorText, 127);
}

void MusicNotify(HWND hwnd, uintptr_t wParam) {
  if (Music.IsPlaying == 1 && wParam == MCI_NOTIFY_SUCCESSFUL) Music.Restart(hwnd);
}
