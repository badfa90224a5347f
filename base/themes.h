// The board themes, declared once. A theme's number (BoardID) is its row here, and
// everything that tells the themes apart is a column: the names of its pictures, its item
// in the Board Theme menu (wopple-rc writes the items from this table), which of the two
// game-over shows a person's win gets, and which recipes the build's generators use for its
// board effects and its song. The settings' range, the generators' lists of files and the
// art sheet are counted from it too. The art of a theme is drawn in tools/art/boards.cpp,
// found there by the theme's key.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "base/ids.h"

// How the build makes a theme's five board effects (pick-up, put-down, capture, cancel,
// score): tools/sounds/themed.cpp has one recipe for each.
enum class ThemeEffects : uint8_t {
  kWood,      // wooden pieces on a wooden board
  kStone,     // polished stone pieces, glockenspiel for a score
  kMarble,    // glassy marble clicks and chimes
  kAircraft,  // engines, a touch-down, a dive and its crash
  kRailway,   // rail joints, steam and the whistle
  kSpace,     // bleeps, a laser and a blast
  kCourt,     // a lute, crossed swords and a herald's fanfare
};

// How the build makes a theme's song: tools/sounds/songs.cpp has one recipe for each.
enum class ThemeSong : uint8_t {
  kBouncy,      // square lead, octave-jumping bass
  kCalm,        // flute over vibraphone and strings
  kCourtDance,  // harpsichord and strings
  kSwing,       // trumpet and a brass section
  kBoogie,      // harmonica and steel guitar on the train beat
  kSynth,       // saw-tooth lead, pad and synth bass
  kMinstrel,    // recorder and a lute-like guitar
};

struct BoardTheme {
  // Names the theme's pictures: the board is the key, the stones the key followed by the
  // side's digit (resource names match without regard to case).
  const char* key;
  // The theme's item in the Board Theme menu; nullptr for none (the low-colour theme is
  // chosen by the display, never from the menu).
  const char* menuText;
  ThemeEffects effects;
  ThemeSong song;
  // A person's win on this theme gets the second game-over show (PaintGameOver2), else
  // the first.
  bool secondShow;
};

// clang-format off
// themes:begin (tools/sounds/CMakeLists.txt counts the rows between these two lines)
inline constexpr BoardTheme kBoardThemes[] = {
    // key      menu text   board effects           song                    second show
    {"zek",     nullptr,    ThemeEffects::kWood,     ThemeSong::kBouncy,     false},
    {"wopple",  "&Wopple",  ThemeEffects::kStone,    ThemeSong::kCalm,       false},
    {"marble",  "&Marble",  ThemeEffects::kMarble,   ThemeSong::kCourtDance, false},
    {"planes",  "&Planes",  ThemeEffects::kAircraft, ThemeSong::kSwing,      true},
    {"trains",  "&Trains",  ThemeEffects::kRailway,  ThemeSong::kBoogie,     false},
    {"space",   "&Space",   ThemeEffects::kSpace,    ThemeSong::kSynth,      true},
    {"fantasy", "&Arthur",  ThemeEffects::kCourt,    ThemeSong::kMinstrel,   false},
    {"contrast", "&High Contrast", ThemeEffects::kStone, ThemeSong::kCalm,     false},
};
// themes:end
// clang-format on

// The number of themes: BoardID runs from 0 to kBoardCount - 1.
constexpr int kBoardCount = static_cast<int>(std::size(kBoardThemes));
// The theme a display of fewer than 256 colours is held to, and the one a settings value
// out of range falls back to.
constexpr int kLowColourBoard = 0;
// The theme of a first start, before the settings name one.
constexpr int kFirstRunBoard = 1;

// The theme for a player who asks for more contrast.
constexpr int kHighContrastBoard = 7;

// Theme n's menu command is IDM_BOARD0 + n.
constexpr uint16_t ThemeCommand(int board) { return static_cast<uint16_t>(IDM_BOARD0 + board); }

// Whether a person's win on `board` gets the second game-over show; a board outside the
// table gets the first.
constexpr bool ThemeGetsSecondShow(int board) {
  return board >= 0 && board < kBoardCount && kBoardThemes[board].secondShow;
}

// A theme's picture as the art generator names it: the key in capitals, followed for a
// stone by the side's digit (side 0 or 1; -1 for the board).
inline std::string ThemePictureName(int board, int side = -1) {
  std::string name = kBoardThemes[board].key;
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (side >= 0) name += static_cast<char>('0' + side);
  return name;
}

namespace theme_checks {

constexpr bool KeysAreDistinctAndShort() {
  for (int a = 0; a < kBoardCount; ++a) {
    const std::string_view key = kBoardThemes[a].key;
    // The stones' names are formed in 32-byte buffers; the keys are lowercase names.
    if (key.empty() || key.size() > 24) return false;
    for (char c : key)
      if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    for (int b = 0; b < a; ++b)
      if (key == kBoardThemes[b].key) return false;
  }
  return true;
}

// Every theme but the low-colour one is offered in the menu.
constexpr bool OnlyTheLowColourThemeHasNoItem() {
  for (int n = 0; n < kBoardCount; ++n)
    if ((kBoardThemes[n].menuText == nullptr) != (n == kLowColourBoard)) return false;
  return true;
}

}  // namespace theme_checks

static_assert(theme_checks::KeysAreDistinctAndShort(), "theme keys: distinct lowercase names of 1 to 24 characters");
static_assert(theme_checks::OnlyTheLowColourThemeHasNoItem(), "every theme but the low-colour one needs a menu text");
static_assert(kLowColourBoard >= 0 && kLowColourBoard < kBoardCount);
static_assert(kHighContrastBoard < kBoardCount && std::string_view(kBoardThemes[kHighContrastBoard].key) == "contrast");
static_assert(kFirstRunBoard >= 0 && kFirstRunBoard < kBoardCount && kBoardThemes[kFirstRunBoard].menuText != nullptr,
              "the first-run theme is checked in the menu");
// The themes' menu commands must stay clear of the next commands (IDM_RULES and on).
static_assert(IDM_BOARD0 + kBoardCount <= IDM_RULES, "too many themes for their menu commands");
