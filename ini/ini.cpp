/*
 * Loads the player's settings from the INI file into globals and writes them back. GetStartupPath
 * fixes the folder and with it INIPath, which the reads and writes go through, so it has to run
 * before them; InitINI does that and then reads the values. Each on/off switch's setter updates
 * its global, its file entry and its menu mark together. SetSettingsHost, UseProgramFolder and
 * SetFirstStartDefaults affect later calls only, so they belong before InitINI.
 */
#include "ini/ini.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/i18n.h"
#include "base/themes.h"
#include "ini/profile.h"

char StartupPath[kPathSize];
int16_t BoardID;
int16_t MusicOn;
int16_t FastGame;
int16_t ShowMoves;
int16_t SpeechOn;
char NetworkServer[kServerSize];
int16_t SoundOn;
HIGH_SCORES HighScores[3];
POINT16 MainWindowPos;
int ScaleSetting = -1;
char LanguageSetting[8];

namespace {

char INIPath[kPathSize];
std::string programFolder;
constexpr const char* kIniName = "WOPPLE.INI";

// Stands in until a real host is set, so host is never null and calls to it need no check.
class NoHost : public SettingsHost {
 public:
  void CheckMenuItem(uint16_t, bool) override {}
  bool MainWindowTopLeft(int16_t&, int16_t&) override { return false; }
  bool LowResOnly() override { return false; }
};
NoHost noHost;
SettingsHost* host = &noHost;

// What a first start takes where the file says nothing (SetFirstStartDefaults).
int firstStartBoard = kFirstRunBoard;
bool firstStartFast = false;

// An installed copy's folder is not the user's to write: its settings live in the user's
// configuration folder instead.
std::string UserConfigFolder() {
  // An XDG_CONFIG_HOME that is not an absolute path is passed over in favour of HOME. Both results
  // end in a slash because the file name is appended directly.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/wopple/";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/wopple/";
  return {};
}

void ChooseIniPath() {
  std::string folder = StartupPath;
  // access() fails on an empty path, so an empty StartupPath is tested as the current folder.
  const std::string probe = folder.empty() ? "." : folder;
  if (::access(probe.c_str(), W_OK) != 0) {
    const std::string user = UserConfigFolder();
    // With neither variable usable, the program's folder stays, writable or not.
    if (!user.empty()) folder = user;
  }
  std::snprintf(INIPath, sizeof INIPath, "%s%s", folder.c_str(), kIniName);
}

void Read(const char* section, const char* key, const char* def, char* buf, size_t size) {
  GetPrivateProfileString(section, key, def, buf, size, INIPath);
}

void Write(const char* section, const char* key, const char* value) {
  WritePrivateProfileString(section, key, value, INIPath);
}

void CheckBoardItems() {
  for (int id = 0; id < kBoardCount; ++id)
    if (kBoardThemes[id].menuText != nullptr) host->CheckMenuItem(ThemeCommand(id), id == BoardID);
}

// A first start plays with sound and music, unless told otherwise.
int16_t ReadSwitch(const char* key, uint16_t item, const char* firstStart = "YES") {
  char text[10];
  Read("Game", key, firstStart, text, sizeof text);
  // Only YES, in upper or lower case, turns a switch on; other text turns it off.
  const int16_t on = strcasecmp(text, "YES") == 0 ? 1 : 0;
  host->CheckMenuItem(item, on == 1);
  return on;
}

void WriteSwitch(const char* key, uint16_t item, int state) {
  Write("Game", key, state == 1 ? "YES" : "NO");
  host->CheckMenuItem(item, state == 1);
}

// A score: blanks, a sign and digits up to the first other character (0 when there are none),
// as a 32-bit number. A number beyond the 32-bit range (only a hand-edited file holds one) is
// held at the range's end: a huge score stays the top score instead of reading as whatever
// its low bits say.
int32_t ReadScore(const char* s) {
  while (std::isspace(static_cast<unsigned char>(*s))) ++s;
  bool negative = false;
  if (*s == '-' || *s == '+') negative = *s++ == '-';
  constexpr int64_t kBeyond = int64_t{INT32_MAX} + 1;
  int64_t value = 0;
  // Holding the value at 2147483648 on each digit keeps the 64-bit sum from overflowing. That
  // limit negated is exactly INT32_MIN, and the clamp below takes a positive one to 2147483647.
  for (; std::isdigit(static_cast<unsigned char>(*s)); ++s) value = std::min(value * 10 + (*s - '0'), kBeyond);
  return static_cast<int32_t>(std::clamp<int64_t>(negative ? -value : value, INT32_MIN, INT32_MAX));
}

}  // namespace

