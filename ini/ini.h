// The settings file and the high-score table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/ids.h"
#include "base/scores.h"

// What the settings need from the window side of the program: the menu's check marks,
// the main window's position and whether the display is low-colour.
class SettingsHost {
 public:
  virtual ~SettingsHost() = default;
  virtual void CheckMenuItem(uint16_t id, bool checked) = 0;
  // False when there is no main window.
  virtual bool MainWindowTopLeft(int16_t& x, int16_t& y) = 0;
  virtual bool LowResOnly() = 0;
};
// nullptr: no menu, no window, a full-colour display.
void SetSettingsHost(SettingsHost* host);

struct POINT16 {
  int16_t x;
  int16_t y;
};

constexpr size_t kPathSize = 4096;

extern char StartupPath[kPathSize];  // the program's folder, ending in a separator
extern int16_t BoardID;
extern int16_t MusicOn;
extern int16_t SoundOn;
// Our additions under [Game]: the computer plays fast ("Fast", NO at a first start), and a
// carried stone's destinations are marked on the board ("ShowMoves", YES at a first start).
extern int16_t FastGame;
extern int16_t ShowMoves;
// What happens is spoken ("Speech", NO at a first start).
extern int16_t SpeechOn;
extern HIGH_SCORES HighScores[3];
extern POINT16 MainWindowPos;
// The window's factor ("Scale") the player chose during this run: -1 none (the file keeps
// what it has), 0 the one chosen from the screen (the key goes), else that factor.
extern int ScaleSetting;
// Our addition under [Game]: the player's language ("Language", a code of base/i18n.h's
// kLanguages); "" (the key missing, or a code we do not know) is the system's.
extern char LanguageSetting[8];
// Ours, under [Network]: the XMPP server of network games ("Server", DOMAIN or DOMAIN:PORT;
// the server `make server` starts on this machine when missing). Read only.
constexpr size_t kServerSize = 256;
extern char NetworkServer[kServerSize];

// What the settings read next take where the file has no Board or Fast (a first start):
// by default the classic wooden board and the computer at its own pace; the page passes the
// browser's wishes for more contrast and less motion. Not a choice: nothing is written.
void SetFirstStartDefaults(int board, bool fastGame);

void InitINI();
void SaveINI();
void GetStartupPath();
// As GetStartupPath, for an executable at exePath (nullptr: it could not be found).
void GetStartupPathFrom(const char* exePath);
const char* SettingsFilePath();
// From now on the program's folder is taken to be folder (ending in '/') rather than the
// executable's: for tests that run the whole program against files of their own.
void UseProgramFolder(const char* folder);

void GetBoard();
void SetBoard(int id);
void GetMusic();
void SetMusic(int state);
void GetSound();
void SetSound(int state);
void GetFastGame();
void SetFastGame(int state);
void GetShowMoves();
void SetShowMoves(int state);
void GetSpeech();
void GetNetworkServer();
void SetSpeech(int state);
void GetScores();
void SaveScores();
void GetMainWindow();
void SetMainWindow();
// Writes ScaleSetting; SaveINI does it at the close.
void SetScale();
// Reads "Language" (also before the rest, for the menu) and checks its Language item;
// SetLanguage writes it at once ("" removes the key).
void GetLanguage();
void SetLanguage(const char* code);

namespace ini {
// Leading blanks, an optional sign and digits, computed in 32 bits and cut to 16.
int16_t atoi(const char* s);
}  // namespace ini
