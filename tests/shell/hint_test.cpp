#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "ai/expert.h"
#include "appstate/globals.h"
#include "base/random.h"
#include "game/board.h"
#include "game/moves.h"
#include "game/turns.h"
#include "ini/ini.h"
#include "paint/paint.h"
#include "shell/game.h"
#include "shell/hint.h"
#include "shell/hintjob.h"
#include "shell/main.h"
#include "shell/turn.h"
#include "tests/shell/fixture.h"

namespace {

std::atomic<int> draws{0};
std::mt19937 counted(1);
uint32_t CountedDraw() {
  ++draws;
  return counted();
}

class HintTest : public PlayerTest {
 protected:
  ~HintTest() override {
    HoldExpertJobs(false);
    SetRandomSource(nullptr);
  }
  // The person, side 0, rolls until the dice let them move; the computer's turns play
  // themselves meanwhile.
  void RollToMove() {
    for (int tries = 0; tries < 30; ++tries) {
      while (save.player != 0 || Box() != Main()) AdvanceSearching(500);
      if (save.Dice[0] + save.Dice[1] > 0) return;
      desk.moveTo(Main(), X(5), Y(1));
      desk.click(Main(), X(5), Y(1));
      if (save.player == 0 && save.Dice[0] + save.Dice[1] > 0) return;
      AdvanceSearching(2000);
    }
    FAIL() << "the dice never let the person move";
  }
  // H, and the search's result picked up.
  void Hint() {
    desk.press('H');
    WaitForExpertJobs();
    desk.advance(20);
  }
  // The client pixel at (dx, dy) of the plate that marks the square.
  COLORREF Plate(int16_t col, int16_t row, int dx, int dy) {
    const int16_t lane = row == 0 || row == kRows - 1 ? 0 : col;
    return desk.shownPixel(Main(), 32 * row + 10 + dx, 32 + 64 * lane + 26 + dy);
  }
};

// The hint is the Expert's own on the position shown: the same move, which the rules offer,
// marked from and to, and the same chance in the status line; nothing in the game changes
// and the program's one generator is not drawn from.
TEST_F(HintTest, TheHintIsTheExpertsMoveAndChanceAndChangesNothing) {
  StartGame();
  RollToMove();
  if (HasFatalFailure()) return;
  const MATCH before = windowMatch;
  draws = 0;
  SetRandomSource(CountedDraw);
  desk.press('H');
  EXPECT_TRUE(HintPending());
  EXPECT_NE(std::string(StatusLine()).find("thinking"), std::string::npos) << StatusLine();
  WaitForExpertJobs();
  desk.advance(20);
  ASSERT_TRUE(HintShown());
  EXPECT_EQ(draws, 0) << "the hint draws nothing from the program's generator";
  SetRandomSource(nullptr);

  EXPERT_HINT expected;
  ExpertHint(before, kHintGames, kHintTurns, HintSeed(before.save), expected);
  ASSERT_TRUE(expected.hasMove);
  char line[128];
  std::snprintf(line, sizeof line, "Hint for %s: %ld %% \xB1 %d %% to win", save.names[0],
                std::lround(expected.chance * 100), std::max(1, static_cast<int>(std::ceil(expected.margin * 100))));
  EXPECT_STREQ(StatusLine(), line);
  EXPECT_GT(expected.margin, 0);

  const AI_MOVE& m = expected.move;
  MATCH probe = before;
  LiftStone(probe, m.scol, m.srow);
  bool offered = false;
  for (int i = 0; i < probe.save.moveCount; ++i)
    offered = offered || (probe.save.Moves[i].row == m.drow && (m.drow == 14 || probe.save.Moves[i].col == m.dcol));
  EXPECT_TRUE(offered) << "the rules offer the move from " << m.srow << "," << m.scol << " to " << m.drow << ","
                       << m.dcol;
  EXPECT_EQ(SquareMarkCount(), 2);
  EXPECT_EQ(Plate(m.scol, m.srow, 3, 3), RGB(255, 255, 255)) << "where the stone comes from: a ring";
  EXPECT_EQ(Plate(m.scol, m.srow, 6, 6), RGB(0, 0, 0));
  EXPECT_EQ(Plate(m.dcol, m.drow, 6, 6), RGB(255, 255, 255)) << "where it goes";

  EXPECT_EQ(std::memcmp(&windowMatch.save, &before.save, sizeof before.save), 0) << "the record is unchanged";
  EXPECT_EQ(windowMatch.stackCount, before.stackCount);
  EXPECT_EQ(save.personality[0], before.save.personality[0]);
}

// A name emptied in the New Game box: the hint is for "you", while sought and when shown.
TEST_F(HintTest, ANamelessPersonsHintIsForYou) {
  StartGame();
  RollToMove();
  if (HasFatalFailure()) return;
  save.names[0][0] = '\0';
  desk.press('H');
  EXPECT_STREQ(StatusLine(), "Hint for you: thinking\x85");
  WaitForExpertJobs();
  desk.advance(20);
  ASSERT_TRUE(HintShown());
  const std::string line = StatusLine();
  EXPECT_EQ(line.rfind("Hint for you: ", 0), 0u) << line;
  EXPECT_NE(line.find(" % to win"), std::string::npos) << line;
}

// A move or Undo drops the hint, shown or still being looked for: its marks and line go
// and it never comes back for the position it was asked in.
struct DropCase {
  const char* name;
  bool shownFirst;  // else the move comes while the search is under way
  UINT command;     // what changes the position
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class HintDropTest : public HintTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(HintDropTest, ChangingThePositionDropsTheHint) {
  const DropCase& c = GetParam();
  StartGame();
  Command(IDM_SHOWMOVES);  // no marks of the computer's turns: only the hint's
  ASSERT_EQ(ShowMoves, 0);
  for (int turns = 0; turns < 40; ++turns) {
    RollToMove();
    if (HasFatalFailure()) return;
    if (c.command == IDM_UNDO) {
      // Undo needs a move of this turn to take back, with a die still left after it.
      Command(IDM_MOVEFORME);
      AdvanceSearching(1500);
      if (save.player != 0 || save.Dice[0] + save.Dice[1] == 0) continue;
    }
    if (c.shownFirst) {
      Hint();
      ASSERT_TRUE(HintShown());
      ASSERT_EQ(SquareMarkCount(), 2);
    } else {
      HoldExpertJobs(true);
      desk.press('H');
      ASSERT_TRUE(HintPending());
    }
    Command(c.command);
    HoldExpertJobs(false);
    AdvanceSearching(1500);
    WaitForExpertJobs();
    desk.advance(100);
    EXPECT_FALSE(HintShown());
    EXPECT_FALSE(HintPending());
    EXPECT_EQ(std::string(StatusLine()).find("Hint"), std::string::npos) << StatusLine();
    if (save.player == 0 && !ComputerMoving()) {
      EXPECT_EQ(SquareMarkCount(), 0);
    }
    return;
  }
  FAIL() << "no turn let the person move once and keep a die";
}

INSTANTIATE_TEST_SUITE_P(Position, HintDropTest,
                         ::testing::Values(DropCase{"AMoveAfterTheHint", true, IDM_MOVEFORME},
                                           DropCase{"AMoveWhileItIsSought", false, IDM_MOVEFORME},
                                           DropCase{"UndoAfterTheHint", true, IDM_UNDO}),
                         [](const auto& p) { return std::string(p.param.name); });

// The New Game box gives the first side to the Expert, the person playing the second. The
// Expert's search runs off the window's thread: held back, the window goes on handling
// the menu and the keys, and the turn waits; let go, the window plays the Expert's own
// moves. A saved game keeps the Expert, and loads with it.
TEST_F(HintTest, TheExpertPlaysTheFirstSideWithoutHoldingTheWindow) {
  Start();
  desk.press(VK_RETURN);  // About
  ASSERT_EQ(BoxCaption(), "New Game");
  HoldExpertJobs(true);
  for (UINT key : {VK_TAB, VK_TAB, VK_DOWN, VK_DOWN, VK_TAB, VK_TAB, VK_UP}) desk.press(key);
  desk.press(VK_RETURN);
  ASSERT_EQ(save.ptype[0], PTYPE_COMPUTER);
  ASSERT_EQ(save.personality[0], AI_EXPERT);
  ASSERT_EQ(save.ptype[1], PTYPE_HUMAN);

  // The Expert rolls; with a roll it can use, its search is under way and held.
  desk.advance(3000);
  ASSERT_EQ(save.player, 0) << "the seed's first roll is one the Expert can use";
  ASSERT_TRUE(ComputerMoving());
  ASSERT_EQ(windowMatch.stackCount, 0);
  const MATCH expected0 = windowMatch;
  // Meanwhile the window is the person's: commands, boxes and keys are handled at once.
  Command(IDM_SHOWMOVES);
  EXPECT_EQ(ShowMoves, 0);
  Command(IDM_HIGHSCORES);
  EXPECT_EQ(BoxCaption(), "High Scores");
  desk.press(VK_RETURN);
  EXPECT_EQ(Box(), Main());
  const size_t beeps = desk.beeps().size();
  desk.press('H');  // no hint for the computer's turn
  EXPECT_EQ(desk.beeps().size(), beeps + 1);
  desk.advance(5000);
  EXPECT_TRUE(desk.idle()) << "the program waits for input while the search runs";
  EXPECT_EQ(windowMatch.stackCount, 0) << "no move before the search is over";
  EXPECT_EQ(std::memcmp(save.squares, expected0.save.squares, sizeof save.squares), 0);

  HoldExpertJobs(false);
  MATCH expected = expected0;
  for (int moves = 0; moves < 2; ++moves) {
    AI_MOVE move{};
    ASSERT_TRUE(DoExpertMove(expected, move));
    MakeMove(expected, move, 1);
    if (CanMove(expected, 0) == 0) break;
  }
  for (int i = 0; i < 40 && (save.player != 1 || ComputerMoving()); ++i) AdvanceSearching(500);
  ASSERT_EQ(save.player, 1);
  EXPECT_EQ(std::memcmp(save.squares, expected.save.squares, sizeof save.squares), 0) << "the Expert's own moves";

  PostMessage(Main(), WM_COMMAND, IDM_SAVEGAME, 0);
  desk.runUntilIdle();
  desk.type("expert");
  desk.press(VK_RETURN);
  if (Box() != Main()) desk.press(VK_RETURN);  // create it
  std::ifstream in(folder / "expert.sav", std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  ASSERT_EQ(bytes.size(), 324u);
  GAME_DATA saved;
  std::memcpy(&saved, bytes.data(), sizeof saved);
  EXPECT_EQ(saved.ptype[0], PTYPE_COMPUTER);
  EXPECT_EQ(saved.personality[0], AI_EXPERT);

  save.personality[0] = AI_BALANCED;
  Command(IDM_LOADGAME);
  desk.press(VK_RETURN);  // the current game may be lost
  desk.type("expert");
  desk.press(VK_RETURN);
  EXPECT_EQ(save.personality[0], AI_EXPERT);
  EXPECT_EQ(std::memcmp(save.squares, expected.save.squares, sizeof save.squares), 0);
}

}  // namespace
