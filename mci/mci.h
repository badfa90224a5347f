// Sound and music: the media player object, the two players of the program, the effects
// and the song of each theme.
#pragma once

#include <cstdint>

#include "base/handles.h"
#include "base/ids.h"
#include "ini/ini.h"
#include "platform/media/mcistring.h"

// Plays one media file at a time through the media command strings. The device is named by
// the file name. Name buffers hold host paths.
class MCI_OBJECT {
 public:
  MCI_OBJECT();
  ~MCI_OBJECT();
  MCI_OBJECT(const MCI_OBJECT&) = delete;
  MCI_OBJECT& operator=(const MCI_OBJECT&) = delete;

  uint32_t Play(HWND hwnd, const char* fileName, int notify);
  uint32_t Close();
  uint32_t Stop();
  uint32_t Pause();
  uint32_t Resume();
  uint32_t Restart(HWND hwnd);
  uint32_t GetInfo(const char* device, char* info);  // info: 32 characters
  void GetErrorText(uint32_t error);

  uint32_t Error = 0;  // result of the last media command
  char ErrorText[128];
  int16_t IsPlaying;  // 1 from the start of Play until a Close succeeds
  char last[kPathSize];
  char current[kPathSize];
  char command[kPathSize + 32];

 private:
  uint32_t Send(const char* verb, const char* name, const char* tail = "", HWND callback = nullptr, char* ret = nullptr,
                unsigned retLength = 0);
};

// Music is constructed before Sound and destroyed after it.
extern MCI_OBJECT Music;
extern MCI_OBJECT Sound;

// The main window's answer to MM_MCINOTIFY: a song that ran to its end starts again while
// Music is open; every other notice is ignored. The message is answered with 0.
void MusicNotify(HWND hwnd, uintptr_t wParam);

// Base names of the ten effects, by effect number.
extern const char* const FxFile[10];

// Effect fx (0 to 9) on Sound when SoundOn is 1; the name is formed in tmpStr.
void PlaySound(HWND hwnd, int fx);
// The looping song of a theme on Music when MusicOn is 1; a negative song plays nothing.
void PlayMusic(HWND hwnd, int song);

// Lets other work run once after a sound starts. The program passes the window layer's
// Yield; until then (and in tests) it does nothing.
void SetMciYield(void (*yield)());
