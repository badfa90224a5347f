// The main window's menu: the resource as the game expects it, the states the game sets,
// and choosing items with the keyboard and the mouse.
#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "base/ids.h"
#include "base/themes.h"
#include "tests/boxes/fixture.h"

namespace {

// What one command of the menu must look like. The test finds the item by id and compares text and
// state whole, so a state of 0 also says that the item is neither checked nor grayed, and
// MF_CHECKED alone that it can be chosen.
struct Item {
  const char* popup;  // the top pop-up
  const char* text;
  UINT id;
  UINT state;  // MF_CHECKED, MF_GRAYED
};

// The order of the theme items matters: the layout test below takes them out of this table in turn
// and expects the same order in the sub-menu. Français is split into two literals because a hex
// escape takes in every hex digit that follows, so the "a" would become part of \xE7.
const Item kItems[] = {
    {"&Game", "&New Game", IDM_NEWGAME, 0},
    {"&Game", "&Load Game", IDM_LOADGAME, 0},
    {"&Game", "&Save Game", IDM_SAVEGAME, 0},
    {"&Game", "&Undo Move", IDM_UNDO, 0},
    {"&Game", "&Move for me", IDM_MOVEFORME, 0},
    {"&Game", "H&int", IDM_HINT, 0},
    {"&Game", "&High Scores", IDM_HIGHSCORES, 0},
    {"&Game", "Export &Record\x85", IDM_EXPORTRECORD, 0},  // the menu is in code page 1252: … is 0x85
    {"&Game", "S&tatistics\x85", IDM_STATISTICS, 0},
    {"&Game", "Play &Online\x85", IDM_PLAYONLINE, 0},
    {"&Game", "&Games\x85", IDM_HISTORY, 0},
    // The replay viewer's items, in the Replay sub-menu: grayed until a replay is open.
    {"&Game", "&Play or Pause", IDM_REPLAYPLAY, MF_GRAYED},
    {"&Game", "Speed &1\xD7", IDM_REPLAYSPEED1, MF_CHECKED | MF_GRAYED},
    {"&Game", "Speed &4\xD7", IDM_REPLAYSPEED4, MF_GRAYED},
    {"&Game", "Play from &here", IDM_REPLAYHERE, MF_GRAYED},
    {"&Game", "&Close the Replay", IDM_REPLAYCLOSE, MF_GRAYED},
    {"&Game", "&Exit", IDM_EXIT, 0},
    {"&Options", "&Sound FX", IDM_SOUNDFX, MF_CHECKED},
    {"&Options", "&Music", IDM_MUSIC, MF_CHECKED},
    {"&Options", "&Wopple", IDM_BOARD0 + 1, MF_CHECKED},
    {"&Options", "&Marble", IDM_BOARD0 + 2, MF_GRAYED},
    {"&Options", "&Planes", IDM_BOARD0 + 3, MF_GRAYED},
    {"&Options", "&Trains", IDM_BOARD0 + 4, MF_GRAYED},
    {"&Options", "&Space", IDM_BOARD0 + 5, MF_GRAYED},
    {"&Options", "&Arthur", IDM_BOARD0 + 6, MF_GRAYED},
    {"&Options", "&High Contrast", IDM_BOARD0 + 7, MF_GRAYED},
    {"&Options", "&Fast Game", IDM_FASTGAME, 0},
    {"&Options", "Show M&oves", IDM_SHOWMOVES, MF_CHECKED},
    {"&Options", "S&peech", IDM_SPEECH, 0},
    {"&Options", "&System's Language", IDM_LANGUAGE0, MF_CHECKED},
    {"&Options", "&English", IDM_LANGUAGE1, 0},
    {"&Options", "&Deutsch", IDM_LANGUAGE2, 0},
    {"&Options",
     "&Fran\xE7"
     "ais",
     IDM_LANGUAGE3, 0},
    {"&Options", "Esp&a\xF1ol", IDM_LANGUAGE4, 0},
    {"&Options", "&Polski", IDM_LANGUAGE5, 0},
    {"&Help", "&Credits", IDM_CREDITS, 0},
    {"&Help", "&About Wopple", IDM_ABOUT, 0},
    {"&Help", "&Rules", IDM_RULES, 0},
};

// flags says how item is read: a position from 0 with MF_BYPOSITION, a command id with
// MF_BYCOMMAND. The buffer has room for 63 characters and the terminator, so a longer text could
// not be compared whole.
std::string Str(HMENU m, UINT item, UINT flags) {
  char buffer[64];
  GetMenuString(m, item, buffer, sizeof buffer, flags);
  return buffer;
}

TEST_F(BoxTest, TheMainMenuHoldsTheGamesItemsWithTheirIdsAndStates) {
  HMENU menu = GetMenu(main);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(GetMenuItemCount(menu), 3);
  EXPECT_EQ(Str(menu, 0, MF_BYPOSITION), "&Game");
  EXPECT_EQ(Str(menu, 1, MF_BYPOSITION), "&Options");
  EXPECT_EQ(Str(menu, 2, MF_BYPOSITION), "&Help");
  // The bar's handle is enough here: a lookup by command also goes through the pop-ups and their
  // sub-menus, which is how the replay and theme items are found.
  for (const Item& it : kItems) {
    SCOPED_TRACE(it.text);
    EXPECT_EQ(Str(menu, it.id, MF_BYCOMMAND), it.text);
    EXPECT_EQ(GetMenuState(menu, it.id, MF_BYCOMMAND), it.state);
  }
  // The layout of the pop-ups, separators and the theme sub-menu included.
  HMENU game = GetSubMenu(menu, 0), options = GetSubMenu(menu, 1), help = GetSubMenu(menu, 2);
  // Positions count separators too, so inserting a line anywhere in a pop-up shifts the numbers
  // checked after it.
  EXPECT_EQ(GetMenuItemCount(game), 13);
  EXPECT_EQ(Str(game, 11, MF_BYPOSITION), "Histor&y");
  HMENU history = GetSubMenu(game, 11);
  EXPECT_EQ(GetMenuItemCount(history), 4);
  EXPECT_EQ(Str(history, 3, MF_BYPOSITION), "Re&play");
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(history, 3)), 12);
  EXPECT_EQ(GetMenuState(game, 3, MF_BYPOSITION), MF_SEPARATOR);
  // Our hint right after the classic Move for me.
  EXPECT_EQ(GetMenuItemID(game, 5), IDM_MOVEFORME);
  EXPECT_EQ(GetMenuItemID(game, 6), IDM_HINT);
  EXPECT_EQ(GetMenuState(game, 7, MF_BYPOSITION), MF_SEPARATOR);
  // The classic four, then a separator and our three switches, a separator and Language.
  EXPECT_EQ(GetMenuItemCount(options), 10);
  EXPECT_EQ(GetMenuState(options, 8, MF_BYPOSITION), MF_SEPARATOR);
  EXPECT_EQ(Str(options, 9, MF_BYPOSITION), "&Language");
  EXPECT_EQ(GetMenuState(options, 4, MF_BYPOSITION), MF_SEPARATOR);
  EXPECT_EQ(Str(options, 5, MF_BYPOSITION), "&Fast Game");
  EXPECT_EQ(Str(options, 3, MF_BYPOSITION), "&Board Theme");
  // For an item that opens a sub-menu, GetMenuState also puts the number of its items in the high
  // byte, so only the MF_POPUP bit is compared.
  EXPECT_EQ(GetMenuState(options, 3, MF_BYPOSITION) & MF_POPUP, MF_POPUP);
  // The theme sub-menu: the theme items above in their order, then any later theme's, one
  // for each theme that has a menu text, each with a letter of its own.
  HMENU themes = GetSubMenu(options, 3);
  std::vector<const Item*> classic;
  // Both bounds are strict or end before the count: theme 0 is left out, and so is any id from
  // IDM_BOARD0 + kBoardCount on.
  for (const Item& it : kItems)
    if (it.id > IDM_BOARD0 && it.id < IDM_BOARD0 + kBoardCount) classic.push_back(&it);
  int offered = 0;
  // Each comparison adds 1 or 0, so a theme without a menu text adds nothing to the expected
  // length of the sub-menu.
  for (const BoardTheme& t : kBoardThemes) offered += t.menuText != nullptr;
  ASSERT_EQ(GetMenuItemCount(themes), offered);
  std::set<char> letters;
  for (int pos = 0; pos < offered; ++pos) {
    const std::string text = Str(themes, static_cast<UINT>(pos), MF_BYPOSITION);
    // Themes past the ones in kItems have no expected text or id here; for them only the letter
    // check below applies.
    if (static_cast<size_t>(pos) < classic.size()) {
      EXPECT_EQ(text, classic[static_cast<size_t>(pos)]->text) << pos;
      EXPECT_EQ(GetMenuItemID(themes, pos), classic[static_cast<size_t>(pos)]->id) << pos;
    }
    const size_t amp = text.find('&');
    ASSERT_NE(amp, std::string::npos) << text;
    // insert answers false in second when the letter is already there, which is how a duplicate
    // fails. Upper case makes "&s" and "&S" the same letter, and the cast to unsigned char keeps
    // bytes above 0x7F within what toupper accepts.
    EXPECT_TRUE(letters.insert(static_cast<char>(std::toupper(static_cast<unsigned char>(text[amp + 1])))).second)
        << text << ": a letter of its own";
  }
  EXPECT_EQ(GetMenuItemCount(help), 4);
  EXPECT_EQ(GetMenuState(menu, IDM_BOARD0, MF_BYCOMMAND), 0xFFFFFFFF) << "theme 0 has no item";
  EXPECT_EQ(LoadMenu(nullptr, "NoSuchMenu"), nullptr);
  EXPECT_NE(LoadMenu(nullptr, "mainmenu"), nullptr) << "names in any case";
}

