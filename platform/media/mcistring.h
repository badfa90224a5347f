// The media command layer: text commands that open, play and close sound files, and the
// end-of-play notice. The media player object sends these; nothing else in the program does.
//
// Vocabulary (a device is named by the file name exactly as it was opened; names may hold
// spaces, and match without regard to case):
//   "open NAME"          WAV files become effects, MIDI files songs (by extension)
//   "play NAME"          from the start; "play NAME notify" posts MM_MCINOTIFY to the
//                        callback window when the play ends
//   "stop NAME", "pause NAME", "resume NAME", "close NAME"
//   "info NAME [product|file]"   into the return buffer
// File names are mapped to the host: '\' becomes '/', and when the exact name does not exist
// a file of the same name in another case in its folder is taken.
//
// Seams for the program (the window layer is not part of this library):
//   SetMciNotifyPoster  - the program passes its PostMessage; without one notices are dropped.
//                         The notice of a play that a command stops, closes or replaces is
//                         posted at once, from inside that command (on the main thread).
//   MciDispatchNotices  - the event pump calls it on the main thread whenever it wakes; it
//                         posts the notices of plays that ended since. The audio side wakes
//                         the pump by pushing an SDL user event of type MciWakeEventType().
//   MciShutdown         - after the players are closed, before SDL_Quit: frees the loaded
//                         files and closes the audio device. Later commands fail quietly.
#pragma once

#include <cstdint>

struct WindowHandle;
using HWND = WindowHandle*;

constexpr unsigned MM_MCINOTIFY = 953;

// Notification codes (wParam of MM_MCINOTIFY); lParam is the device's number.
constexpr uintptr_t MCI_NOTIFY_SUCCESSFUL = 1;  // the play ran to its end
constexpr uintptr_t MCI_NOTIFY_SUPERSEDED = 2;  // a new play with a notice replaced it
constexpr uintptr_t MCI_NOTIFY_ABORTED = 4;     // stopped, closed, or cut off by another play
constexpr uintptr_t MCI_NOTIFY_FAILURE = 8;     // the sound broke off

// Result codes of mciSendString; 0 is success.
constexpr uint32_t MCIERR_UNRECOGNIZED_COMMAND = 301;
constexpr uint32_t MCIERR_FILE_NOT_FOUND = 302;
constexpr uint32_t MCIERR_DEVICE_NOT_OPEN = 303;
constexpr uint32_t MCIERR_DEVICE_OPEN = 304;
constexpr uint32_t MCIERR_UNKNOWN_TYPE = 305;
constexpr uint32_t MCIERR_CANNOT_LOAD = 306;
constexpr uint32_t MCIERR_NO_AUDIO = 307;
constexpr uint32_t MCIERR_NO_SOUNDFONT = 308;
constexpr uint32_t MCIERR_CANNOT_PLAY = 309;

// Carries out one command. returnString (returnLength characters with its terminator) gets
// the answer of "info" and is emptied by every other command; it may be null.
uint32_t mciSendString(const char* command, char* returnString, unsigned returnLength, HWND callback);
// Writes the description of error; false (and a generic text) for a code not of this layer.
bool mciGetErrorString(uint32_t error, char* text, unsigned length);

using MciNotifyPoster = void (*)(HWND hwnd, unsigned msg, uintptr_t wParam, intptr_t lParam);
void SetMciNotifyPoster(MciNotifyPoster post);
void MciDispatchNotices();
// The SDL event type the audio side pushes to wake the pump; 0 before audio has started.
uint32_t MciWakeEventType();
void MciShutdown();
