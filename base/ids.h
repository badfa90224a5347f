// The numbers that name things across the program: the menu commands, the controls of the
// boxes, the sound effects. The values are the classic ones. resources/boxes.rc uses these
// names too: wopple-rc reads this file (one `NAME = number` a line).
#pragma once

#include <cstdint>

// Menu commands.
constexpr uint16_t IDM_NEWGAME = 100;
constexpr uint16_t IDM_LOADGAME = 105;
constexpr uint16_t IDM_SAVEGAME = 106;
// The page's own: the game in progress as a file for the browser to download, and a saved
// game from a file of the player's computer.
constexpr uint16_t IDM_DOWNLOADGAME = 110;
constexpr uint16_t IDM_OPENFILE = 111;
// Ours: the game as text, and the statistics of the history.
constexpr uint16_t IDM_EXPORTRECORD = 109;
constexpr uint16_t IDM_STATISTICS = 112;
// Ours: a game against a player elsewhere, through a chat server.
constexpr uint16_t IDM_PLAYONLINE = 113;
// Ours: the games of the history, and the replay viewer's items (Game, Replay); above
// the themes' and the Help menu's commands.
constexpr uint16_t IDM_HISTORY = 240;
constexpr uint16_t IDM_REPLAYPLAY = 241;
constexpr uint16_t IDM_REPLAYBACK = 242;
constexpr uint16_t IDM_REPLAYFORWARD = 243;
constexpr uint16_t IDM_REPLAYSTART = 244;
constexpr uint16_t IDM_REPLAYEND = 245;
constexpr uint16_t IDM_REPLAYSPEED1 = 246;
constexpr uint16_t IDM_REPLAYSPEED2 = 247;
constexpr uint16_t IDM_REPLAYSPEED4 = 248;
constexpr uint16_t IDM_REPLAYHERE = 249;
constexpr uint16_t IDM_REPLAYCLOSE = 250;
constexpr uint16_t IDM_EXIT = 107;
constexpr uint16_t IDM_HIGHSCORES = 108;
constexpr uint16_t IDM_SOUNDFX = 120;
constexpr uint16_t IDM_MUSIC = 121;
constexpr uint16_t IDM_UNDO = 122;
constexpr uint16_t IDM_MOVEFORME = 123;
// Our Options items: the computer's speed, the carried stone's destinations shown.
constexpr uint16_t IDM_FASTGAME = 124;
constexpr uint16_t IDM_SHOWMOVES = 125;
constexpr uint16_t IDM_SPEECH = 126;
// Ours: the Expert's hint for the person to move.
constexpr uint16_t IDM_HINT = 127;
// Board theme n is IDM_BOARD0 + n (base/themes.h: ThemeCommand); theme 0 has no item.
constexpr uint16_t IDM_BOARD0 = 130;
constexpr uint16_t IDM_RULES = 190;
constexpr uint16_t IDM_ABOUT = 191;
constexpr uint16_t IDM_CREDITS = 192;
// Options, Language: the system's (IDM_LANGUAGE0), then kLanguages[n - 1] (base/i18n.h).
constexpr uint16_t IDM_LANGUAGE0 = 200;
constexpr uint16_t IDM_LANGUAGE1 = 201;
constexpr uint16_t IDM_LANGUAGE2 = 202;
constexpr uint16_t IDM_LANGUAGE3 = 203;
constexpr uint16_t IDM_LANGUAGE4 = 204;
constexpr uint16_t IDM_LANGUAGE5 = 205;

// Controls of the boxes. A text that is never addressed has -1.
constexpr int IDC_STATIC = -1;
// The timed information box.
constexpr int IDC_PAUSETEXT = 110;
// The New Game box.
constexpr int IDC_TOURNAMENT = 100;
constexpr int IDC_NAME1 = 101;
constexpr int IDC_TYPE1 = 102;
constexpr int IDC_NAME2 = 103;
constexpr int IDC_TYPE2 = 104;
// The high-score box: row i's name is IDC_SCORENAME0 + i, its score IDC_SCOREVALUE0 + i.
constexpr int IDC_SCORENAME0 = 200;
constexpr int IDC_SCORENAME1 = 201;
constexpr int IDC_SCORENAME2 = 202;
constexpr int IDC_SCOREVALUE0 = 210;
constexpr int IDC_SCOREVALUE1 = 211;
constexpr int IDC_SCOREVALUE2 = 212;
// The History box's list of games.
constexpr int IDC_HISTORYLIST = 300;
// The Play Online box.
constexpr int IDC_ONLINEHOST = 310;
constexpr int IDC_ONLINECODE = 311;
constexpr int IDC_ONLINECOPY = 312;
constexpr int IDC_ONLINEJOINCODE = 313;
constexpr int IDC_ONLINEJOIN = 314;
constexpr int IDC_ONLINESTATUS = 315;
// The desktop's file boxes.
constexpr int IDC_FILENAME = 1152;
constexpr int IDC_FILES = 1120;
constexpr int IDC_FOLDERS = 1121;
constexpr int IDC_FOLDERPATH = 1088;
constexpr int IDC_FILETYPES = 1136;
constexpr int IDC_DRIVES = 1137;

// The sound effects; PICKUP to SCORE have a file per board theme, WIN two to pick from.
enum GameSound : int16_t {
  FX_GIVEDICE = 0,
  FX_DICEROLL = 1,
  FX_DICECLAY = 2,
  FX_PICKUP = 3,
  FX_PUTDOWN = 4,
  FX_CAPTURE = 5,
  FX_CANCEL = 6,
  FX_SCORE = 7,
  FX_BOO = 8,
  FX_WIN = 9,
};