void SetSettingsHost(SettingsHost* h) { host = h != nullptr ? h : &noHost; }

void SetFirstStartDefaults(int board, bool fastGame) {
  // A board outside the range above kLowColourBoard and below kBoardCount falls back to
  // kFirstRunBoard.
  firstStartBoard = board > kLowColourBoard && board < kBoardCount ? board : kFirstRunBoard;
  firstStartFast = fastGame;
}

// Keeps the low 16 bits of the number, the top one as its sign: "70000" gives 70000 - 65536 = 4464
// and "65535" gives -1. The sum is unsigned so that a long number wraps, where signed overflow
// would be undefined.
int16_t ini::atoi(const char* s) {
  while (*s == ' ' || *s == '\t') ++s;
  bool negative = false;
  if (*s == '-' || *s == '+') negative = *s++ == '-';
  uint32_t value = 0;
  for (; std::isdigit(static_cast<unsigned char>(*s)); ++s) value = value * 10u + static_cast<uint32_t>(*s - '0');
  if (negative) value = 0u - value;
  return static_cast<int16_t>(static_cast<uint16_t>(value));
}

// Keeps the path up to and including its last slash: "/opt/w/wopple" gives "/opt/w/". A path with
// no slash, or only the leading one, gives "./"; null leaves StartupPath as it is but still picks
// the INI path.
void GetStartupPathFrom(const char* exePath) {
  if (exePath != nullptr) {
    const char* slash = std::strrchr(exePath, '/');
    if (slash != nullptr && slash != exePath) {
      std::snprintf(StartupPath, sizeof StartupPath, "%.*s/", static_cast<int>(slash - exePath), exePath);
    } else {
      std::snprintf(StartupPath, sizeof StartupPath, "./");
    }
  }
  ChooseIniPath();
}

// The folder must end in a slash, as GetStartupPath appends a file name and the result is then cut
// at its last slash: "/opt/w" would end up as "/opt/".
void UseProgramFolder(const char* folder) { programFolder = folder != nullptr ? folder : ""; }

void GetStartupPath() {
  if (!programFolder.empty()) {
    GetStartupPathFrom((programFolder + "wopple").c_str());
    return;
  }
  char exe[kPathSize];
  // readlink writes no terminator, so one byte is kept free for it.
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) {
    GetStartupPathFrom(nullptr);
    return;
  }
  exe[n] = '\0';
  GetStartupPathFrom(exe);
}

const char* SettingsFilePath() { return INIPath; }

void GetBoard() {
  char text[10];
  char firstRun[12];
  std::snprintf(firstRun, sizeof firstRun, "%d", firstStartBoard);
  Read("Game", "Board", firstRun, text, sizeof text);
  BoardID = ini::atoi(text);
  if (host->LowResOnly() || BoardID < 0 || BoardID >= kBoardCount) BoardID = kLowColourBoard;
  CheckBoardItems();
}

void SetBoard(int id) {
  BoardID = static_cast<int16_t>(id);
  char text[12];
  // Written unsigned, which ini::atoi reverses: -1 is stored as 65535 and read back as -1.
  std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(static_cast<uint16_t>(BoardID)));
  Write("Game", "Board", text);
  CheckBoardItems();
}

void GetMusic() { MusicOn = ReadSwitch("Music", IDM_MUSIC); }
void GetSound() { SoundOn = ReadSwitch("Sound", IDM_SOUNDFX); }

void GetFastGame() { FastGame = ReadSwitch("Fast", IDM_FASTGAME, firstStartFast ? "YES" : "NO"); }
void GetShowMoves() { ShowMoves = ReadSwitch("ShowMoves", IDM_SHOWMOVES); }
void GetSpeech() { SpeechOn = ReadSwitch("Speech", IDM_SPEECH, "NO"); }

void GetNetworkServer() { Read("Network", "Server", "localhost", NetworkServer, sizeof NetworkServer); }

void SetSpeech(int state) {
  SpeechOn = static_cast<int16_t>(state);
  WriteSwitch("Speech", IDM_SPEECH, state);
}

void SetFastGame(int state) {
  FastGame = static_cast<int16_t>(state);
  WriteSwitch("Fast", IDM_FASTGAME, state);
}

void SetShowMoves(int state) {
  ShowMoves = static_cast<int16_t>(state);
  WriteSwitch("ShowMoves", IDM_SHOWMOVES, state);
}

void SetMusic(int state) {
  MusicOn = static_cast<int16_t>(state);
  WriteSwitch("Music", IDM_MUSIC, state);
}

