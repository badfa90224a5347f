#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ai/expert.h"
#include "appstate/globals.h"
#include "game/board.h"
#include "game/moves.h"
#include "game/savefile.h"
#include "game/turns.h"
#include "game/undo.h"
#include "ini/ini.h"
#include "shell/game.h"
#include "shell/main.h"
#include "tests/shell/fixture.h"

namespace {

class PlayTest : public PlayerTest {
 protected:
  // The person rolls until the dice let them move (lost rolls pass the turn, and the
  // computer's turns play themselves meanwhile).
  void RollUntilMoving() {
    for (int tries = 0; tries < 30; ++tries) {
      while (save.player != 0 || BoxCaption() != "Wopple?" || Box() != Main()) {
        AdvanceSearching(1000);
        if (save.player == 0 && Box() == Main()) break;
      }
      if (save.Dice[0] + save.Dice[1] > 0) return;
      desk.moveTo(Main(), X(5), Y(1));
      desk.click(Main(), X(5), Y(1));
      if (save.player == 0 && save.Dice[0] + save.Dice[1] > 0) return;
      desk.advance(2000);
    }
    FAIL() << "the dice never let the person move";
  }
  // Lifts a stone from home and puts it on its first offered destination.
  void MoveFromHome() {
    desk.moveTo(Main(), X(0), Y(0));
    desk.click(Main(), X(0), Y(0));
    ASSERT_GT(save.moveCount, 0);
    const MOVES to = save.Moves[0];
    desk.moveTo(Main(), X(to.row), Y(to.col));
    desk.click(Main(), X(to.row), Y(to.col));
    desk.advance(1000);
  }
  // Types a file name (of the program's folder, the current one) into the open or save
  // box and confirms it.
  void ChooseFile(const std::string& path) {
    desk.type(path.c_str());
    desk.press(VK_RETURN);
  }
};

TEST_F(PlayTest, EscapeAndTheRightButtonPutACarriedStoneBack) {
  StartGame();
  RollUntilMoving();
  if (HasFatalFailure()) return;
  for (bool rightButton : {false, true}) {
    desk.moveTo(Main(), X(0), Y(2));
    desk.click(Main(), X(0), Y(2));
    ASSERT_EQ(save.HoldY, 0);
    desk.moveTo(Main(), X(3), Y(1));
    if (rightButton) desk.click(Main(), X(3), Y(1), 2);
    else desk.press(VK_ESCAPE);
    EXPECT_EQ(save.HoldX, -1);
    EXPECT_EQ(StonesOnSquare(windowMatch, 0, 0, 0), 12);
    EXPECT_EQ(save.moveCount, 0);
  }
  EXPECT_TRUE(Played("CANCEL1.WAV"));
  const size_t beeps = desk.beeps().size();
  desk.press(VK_ESCAPE);  // nothing carried
  EXPECT_EQ(desk.beeps().size(), beeps + 1);
}

TEST_F(PlayTest, PersonalityKeysChangeTheSecondSideAndSaySo) {
  StartGame();
  const std::pair<UINT, PERSONALITIES> keys[] = {
      {VK_F6, AI_AGGRESSIVE}, {VK_F7, AI_DEFENSIVE}, {VK_F8, AI_BALANCED}, {VK_F9, AI_EXPERT}};
  for (const auto& [key, ai] : keys) {
    desk.press(key);
    EXPECT_EQ(BoxCaption(), "Information");
    EXPECT_EQ(save.personality[1], ai);
    desk.advance(1200);  // period 10: 1.1 s
    EXPECT_EQ(Box(), Main()) << "the box closes by itself";
  }
}

// After F9 the window plays the second side's turns with the Expert's moves: a copy of the
// game taken right after its roll, played on by the Expert, ends where the window does.
TEST_F(PlayTest, F9HandsTheSecondSideToTheExpert) {
  StartGame();
  desk.press(VK_F9);
  AdvanceSearching(1200);
  ASSERT_EQ(save.personality[1], AI_EXPERT);
  for (int turns = 0; turns < 20; ++turns) {
    RollUntilMoving();
    if (HasFatalFailure()) return;
    // The person's moves: the computer's, asked for with Move for me.
    for (int moves = 0; moves < 4 && save.player == 0 && save.Dice[0] + save.Dice[1] > 0; ++moves) {
      Command(IDM_MOVEFORME);
      AdvanceSearching(1500);
    }
    ASSERT_EQ(save.player, 1) << "the person's turn is over";
    const int16_t pushed = windowMatch.stackCount;
    // The Expert's roll, caught while the dice shake.
    MATCH expected;
    bool caught = false;
    for (int step = 0; step < 2000 && save.player == 1 && !caught; ++step) {
      caught = save.Dice[0] > 0 && save.Dice[1] > 0 && save.Dice[0] != save.Dice[1] &&
               windowMatch.stackCount == pushed && CanMove(windowMatch, 1);
      if (caught) expected = windowMatch;
      else AdvanceSearching(10);
    }
    while (save.player != 0 || Box() != Main()) AdvanceSearching(1000);
    if (!caught) continue;  // a lost roll: try the next turn
    for (int moves = 0; moves < 2; ++moves) {
      AI_MOVE move{};
      ASSERT_TRUE(DoExpertMove(expected, move));
      MakeMove(expected, move, 1);
      if (CanMove(expected, 1) == 0) break;
    }
    EXPECT_EQ(std::memcmp(save.squares, expected.save.squares, sizeof save.squares), 0);
    EXPECT_EQ(save.personality[1], AI_EXPERT) << "for the rest of the game";
    return;
  }
  FAIL() << "the Expert never rolled a usable roll";
}

TEST_F(PlayTest, UndoTakesBackTheComputersMovesWithThePersonsLast) {
  StartGame();
  RollUntilMoving();
  if (HasFatalFailure()) return;
  const int16_t dice[2] = {save.Dice[0], save.Dice[1]};
  const GAME_DATA before = save;
  MoveFromHome();
  if (HasFatalFailure()) return;
  // Play on until it is the person's turn again after the computer has moved.
  while (save.player == 0 && save.Dice[0] + save.Dice[1] > 0 && CanMove(windowMatch, 0)) MoveFromHome();
  while (save.player != 0 || Box() != Main()) desk.advance(1000);
  ASSERT_GT(windowMatch.stackCount, 1);
  for (int undos = 0; undos < 6 && save.ptype[save.player] == PTYPE_HUMAN && windowMatch.stackCount > 0; ++undos) {
    Command(IDM_UNDO);
    if (std::memcmp(save.squares, before.squares, sizeof save.squares) == 0) break;
  }
  EXPECT_EQ(save.player, 0);
  EXPECT_EQ(save.Dice[0], dice[0]);
  EXPECT_EQ(save.Dice[1], dice[1]);
  EXPECT_EQ(std::memcmp(save.squares, before.squares, sizeof save.squares), 0);
  EXPECT_EQ(save.turn, before.turn);
}

TEST_F(PlayTest, MoveForMePlaysOneMoveForThePerson) {
  StartGame();
  RollUntilMoving();
  if (HasFatalFailure()) return;
  const int16_t recorded = windowMatch.stackCount;
  const int atHome = StonesOnSquare(windowMatch, 0, 0, 0);
  Command(IDM_MOVEFORME);
  desk.advance(1500);
  EXPECT_EQ(windowMatch.stackCount, std::min(recorded + 1, 6));
  EXPECT_LT(StonesOnSquare(windowMatch, 0, 0, 0), atHome + 1);
}

TEST_F(PlayTest, SaveNewGameLoadRestoresEveryField) {
  StartGame();
  RollUntilMoving();
  if (HasFatalFailure()) return;
  desk.moveTo(Main(), X(0), Y(1));
  desk.click(Main(), X(0), Y(1));  // a lifted stone, saved as such
  ASSERT_GE(save.HoldY, 0);
  const GAME_DATA kept = save;
  const std::string file = (folder / "afternoon").string();  // typed as "afternoon"

  Command(IDM_SAVEGAME);
  EXPECT_EQ(BoxCaption(), "Save As");
  ChooseFile("afternoon");
  if (Box() != Main()) desk.press(VK_RETURN);  // create it? yes
  ASSERT_TRUE(std::filesystem::exists(file + ".sav")) << "the default extension is added";

  PostMessage(Main(), WM_COMMAND, IDM_NEWGAME, 1);  // a new game without the question
  desk.runUntilIdle();
  desk.press(VK_RETURN);
  ASSERT_EQ(StonesOnSquare(windowMatch, 0, 0, 0), 12);

  Command(IDM_LOADGAME);
  EXPECT_EQ(BoxCaption(), "Load Game");
  desk.press(VK_RETURN);  // OK: the current game may be lost
  EXPECT_EQ(BoxCaption(), "Open");
  ChooseFile("afternoon");
  EXPECT_EQ(Box(), Main());
  EXPECT_EQ(std::memcmp(&save, &kept, sizeof save), 0);
  EXPECT_EQ(windowMatch.stackCount, 0);
}

// A record the command line writes after a winning put-down: the side to move has all
// twelve stones in. Loaded, it ends as a won game does, and its score, which may have
// been entered when it was won, is not entered again.
TEST_F(PlayTest, AGameSavedWonEndsWhenLoaded) {
  StartGame();
  MATCH won;
  InitGame(won, 1);
  std::strcpy(won.save.names[0], "Ann");
  won.save.squares[0][0].stones[0] = 0;
  won.save.score[0] = 12;
  won.save.squares[0][14].stones[1] = 7;
  won.save.score[1] = 5;
  won.save.turn = 79;
  ASSERT_EQ(WriteSaveGameFile(won.save, (folder / "won.sav").c_str()), 1);
  HIGH_SCORES table[3];
  std::memcpy(table, HighScores, sizeof table);

  Command(IDM_LOADGAME);
  desk.press(VK_RETURN);  // the current game may be lost
  ChooseFile("won");
  for (int i = 0; i < 20 && BoxCaption() != "Game Over"; ++i) desk.press(VK_ESCAPE);  // the show
  ASSERT_EQ(BoxCaption(), "Game Over");
  char text[64] = "";
  GetDlgItemText(Box(), 0xFFFF, text, sizeof text);
  EXPECT_STREQ(text, "Ann wins the game!\nScore: 350000");
  EXPECT_EQ(std::memcmp(table, HighScores, sizeof table), 0) << "the score is not entered again";
  desk.press(VK_RETURN);
  EXPECT_EQ(BoxCaption(), "New Game") << "the next game is set up";
}

// A side of the third type, which only a file can hold, is played by the computer with
// its personality, rather than waiting for ever.
TEST_F(PlayTest, ASideOfTheThirdTypeFromAFileIsPlayedByTheComputer) {
  StartGame();
  MATCH loaded;
  InitGame(loaded, 1);
  loaded.save.ptype[0] = PTYPE_CYBORG;
  loaded.save.personality[0] = AI_DEFENSIVE;
  ASSERT_EQ(WriteSaveGameFile(loaded.save, (folder / "third.sav").c_str()), 1);
  Command(IDM_LOADGAME);
  desk.press(VK_RETURN);
  ChooseFile("third");
  for (int i = 0; i < 20 && save.turn == 0; ++i) desk.advance(500);
  EXPECT_GT(save.turn, 0) << "the side played its turn";
  EXPECT_EQ(save.ptype[0], PTYPE_CYBORG) << "and keeps its type";
  EXPECT_EQ(save.personality[0], AI_DEFENSIVE);
}

TEST_F(PlayTest, ADamagedFileIsRefusedAndTheGameStays) {
  StartGame();
  const std::string file = (folder / "damaged.sav").string();
  std::ofstream(file) << "Wopple? Save Game File, but short";
  const GAME_DATA kept = save;
  Command(IDM_LOADGAME);
  desk.press(VK_RETURN);
  ChooseFile("damaged");
  EXPECT_NE(Box(), Main());
  EXPECT_EQ(BoxCaption(), "Error");
  desk.press(VK_RETURN);
  EXPECT_EQ(std::memcmp(&save, &kept, sizeof save), 0);
}

// Load of a named pipe answers at once with the loader's message; should the program wait
// on the pipe, a helper opens its other end after a few seconds so that the test can say so.
TEST_F(PlayTest, LoadingANamedPipeSaysSoAtOnce) {
  StartGame();
  const std::string pipe = (folder / "pipe.sav").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const GAME_DATA kept = save;
  std::atomic<bool> done{false};
  std::thread rescue([&] {
    for (int i = 0; i < 300 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done) return;
    const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
  });
  const auto start = std::chrono::steady_clock::now();
  Command(IDM_LOADGAME);
  desk.press(VK_RETURN);
  ChooseFile("pipe");
  const auto waited = std::chrono::steady_clock::now() - start;
  done = true;
  rescue.join();
  EXPECT_LT(waited, std::chrono::seconds(2));
  ASSERT_EQ(BoxCaption(), "Error");
  char text[64] = "";
  GetDlgItemText(Box(), 0xFFFF, text, sizeof text);
  EXPECT_STREQ(text, "Error loading game!");
  desk.press(VK_RETURN);
  EXPECT_EQ(Box(), Main());
  EXPECT_EQ(std::memcmp(&save, &kept, sizeof save), 0);
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

TEST_F(PlayTest, ALowColourDisplayKeepsToTheFirstBoard) {
  desk.backend().bitsPerPixel = 4;
  Start();
  EXPECT_EQ(BoxCaption(), "Error") << "the colour warning comes first";
  desk.press(VK_RETURN);
  EXPECT_EQ(LowResOnly, 1);
  EXPECT_EQ(BoardID, 0);
  desk.press(VK_RETURN);  // About
  desk.press(VK_RETURN);  // New Game
  Command(IDM_BOARD0 + 1);
  EXPECT_EQ(BoxCaption(), "Error") << "every theme command is refused";
  desk.press(VK_RETURN);
  EXPECT_EQ(BoardID, 0);
}

TEST_F(PlayTest, HighScoresShowAndClear) {
  StartGame();
  Command(IDM_HIGHSCORES);
  EXPECT_EQ(BoxCaption(), "High Scores");
  desk.press(VK_ESCAPE);  // closes without clearing
  EXPECT_EQ(Box(), Main());
  HighScores[0].score = 7;
  Command(IDM_HIGHSCORES);
  desk.press(VK_RETURN);
  EXPECT_EQ(HighScores[0].score, 7);
}

TEST_F(PlayTest, ATournamentOfTwoComputersPlaysToItsEnd) {
  Start();
  desk.press(VK_RETURN);  // About
  // New Game: tick Tournament, both sides Computer.
  desk.press(VK_SPACE);
  for (int i = 0; i < 2; ++i) desk.press(VK_TAB);
  desk.press(VK_DOWN);
  desk.press(VK_RETURN);
  ASSERT_EQ(save.tournament, 1);
  ASSERT_EQ(save.ptype[0], PTYPE_COMPUTER);
  int games = 0;
  bool ended = false;
  std::pair<int, int> standing;
  for (int step = 0; step < 200000 && !ended && games < 60; ++step) {
    desk.advance(1000);
    if (Box() == Main()) continue;
    const std::string caption = BoxCaption();
    if (caption == "Information") continue;  // a lost roll: the box closes by itself
    if (caption == "Game Over") ++games;
    ended = caption == "End Tournament";
    if (ended) standing = {save.games[0], save.games[1]};
    ASSERT_NE(caption, "New Game") << "the tournament ended without its box";
    desk.press(VK_RETURN);
  }
  ASSERT_TRUE(ended);
  EXPECT_EQ(standing.first + standing.second, games);
  EXPECT_GE(games, 4);
  EXPECT_GE(std::abs(standing.first - standing.second), 2);
  EXPECT_EQ(BoxCaption(), "New Game") << "then a new game, without the question";
  EXPECT_NE(HighScores[0].score, 100) << "the winners' scores were entered";
}

}  // namespace

namespace {

TEST_F(PlayTest, ACarriedStoneLeavesTheBoardAndComesBack) {
  StartGame();
  RollUntilMoving();
  if (HasFatalFailure()) return;
  desk.moveTo(Main(), X(0), Y(1));
  desk.click(Main(), X(0), Y(1));
  ASSERT_EQ(save.HoldY, 0);
  desk.moveTo(Main(), 240, 10);  // the top band is off the board
  EXPECT_EQ(CurCursor, CUR_NO);
  EXPECT_EQ(outBounds, 1) << "the image is gone";
  EXPECT_EQ(save.HoldY, 0) << "the stone stays lifted";
  desk.moveTo(Main(), X(3), Y(1));
  EXPECT_EQ(outBounds, 0) << "and follows the mouse again";
  const size_t beeps = desk.beeps().size();
  desk.click(Main(), 240, 240);  // a click outside the board only beeps
  EXPECT_EQ(desk.beeps().size(), beeps + 1);
}

TEST_F(PlayTest, TheLogoEndsOnAKeyThatDoesNothingElse) {
  StartGame();
  const COLORREF board = desk.pixel(Main(), 200, 100);
  desk.press(VK_HOME);
  desk.advance(300);
  EXPECT_NE(desk.pixel(Main(), 200, 100), board) << "the logo is shown";
  desk.press(VK_ESCAPE);  // ends the show; no carried stone, yet no beep either
  desk.advance(300);
  EXPECT_EQ(desk.pixel(Main(), 200, 100), board) << "the board is back";
  EXPECT_TRUE(desk.beeps().empty());
}

}  // namespace

namespace {

bool Offered(UINT id) { return (GetMenuState(hMainMenu, id, MF_BYCOMMAND) & MF_GRAYED) == 0; }

// Before the roll there is nothing the computer could move for the person: the item is
// grayed wherever the pointer is (here on the band above the board, as after a menu
// command), and the command, should it come anyway, beeps and leaves the turn alone.
TEST_F(PlayTest, MoveForMeBeforeTheRollIsGrayedAndOnlyBeeps) {
  StartGame();
  ASSERT_EQ(save.Dice[0] + save.Dice[1], 0);
  desk.moveTo(Main(), 240, 10);
  EXPECT_FALSE(Offered(IDM_MOVEFORME));
  const size_t beeps = desk.beeps().size();
  const GAME_DATA before = save;
  Command(IDM_MOVEFORME);
  desk.advance(2000);
  EXPECT_EQ(desk.beeps().size(), beeps + 1);
  EXPECT_EQ(save.player, 0) << "the turn did not pass";
  EXPECT_EQ(save.turn, before.turn);
  EXPECT_EQ(std::memcmp(save.squares, before.squares, sizeof save.squares), 0);
}

// "Move for me" is offered whenever the person to move has a die left and carries no
// stone: after the roll, after a stone put back or moved by hand with a die left, after an
// Undo or a Load that gives the person dice to play.
TEST_F(PlayTest, MoveForMeIsOfferedWheneverADieIsLeftAndNoStoneCarried) {
  StartGame();
  RollUntilMoving();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(Offered(IDM_MOVEFORME)) << "after the roll";
  Command(IDM_SAVEGAME);
  ChooseFile("rolled");
  if (Box() != Main()) desk.press(VK_RETURN);  // create it
  ASSERT_TRUE(std::filesystem::exists(folder / "rolled.sav"));

  desk.moveTo(Main(), X(0), Y(0));
  desk.click(Main(), X(0), Y(0));
  EXPECT_FALSE(Offered(IDM_MOVEFORME)) << "while a stone is carried";
  desk.press(VK_ESCAPE);  // put back
  EXPECT_TRUE(Offered(IDM_MOVEFORME)) << "after the stone went back";

  MoveFromHome();
  if (HasFatalFailure()) return;
  if (save.player == 0 && save.Dice[0] + save.Dice[1] > 0) {
    EXPECT_TRUE(Offered(IDM_MOVEFORME)) << "a stone moved by hand with a die left";
  }
  while (save.player != 0 || Box() != Main()) desk.advance(1000);
  if (save.Dice[0] + save.Dice[1] == 0) {  // the turn passed: roll again to be sure of a lift
    RollUntilMoving();
    if (HasFatalFailure()) return;
  }

  Command(IDM_UNDO);
  ASSERT_EQ(save.player, 0);
  ASSERT_GT(save.Dice[0] + save.Dice[1], 0) << "the undone move's dice";
  EXPECT_TRUE(Offered(IDM_MOVEFORME)) << "after Undo";

  Command(IDM_LOADGAME);
  desk.press(VK_RETURN);  // the current game may be lost
  ChooseFile("rolled");
  ASSERT_EQ(Box(), Main());
  EXPECT_TRUE(Offered(IDM_MOVEFORME)) << "after Load";
  const int16_t recorded = windowMatch.stackCount;
  Command(IDM_MOVEFORME);
  desk.advance(1500);
  EXPECT_EQ(windowMatch.stackCount, recorded + 1) << "and it plays";
}

}  // namespace

namespace {

// A song that ends while the logo waits starts again at once; the window manager's close
// button ends the logo and closes the game.
TEST_F(PlayTest, TheLogoLetsTheSongLoopAndEndsOnTheCloseButton) {
  StartGame();
  ASSERT_EQ(media.Playing().size(), 1u);
  const std::string song = media.Playing()[0];
  desk.press(VK_HOME);
  desk.advance(300);
  ASSERT_TRUE(media.EndPlay(song));
  desk.advance(300);
  EXPECT_EQ(media.Playing(), std::vector<std::string>{song}) << "the song plays again during the logo";
  desk.closeBox(Main());
  desk.advance(300);
  EXPECT_TRUE(desk.finished());
  EXPECT_EQ(desk.exitCode(), 0);
}

// The person's last stone reaches its goal; during the show that follows, the close
// button ends the show and the game closes, the new high score kept.
TEST_F(PlayTest, TheCloseButtonDuringTheGameOverShowEndsItAndCloses) {
  StartGame();
  std::memset(save.squares, 0, sizeof save.squares);
  save.squares[1][13].stones[0] = 1;
  save.squares[0][14].stones[1] = 12;
  save.score[0] = 11;
  save.turn = 40;
  save.Dice[0] = 1;
  save.Dice[1] = 2;
  InvalidateRect(Main(), nullptr, FALSE);
  desk.moveTo(Main(), X(13), Y(1));
  desk.click(Main(), X(13), Y(1));
  ASSERT_EQ(save.HoldY, 13);
  int goal = -1;
  for (int i = 0; i < save.moveCount; ++i)
    if (save.Moves[i].row == 14) goal = i;
  ASSERT_GE(goal, 0);
  desk.moveTo(Main(), X(14), Y(save.Moves[goal].col));
  desk.click(Main(), X(14), Y(save.Moves[goal].col));
  desk.advance(1500);
  ASSERT_FALSE(desk.finished());
  ASSERT_EQ(Box(), Main()) << "the show runs: " << BoxCaption();
  desk.closeBox(Main());
  desk.advance(1000);
  EXPECT_TRUE(desk.finished()) << "still up: " << BoxCaption();
  std::ifstream in(folder / "WOPPLE.INI");
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(text.find("PLAYER1=Player #1"), std::string::npos) << text;
}

}  // namespace