TEST_F(BoxTest, EnablingAndCheckingAnswerThePreviousState) {
  HMENU menu = GetMenu(main);
  EXPECT_EQ(EnableMenuItem(menu, IDM_UNDO, MF_GRAYED), MF_ENABLED);
  // The answer is the state before the call, so this line also proves that the graying above took
  // effect.
  EXPECT_EQ(EnableMenuItem(menu, IDM_UNDO, MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(CheckMenuItem(menu, IDM_SOUNDFX, MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(menu, IDM_BOARD0 + 1, MF_UNCHECKED), MF_CHECKED) << "found in the sub-menu by command";
  EXPECT_EQ(CheckMenuItem(menu, IDM_BOARD0 + 2, MF_CHECKED), MF_UNCHECKED);
  // Checked and grayed are separate flags: checking the item in the line above must leave it
  // grayed.
  EXPECT_EQ(GetMenuState(menu, IDM_BOARD0 + 2, MF_BYCOMMAND), MF_CHECKED | MF_GRAYED);
  // An id that no item has is answered with all bits set, which cannot be mistaken for MF_ENABLED,
  // whose value is 0.
  EXPECT_EQ(EnableMenuItem(menu, 999, MF_GRAYED), 0xFFFFFFFF);
  EXPECT_EQ(CheckMenuItem(menu, IDM_BOARD0, MF_CHECKED), 0xFFFFFFFF);
}

TEST_F(BoxTest, TheBarTakesItsOwnLineAndTheClientAreaKeepsItsSize) {
  RECT client;
  GetClientRect(main, &client);
  EXPECT_EQ(client.right, 480);
  EXPECT_EQ(client.bottom, 256);
  RECT outer;
  GetWindowRect(main, &outer);
  EXPECT_EQ(outer.bottom - outer.top,
            256 + GetSystemMetrics(SM_CYMENU) + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYBORDER));
  // The bar shows the pop-ups' names: dark ink on the bar's grey, shown on the screen.
  const int bar = GetSystemMetrics(SM_CYMENU);
  int ink = 0;
  const auto* shown = desk.backend().NativeOf(main);
  ASSERT_NE(shown, nullptr);
  // The bar is the top part of the window's shown pixels, in rows of 480. Counting black pixels in
  // its first 150 columns shows that text was drawn without depending on the exact shape of the
  // letters.
  for (int y = 0; y < bar; ++y)
    for (int x = 0; x < 150; ++x) ink += shown->shownPixels[static_cast<size_t>(y) * 480 + x] == 0;
  EXPECT_GT(ink, 30);
}

struct Choice {
  const char* name;
  std::vector<UINT> keys;  // after Alt+letter
  // 0 presses and releases Alt alone, which enters the bar without opening a pop-up; keys then
  // start from there.
  char letter;
  UINT command;  // 0: none
};

class MenuKeys : public BoxTest, public ::testing::WithParamInterface<Choice> {};

// The letter is pressed while Alt is held and the other keys after its release. Each case must end
// with the menu closed, by a choice or by enough Escapes, since the last checks expect the window
// to have the keyboard again.
TEST_P(MenuKeys, ChooseTheirItem) {
  const Choice& c = GetParam();
  // This is done for every case, so no case can expect this command to be chosen.
  EnableMenuItem(GetMenu(main), 123, MF_GRAYED);
  desk.keyDown(VK_MENU);
  if (c.letter != 0) desk.press(static_cast<UINT>(c.letter));
  desk.keyUp(VK_MENU);
  for (UINT k : c.keys) desk.press(k);
  if (c.command == 0) {
    EXPECT_TRUE(mainCommands.empty());
  } else {
    ASSERT_EQ(mainCommands.size(), 1u);
    EXPECT_EQ(mainCommands[0].first, c.command);
    EXPECT_EQ(mainCommands[0].second, 0) << "lParam 0: a menu choice";
  }
  EXPECT_EQ(GetFocus(), main) << "the menu is left";
  // A menu still open would take this key. The press ends with the key's release, so WM_KEYUP is
  // the last message the window gets.
  desk.press(VK_DOWN);
  EXPECT_EQ(mainMessages.back(), static_cast<UINT>(WM_KEYUP)) << "keys go to the window again";
}

// Opening a pop-up selects its first item, and moves skip separators: in Game, three Downs go from
// New Game over Load and Save to Undo Move. Escape closes one level at a time, so a case inside
// the theme sub-menu needs three: sub-menu, pop-up, bar. The case names become test names and must
// be unique, of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Keyboard, MenuKeys,
    ::testing::Values(
        Choice{"AltLetterOpensWithTheFirstItem", {VK_RETURN}, 'G', IDM_NEWGAME},
        Choice{"DownMovesPastSeparators", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, 'G', IDM_UNDO},
        Choice{"UpWrapsToTheLastItem", {VK_UP, VK_RETURN}, 'G', IDM_EXIT},
        Choice{"ALetterChoosesItsItem", {'H'}, 'G', IDM_HIGHSCORES},
        Choice{"TheRecordsLetterChoosesIt", {'R'}, 'G', IDM_EXPORTRECORD},
        Choice{"TheStatisticsLetterChoosesIt", {'Y', 'T'}, 'G', IDM_STATISTICS},
        Choice{"TheHistoryLetterChoosesIt", {'Y', 'G'}, 'G', IDM_HISTORY},
        Choice{"TheOnlineLetterChoosesIt", {'O'}, 'G', IDM_PLAYONLINE},
        Choice{
            "GrayedItemsCannotBeChosen", {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE, VK_ESCAPE}, 'G', 0},
        Choice{"TheSubMenuOpensToTheRight", {VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN}, 'O', IDM_BOARD0 + 1},
        Choice{"GrayedThemesCannotBeChosen", {'B', 'M', VK_ESCAPE, VK_ESCAPE, VK_ESCAPE}, 'O', 0},
        Choice{"LeftLeavesTheSubMenu", {VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT, VK_UP, VK_RETURN}, 'O', IDM_MUSIC},
        Choice{"RightMovesAlongTheBar", {VK_RIGHT, 'R'}, 'O', IDM_RULES},
        Choice{"AltAloneThenArrowsAndEnter", {VK_LEFT, VK_DOWN, VK_RETURN}, 0, IDM_CREDITS},
        Choice{"AltAloneThenALetter", {'G', 'E'}, 0, IDM_EXIT},
        Choice{"EscapeLeavesTheMenu", {VK_ESCAPE, VK_ESCAPE}, 'H', 0},
        Choice{"AnUnknownLetterBeepsAndStays", {'Z', 'A'}, 'H', IDM_ABOUT}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace

namespace {

constexpr int kItem = 21;  // a pop-up line: the font's height and three pixels above and below

constexpr int kSeparatorLine = 8;
constexpr int kBarHeight = 20;

// Client y of the Game pop-up's top: under the bar, or over it when the pop-up is taller
// than the room under the bar (as it is in a window of the board's own size).
int GameTop(HWND main) {
  HMENU game = GetSubMenu(GetMenu(main), 0);
  // Starts with the 3 pixels above the first line and the 3 below the last.
  int height = 6;
  for (int i = 0; i < GetMenuItemCount(game); ++i)
    height += GetMenuState(game, i, MF_BYPOSITION) == MF_SEPARATOR ? kSeparatorLine : kItem;
  RECT client;
  GetClientRect(main, &client);
  // With 13 lines, at least two of them separators, the height is at most 6 + 11 x 21 + 2 x 8 =
  // 253, which fits in 256 and gives 0. One more item would pass 256 and move the top to -20,
  // which is why the tests ask here instead of assuming 0.
  return height <= client.bottom ? 0 : -kBarHeight;
}

int ItemY(int index) { return 3 + index * kItem + kItem / 2; }

TEST_F(BoxTest, TheMouseOpensAPopUpAndChoosesAnItem) {
  const int top = GameTop(main);
  // Read before the menu opens, so that the same pixel can show both that the pop-up covers it and
  // that it is restored afterwards.
  const COLORREF before = desk.pixel(main, 30, top + ItemY(1));
  // The bar lies above the client area, so its points have a negative y; -10 is halfway up its 20
  // pixels.
  desk.click(main, 12, -10);  // "Game" on the bar
  EXPECT_NE(desk.pixel(main, 30, top + ItemY(1)), before) << "the pop-up lies over the client area";
  EXPECT_EQ(desk.pixel(main, 5, top + ItemY(1)), RGB(192, 192, 192));
  desk.click(main, 30, top + ItemY(1));
  ASSERT_EQ(mainCommands.size(), 1u);
  EXPECT_EQ(mainCommands[0].first, IDM_LOADGAME) << "&Load Game";
  EXPECT_EQ(mainCommands[0].second, 0);
  EXPECT_EQ(desk.pixel(main, 30, top + ItemY(1)), before) << "what lay under the pop-up is back";
}

TEST_F(BoxTest, GrayedItemsIgnoreTheMouseAndAClickElsewhereLeavesTheMenu) {
  const int top = GameTop(main);
  EnableMenuItem(GetMenu(main), 122, MF_GRAYED);
  desk.click(main, 12, -10);
  desk.click(main, 30, top + ItemY(3) + 8);  // "&Undo Move", below the first separator
  EXPECT_TRUE(mainCommands.empty());
  EXPECT_NE(desk.pixel(main, 5, top + ItemY(1)), RGB(255, 255, 255)) << "still open";
  // Forgets the earlier clicks, so that the counts below start from the click that closes the
  // menu.
  mainMessages.clear();
  desk.click(main, 400, 200);
  EXPECT_TRUE(mainCommands.empty());
  EXPECT_EQ(std::count(mainMessages.begin(), mainMessages.end(), WM_LBUTTONDOWN), 0)
      << "the click that closed the menu does nothing else";
  EXPECT_EQ(desk.pixel(main, 5, top + ItemY(1)), RGB(255, 255, 255)) << "closed";
  desk.click(main, 400, 200);
  EXPECT_EQ(std::count(mainMessages.begin(), mainMessages.end(), WM_LBUTTONDOWN), 1);
}

TEST_F(BoxTest, TheSubMenuOpensWhenThePointerRestsOnItsItem) {
  desk.click(main, 70, -10);  // "Options"
  // The middle of the third line, Board Theme: the 3 pixels at the top, two items, the separator
  // and half an item, 3 + 42 + 8 + 10 = 63.
  const int theme = 3 + 2 * kItem + 8 + kItem / 2;
  // The pointer first rests on the parent line to open the sub-menu, then moves across at the same
  // height, so it does not pass over another line of Options on its way.
  desk.moveTo(main, 100, theme);
  desk.moveTo(main, 220, theme);  // "&Wopple", first of the sub-menu, beside its parent line
  desk.click(main, 220, theme);
  ASSERT_EQ(mainCommands.size(), 1u);
  EXPECT_EQ(mainCommands[0].first, IDM_BOARD0 + 1u);
}

TEST_F(BoxTest, TheProgramKeepsDrawingUnderAnOpenMenu) {
  desk.keyDown(VK_MENU);
  desk.press('G');
  desk.keyUp(VK_MENU);
  Run([](HWND w) {
    HDC dc = GetDC(w);
    SetBkColor(dc, RGB(255, 0, 0));
    RECT all{0, 0, 480, 256};
    // With ETO_OPAQUE and no text, this call just fills the rectangle with the background colour.
    ExtTextOut(dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    ReleaseDC(w, dc);
  });
  EXPECT_TRUE(done()) << "the program's messages are handled while the menu is open";
  EXPECT_EQ(desk.pixel(main, 300, 100), RGB(255, 0, 0));
  EXPECT_EQ(desk.pixel(main, 5, ItemY(1)), RGB(192, 192, 192)) << "the pop-up stays on top";
  desk.press(VK_ESCAPE);
  desk.press(VK_ESCAPE);
  // The pop-up covered this pixel while the program drew, so putting back a picture saved when the
  // menu opened would not show red here.
  EXPECT_EQ(desk.pixel(main, 5, ItemY(1)), RGB(255, 0, 0)) << "and the program's drawing is what remains";
}

}  // namespace
