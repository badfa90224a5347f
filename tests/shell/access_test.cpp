// Help for a player learning the game or seeing it less well: the carried stone's
// destinations marked, a fast game, boxes that close as every other box does.
#include <cstring>
#include <fstream>
#include <set>
#include <utility>
#include <vector>

#include "appstate/globals.h"
#include "game/board.h"
#include "game/moves.h"
#include "ini/ini.h"
#include "paint/paint.h"
#include "shell/game.h"
#include "shell/keys.h"
#include "shell/main.h"
#include "shell/speech.h"
#include "shell/turn.h"
#include "tests/paint/fixture.h"
#include "tests/shell/fixture.h"

namespace {

constexpr COLORREF kYellow = RGB(255, 255, 0);

struct CloseCase {
  const char* name;
  UINT id;
  const char* caption;
  bool closeButton;  // the title bar's close button, else Escape
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class BoxCloseTest : public PlayerTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(BoxCloseTest, ClosesAsOKDoes) {
  StartGame();
  Command(GetParam().id);
  ASSERT_EQ(BoxCaption(), GetParam().caption);
  if (GetParam().closeButton) desk.closeBox(Box());
  else desk.press(VK_ESCAPE);
  desk.runUntilIdle();
  EXPECT_EQ(Box(), Main()) << "the box closed";
  EXPECT_TRUE(IsWindowEnabled(Main()));
}

INSTANTIATE_TEST_SUITE_P(Boxes, BoxCloseTest,
                         ::testing::Values(CloseCase{"AboutByEscape", IDM_ABOUT, "Wopple?", false},
                                           CloseCase{"AboutByCloseButton", IDM_ABOUT, "Wopple?", true},
                                           CloseCase{"CreditsByEscape", IDM_CREDITS, "Important People", false},
                                           CloseCase{"CreditsByCloseButton", IDM_CREDITS, "Important People", true}),
                         [](const auto& p) { return std::string(p.param.name); });

// The window's board area, as shown.
std::vector<COLORREF> Board(HeadlessDesktop& desk, HWND w) {
  std::vector<COLORREF> all;
  for (int y = 32; y < 224; ++y)
    for (int x = 0; x < 480; ++x) all.push_back(desk.pixel(w, x, y));
  return all;
}

// The middle of a square's mark, and a pixel of its black edge.
bool Marked(HeadlessDesktop& desk, HWND w, int col, int row) {
  const int x = 32 * row + 16, y = 32 + 64 * col + 32;
  return desk.pixel(w, x, y) == kYellow && desk.pixel(w, x - 5, y) == RGB(0, 0, 0);
}

class ShownMovesTest : public PlayerTest {
 protected:
  // Rolls until side 0 has a move, and lifts a stone of its home.
  void LiftFromHome() {
    StartGame(false);  // two persons: every turn is side 0's or side 1's by the mouse
    for (int tries = 0; tries < 20; ++tries) {
      while (desk.active() != Main()) desk.press(VK_RETURN);
      desk.moveTo(Main(), X(7), Y(1));
      desk.click(Main(), X(7), Y(1));
      desk.advance(1000);
      if (desk.active() == Main() && (save.Dice[0] != 0 || save.Dice[1] != 0)) break;
    }
    ASSERT_NE(save.Dice[0] + save.Dice[1], 0) << "a usable roll";
    home = HomeRow(save.player);
    desk.moveTo(Main(), X(home), Y(0));
    before = Board(desk, Main());
    desk.click(Main(), X(home), Y(0));
    ASSERT_TRUE(Carrying(save));
  }
  // Everything in the board area but the carried stone's block and the home it left.
  bool Outside(int x, int y) const {
    const int mx = X(home), my = Y(0);
    const bool stone = x >= mx && x < mx + 32 && y >= my && y < my + 32;
    const bool from = x >= 32 * home && x < 32 * home + 32;
    return !stone && !from;
  }
  int16_t home = 0;
  std::vector<COLORREF> before;
};

TEST_F(ShownMovesTest, ACarriedStoneShowsExactlyTheSquaresItMayGoTo) {
  LiftFromHome();
  ASSERT_EQ(ShowMoves, 1) << "on at a first start";
  // The squares the rules offer, found again by the move generator on a copy.
  MATCH probe = windowMatch;
  MakeMoves(probe, save.HoldX, save.HoldY, save.player);
  std::set<std::pair<int, int>> offered;
  for (int i = 0; i < probe.save.moveCount; ++i) offered.insert({probe.save.Moves[i].col, probe.save.Moves[i].row});
  ASSERT_FALSE(offered.empty());
  EXPECT_EQ(SquareMarkCount(), static_cast<int>(offered.size()));
  for (int16_t col = 0; col < 3; ++col)
    for (int16_t row = 1; row < 14; ++row)
      EXPECT_EQ(Marked(desk, Main(), col, row), offered.count({col, row}) == 1) << "lane " << col << " row " << row;
  // The marks are over the window only: the composed picture holds the board and stones.
  int differ = 0;
  for (int y = 32; y < 224; ++y)
    for (int x = 0; x < 480; ++x)
      if (Outside(x, y) && desk.pixel(Main(), x, y) != Composed(x, y)) ++differ;
  EXPECT_EQ(differ, static_cast<int>(offered.size()) * 12 * 12) << "one 12 x 12 plate a square, nothing else";

  // Put back: the board as it was, byte for byte.
  desk.press(VK_ESCAPE);
  EXPECT_EQ(SquareMarkCount(), 0);
  EXPECT_EQ(Board(desk, Main()), before);
}

TEST_F(ShownMovesTest, PuttingTheStoneDownLeavesNoMarkBehind) {
  LiftFromHome();
  const MOVES to = save.Moves[0];
  desk.moveTo(Main(), X(to.row), Y(to.col));
  desk.click(Main(), X(to.row), Y(to.col));
  desk.advance(1000);
  EXPECT_FALSE(Carrying(save));
  EXPECT_EQ(SquareMarkCount(), 0);
  for (int y = 32; y < 224; ++y)
    for (int x = 0; x < 480; ++x) ASSERT_EQ(desk.pixel(Main(), x, y), Composed(x, y)) << x << "," << y;
}

TEST_F(ShownMovesTest, SwitchedOffNothingIsMarkedAndTheSettingIsKept) {
  StartGame(false);
  Command(IDM_SHOWMOVES);
  EXPECT_EQ(ShowMoves, 0);
  EXPECT_EQ(GetMenuState(hMainMenu, IDM_SHOWMOVES, MF_BYCOMMAND) & MF_CHECKED, 0u);
  for (int tries = 0; tries < 20 && save.Dice[0] + save.Dice[1] == 0; ++tries) {
    while (desk.active() != Main()) desk.press(VK_RETURN);
    desk.moveTo(Main(), X(7), Y(1));
    desk.click(Main(), X(7), Y(1));
    desk.advance(1000);
  }
  const int16_t own = HomeRow(save.player);
  desk.moveTo(Main(), X(own), Y(0));
  desk.click(Main(), X(own), Y(0));
  ASSERT_TRUE(Carrying(save));
  EXPECT_EQ(SquareMarkCount(), 0);
  // Switched on while carrying: the marks come at once.
  Command(IDM_SHOWMOVES);
  EXPECT_EQ(SquareMarkCount(), save.moveCount);
  Command(IDM_SHOWMOVES);
  std::ifstream in(folder / "WOPPLE.INI");
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(text.find("ShowMoves=NO"), std::string::npos) << text;
}

// The board with side 0 to roll, a lone stone of it in lane 1 on row 8, and side 1 with
// stones on row 10 of lane 1 and row 12 of lane 2, played from outside the window.
class LastTurnTest : public PlayerTest {
 protected:
  void SetUp() override {
    StartGame(false);
    DriveSideFromOutside(1, true);
    std::memset(save.squares, 0, sizeof save.squares);
    save.squares[0][0].stones[0] = 11;
    save.squares[1][8].stones[0] = 1;
    save.squares[0][14].stones[1] = 10;
    save.squares[1][10].stones[1] = 1;
    save.squares[2][12].stones[1] = 1;
    save.player = 1;
    InvalidateRect(Main(), nullptr, FALSE);
    desk.runUntilIdle();
  }
  // The plate in the middle of a square, by what fills it.
  COLORREF Plate(int col, int row) { return desk.pixel(Main(), 32 * row + 16, 32 + 64 * col + 32); }
  COLORREF PlateRing(int col, int row) { return desk.pixel(Main(), 32 * row + 13, 32 + 64 * col + 32); }
  void Play(WPARAM move) {
    ASSERT_EQ(SendMessage(Main(), WM_SIDEMOVE, move, 0), 1);
    while (ComputerMoving()) desk.advance(100);
  }
  // The board area and the line's place show the composed picture: nothing marked or said.
  void ExpectComposed() {
    for (int y = 32; y < 252; ++y)
      for (int x = 0; x < 480; ++x) {
        if (y >= 224 && (x < 172 || x >= 442)) continue;
        ASSERT_EQ(desk.pixel(Main(), x, y), Composed(x, y)) << x << "," << y;
      }
  }
};

TEST_F(LastTurnTest, TheOtherSidesMovesAndCaptureStayMarkedUntilThePersonActs) {
  ASSERT_EQ(SendMessage(Main(), WM_SIDEROLL, SideRoll(2, 3), 0), 1);
  while (ComputerMoving()) desk.advance(100);
  Play(SideMove(1, 10, 1, 8));  // the two captures side 0's stone
  EXPECT_EQ(std::string(StatusLine()), "Player #2 captured your stone on row 8");
  Play(SideMove(2, 12, 2, 9));  // the three: a plain move, the capture stays the news
  ASSERT_EQ(save.player, 0) << "both dice spent";
  EXPECT_EQ(save.squares[0][0].stones[0], 12) << "the captured stone went home";

  EXPECT_EQ(SquareMarkCount(), 5);
  EXPECT_EQ(Plate(1, 10), RGB(0, 0, 0)) << "came from: a ring";
  EXPECT_EQ(PlateRing(1, 10), RGB(255, 255, 255));
  EXPECT_EQ(Plate(1, 8), RGB(255, 255, 255)) << "went to";
  EXPECT_EQ(Plate(2, 12), RGB(0, 0, 0));
  EXPECT_EQ(Plate(2, 9), RGB(255, 255, 255));
  EXPECT_EQ(Plate(0, 0), RGB(255, 0, 0)) << "the captured stone's way home";
  EXPECT_EQ(std::string(StatusLine()), "Player #2 captured your stone on row 8");
  // The line is in the bottom band, drawn on the window only.
  int lineDiffers = 0;
  for (int y = 232; y < 252; ++y)
    for (int x = 172; x < 442; ++x) lineDiffers += desk.pixel(Main(), x, y) != Composed(x, y);
  EXPECT_GT(lineDiffers, 1000);
  // A repaint keeps both.
  InvalidateRect(Main(), nullptr, FALSE);
  desk.runUntilIdle();
  EXPECT_EQ(Plate(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(std::string(StatusLine()), "Player #2 captured your stone on row 8");

  // Moving the mouse is not acting; the roll is, and the window is the board again, marks
  // and line gone: everything but the dice and the stones' squares as before the turn.
  desk.moveTo(Main(), X(5), Y(2));
  EXPECT_EQ(SquareMarkCount(), 5);
  desk.click(Main(), X(5), Y(2));
  EXPECT_EQ(SquareMarkCount(), 0);
  EXPECT_STREQ(StatusLine(), "");
  ExpectComposed();
}

TEST_F(LastTurnTest, ALostRollIsSaidAndShowMovesOffShowsNothing) {
  ASSERT_EQ(SendMessage(Main(), WM_SIDEROLL, SideRoll(4, 4), 0), 1);  // a double
  // The timed box says it as it always did, and the turn passes when it closes.
  for (int i = 0; i < 100 && save.player == 1; ++i) desk.advance(100);
  EXPECT_EQ(save.player, 0);
  EXPECT_EQ(std::string(StatusLine()), "Player #2 could not move");
  Command(IDM_SHOWMOVES);
  EXPECT_STREQ(StatusLine(), "") << "switched off, the line goes at once";

  // Side 1 again, with Show Moves off: the classic screen, nothing marked or said.
  save.player = 1;
  save.Dice[0] = save.Dice[1] = 0;
  ASSERT_EQ(SendMessage(Main(), WM_SIDEROLL, SideRoll(2, 3), 0), 1);
  while (ComputerMoving()) desk.advance(100);
  Play(SideMove(1, 10, 1, 8));
  EXPECT_EQ(SquareMarkCount(), 0);
  EXPECT_STREQ(StatusLine(), "");
  ExpectComposed();
}

// A fast game shortens the computer's turn (that it plays the same game is the recorded
// game's test, at both speeds).
class SpeedTest : public PlayerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SpeedTest, TheComputersTurnTakesItsTime) {
  StartGame();
  if (GetParam()) Command(IDM_FASTGAME);
  ASSERT_EQ(FastGame, GetParam() ? 1 : 0);
  // The person's turn handed over as if it had passed; the computer rolls from seed 7.
  save.player = 1;
  const GAME_DATA start = save;
  PostMessage(Main(), WM_COMPUTERTURN, 0, 0);
  uint32_t ms = 0;
  while (save.player == 1 && ms < 20000) {
    ASSERT_EQ(desk.active(), Main()) << "this roll can be played: no box";
    desk.advance(10);
    ms += 10;
  }
  ASSERT_EQ(save.player, 0);
  EXPECT_NE(std::memcmp(save.squares, start.squares, sizeof save.squares), 0) << "the computer moved";
  // A normal turn rests 800 ms after each put-down; a fast one a quarter of that.
  if (GetParam()) EXPECT_LT(ms, 800u);
  else EXPECT_GE(ms, 1000u);
}

INSTANTIATE_TEST_SUITE_P(Speed, SpeedTest, ::testing::Values(false, true),
                         [](const auto& p) { return std::string(p.param ? "Fast" : "Normal"); });

}  // namespace

namespace {

class RecordingSpeech final : public SpeechBackend {
 public:
  void Say(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

class SpeechTest : public PlayerTest {
 protected:
  void SetUp() override { UseSpeechBackend(&speech); }
  void TearDown() override { UseSpeechBackend(nullptr); }
  RecordingSpeech speech;
};

std::string Rolled(const char* name) {
  return std::string(name) + " rolled " + std::to_string(save.Dice[0]) + " and " + std::to_string(save.Dice[1]);
}

// A game played by keys alone, heard: the person's roll and moves, then the computer's
// turn, each line saying what the board then shows.
TEST_F(SpeechTest, AKeyboardGameIsSpokenLineByLine) {
  StartGame();
  EXPECT_EQ(SpeechOn, 0) << "off at a first start";
  desk.press('P');
  EXPECT_TRUE(speech.lines.empty()) << "nothing is said with speech off";
  Command(IDM_SPEECH);
  ASSERT_EQ(SpeechOn, 1);
  ASSERT_EQ(speech.lines, std::vector<std::string>{"Speech on"});
  speech.lines.clear();

  int turns = 0;
  for (; turns < 3; ++turns) {
    while (save.player != 0) desk.advance(100);
    const size_t heard = speech.lines.size();
    if (save.Dice[0] + save.Dice[1] == 0) {
      desk.press(VK_RIGHT);  // the marker shows
      desk.press(VK_SPACE);  // roll
      desk.advance(1000);
    }
    ASSERT_GT(speech.lines.size(), heard);
    // The roll is said with the dice it shows (a lost roll is said on the next line).
    EXPECT_EQ(speech.lines[heard].rfind("Player #1 rolled ", 0), 0u) << speech.lines[heard];
    if (save.player == 0) {
      EXPECT_EQ(speech.lines[heard], Rolled("Player #1"));
    }
    while (save.player == 0 && save.Dice[0] + save.Dice[1] > 0 && desk.active() == Main()) {
      MarkerToHome();
      desk.press(VK_SPACE);  // lift from home
      if (!Carrying(save)) break;
      desk.press(VK_TAB);  // its first destination
      const int16_t col = static_cast<int16_t>(MarkerCol()), row = static_cast<int16_t>(MarkerRow());
      desk.press(VK_SPACE);  // put down
      desk.advance(1000);
      ASSERT_FALSE(Carrying(save));
      const std::string where = row == 0 || row == 14
                                    ? "row " + std::to_string(row)
                                    : "row " + std::to_string(row) + " lane " + std::to_string(col + 1);
      bool said = false;
      for (const std::string& l : speech.lines) said |= l.rfind("Player #1 moved from row 0 to " + where, 0) == 0;
      EXPECT_TRUE(said) << where;
    }
    // The computer's turn: its roll and each of its moves.
    while (save.player == 1 || desk.active() != Main()) {
      if (desk.active() != Main()) desk.press(VK_RETURN);
      desk.advance(500);
    }
  }
  int computerRolls = 0, computerMoves = 0;
  for (const std::string& l : speech.lines) {
    computerRolls += l.rfind("Player #2 rolled ", 0) == 0;
    computerMoves += l.rfind("Player #2 moved from ", 0) == 0;
  }
  EXPECT_EQ(computerRolls, turns);
  EXPECT_GT(computerMoves, 0);

  // P says the whole position.
  speech.lines.clear();
  desk.press('P');
  ASSERT_EQ(speech.lines.size(), 1u);
  const std::string& position = speech.lines[0];
  EXPECT_EQ(position.rfind("Player #1 to move", 0), 0u) << position;
  EXPECT_NE(position.find("Player #1: " + std::to_string(save.squares[0][0].stones[0]) + " at home"), std::string::npos)
      << position;
  EXPECT_NE(position.find("Player #2: " + std::to_string(save.squares[0][14].stones[1]) + " at home"),
            std::string::npos)
      << position;
}

}  // namespace