void SetSound(int state) {
  SoundOn = static_cast<int16_t>(state);
  WriteSwitch("Sound", IDM_SOUNDFX, state);
}

void GetScores() {
  for (int i = 0; i < 3; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "PLAYER%d", i + 1);
    Read("Scores", key, "Nemo", HighScores[i].name, sizeof HighScores[i].name);
    char text[20];
    std::snprintf(key, sizeof key, "SCORE%d", i + 1);
    Read("Scores", key, "000100", text, sizeof text);
    HighScores[i].score = ReadScore(text);
  }
}

void SaveScores() {
  HoldProfileWrites();
  for (int i = 0; i < 3; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "PLAYER%d", i + 1);
    Write("Scores", key, HighScores[i].name);
    char text[24];
    std::snprintf(key, sizeof key, "SCORE%d", i + 1);
    // Six digits with leading zeros, the form of the default in GetScores: 100 becomes 000100.
    std::snprintf(text, sizeof text, "%06ld", static_cast<long>(HighScores[i].score));
    Write("Scores", key, text);
  }
  WriteHeldProfile();
}

void GetMainWindow() {
  char text[10];
  Read("MainWindow", "WindowX", "0", text, sizeof text);
  MainWindowPos.x = ini::atoi(text);
  Read("MainWindow", "WindowY", "0", text, sizeof text);
  MainWindowPos.y = ini::atoi(text);
}

void SetMainWindow() {
  // Read only when the host reports a window; otherwise the last known position is written again.
  int16_t x, y;
  if (host->MainWindowTopLeft(x, y)) {
    MainWindowPos.x = x;
    MainWindowPos.y = y;
  }
  char text[12];
  std::snprintf(text, sizeof text, "%d", MainWindowPos.x);
  Write("MainWindow", "WindowX", text);
  std::snprintf(text, sizeof text, "%d", MainWindowPos.y);
  Write("MainWindow", "WindowY", text);
}

// InitINI leaves the setting at -1, so SaveINI does not touch the file's scale until something
// sets one. 0 passes null in place of a value, as SetLanguage does for the system's language.
void SetScale() {
  if (ScaleSetting < 0) return;
  if (ScaleSetting == 0) {
    WritePrivateProfileString("MainWindow", "Scale", nullptr, INIPath);
    return;
  }
  char text[12];
  std::snprintf(text, sizeof text, "%d", ScaleSetting);
  Write("MainWindow", "Scale", text);
}

// The Language item of the setting: the system's, or the language's row + 1.
void CheckLanguageItems() {
  int chosen = 0;
  for (size_t i = 0; i < kLanguageCount; ++i)
    if (std::strcmp(LanguageSetting, kLanguages[i].code) == 0) chosen = static_cast<int>(i) + 1;
  // Runs one past the last language row because item 0 is the system's language.
  for (int i = 0; i <= static_cast<int>(kLanguageCount); ++i)
    host->CheckMenuItem(static_cast<uint16_t>(IDM_LANGUAGE0 + i), i == chosen);
}

// Finds the INI path itself, so it also works before InitINI. An unknown code is cleared and
// counts as the system's language.
void GetLanguage() {
  GetStartupPath();
  Read("Game", "Language", "", LanguageSetting, sizeof LanguageSetting);
  if (FindLanguage(LanguageSetting) == nullptr) LanguageSetting[0] = '\0';
  CheckLanguageItems();
}

void SetLanguage(const char* code) {
  std::snprintf(LanguageSetting, sizeof LanguageSetting, "%s", FindLanguage(code) != nullptr ? code : "");
  WritePrivateProfileString("Game", "Language", LanguageSetting[0] != '\0' ? LanguageSetting : nullptr, INIPath);
  CheckLanguageItems();
}

void InitINI() {
  ScaleSetting = -1;
  GetStartupPath();
  GetLanguage();
  GetBoard();
  GetMusic();
  GetSound();
  GetFastGame();
  GetShowMoves();
  GetSpeech();
  GetNetworkServer();
  GetScores();
  GetMainWindow();
}

void SaveINI() {
  // Every value, one write of the file.
  HoldProfileWrites();
  SetMainWindow();
  SetScale();
  SaveScores();
  // The setters are handed their own globals: the values stay as they are, while the file entries
  // and menu marks are set afresh.
  SetMusic(MusicOn);
  SetSound(SoundOn);
  SetFastGame(FastGame);
  SetShowMoves(ShowMoves);
  SetSpeech(SpeechOn);
  SetBoard(BoardID);
  WriteHeldProfile();
}
