#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "appstate/globals.h"
#include "game/board.h"
#include "game/turns.h"
#include "game/undo.h"
#include "ini/ini.h"
#include "shell/game.h"
#include "shell/main.h"
#include "shell/turn.h"
#include "tests/shell/fixture.h"

namespace {

TEST_F(PlayerTest, AComputerTurnWithoutTheFocusIsPlayedWhenItReturns) {
  StartGame();
  save.player = 1;  // as if the person's turn had just passed
  const int16_t turn = save.turn;
  desk.setAppFocus(false);
  PostMessage(Main(), WM_COMPUTERTURN, 0, 0);
  desk.advance(5000);
  EXPECT_EQ(save.turn, turn) << "nothing is played without the focus";
  desk.setAppFocus(true);
  for (int i = 0; i < 30 && save.player == 1; ++i) desk.advance(1000);
  EXPECT_GT(save.turn, turn);
  EXPECT_EQ(save.player, 0);
}

// The same seed and the same player give the same game, byte for byte: a recorded
// afternoon pins the rules, the computer and the shell together. A fast game plays the
// very same game: it only shows it quicker.
class RecordedGameTest : public PlayerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RecordedGameTest, ARecordedGameEndsInTheReferenceFile) {
  seed = 20261222;
  if (GetParam()) std::ofstream(folder / "WOPPLE.INI") << "[Game]\r\nFast=YES\r\n";
  Start();
  ASSERT_EQ(FastGame, GetParam() ? 1 : 0);
  desk.press(VK_RETURN);  // About
  desk.press(VK_RETURN);  // New Game
  for (int turns = 0; turns < 12; ++turns) {
    while (save.player != 0 || desk.active() != Main()) desk.advance(500);
    desk.moveTo(Main(), X(7), Y(1));
    desk.click(Main(), X(7), Y(1));  // roll
    desk.advance(2000);
    // Lift the first stone that can go somewhere and drop it on its first destination.
    for (int16_t row = 0; row < 14 && save.player == 0 && save.Dice[0] + save.Dice[1] > 0; ++row) {
      for (int16_t col = 0; col < 3 && save.player == 0 && save.Dice[0] + save.Dice[1] > 0; ++col) {
        if (StonesOnSquare(windowMatch, col, row, 0) == 0 || (row == 0 && col > 0)) continue;
        desk.moveTo(Main(), X(row), Y(col));
        desk.click(Main(), X(row), Y(col));
        if (save.moveCount == 0) {
          desk.press(VK_ESCAPE);
          continue;
        }
        desk.moveTo(Main(), X(save.Moves[0].row), Y(save.Moves[0].col));
        desk.click(Main(), X(save.Moves[0].row), Y(save.Moves[0].col));
        desk.advance(1000);
        row = -1;  // look again from home
        break;
      }
    }
  }
  while (save.player != 0 || desk.active() != Main()) desk.advance(500);
  PostMessage(Main(), WM_COMMAND, IDM_SAVEGAME, 0);
  desk.runUntilIdle();
  desk.type("replay");
  desk.press(VK_RETURN);
  if (desk.active() != Main()) desk.press(VK_RETURN);  // create it

  std::ifstream in(folder / "replay.sav", std::ios::binary);
  const std::vector<char> played{std::istreambuf_iterator<char>(in), {}};
  const std::filesystem::path reference = std::filesystem::path(WOPPLE_TESTS) / "replay.sav";
  if (std::getenv("WOPPLE_UPDATE_REPLAY") != nullptr)
    std::ofstream(reference, std::ios::binary).write(played.data(), 324);
  std::ifstream ref(reference, std::ios::binary);
  const std::vector<char> expected{std::istreambuf_iterator<char>(ref), {}};
  ASSERT_EQ(played.size(), 324u);
  EXPECT_EQ(played, expected) << "the recorded game went differently";
  EXPECT_GT(save.turn, 12);
}

INSTANTIATE_TEST_SUITE_P(Speed, RecordedGameTest, ::testing::Values(false, true),
                         [](const auto& p) { return std::string(p.param ? "Fast" : "Normal"); });

}  // namespace

namespace {

size_t Plays(const RecordingMedia& media, const std::string& name) {
  return static_cast<size_t>(std::count_if(media.played.begin(), media.played.end(), [&](const std::string& file) {
    return std::filesystem::path(file).filename() == name;
  }));
}

TEST_F(PlayerTest, TheThemeSongLoopsOnlyAfterARunToItsEnd) {
  StartGame();  // a first start plays with music: the theme's song starts
  ASSERT_EQ(Plays(media, "SONG1.MID"), 1u);
  const std::vector<std::string> playing = media.Playing();
  ASSERT_EQ(playing.size(), 1u);
  ASSERT_TRUE(media.EndPlay(playing[0]));
  desk.advance(10);  // the notice reaches the window through the queue
  EXPECT_EQ(Plays(media, "SONG1.MID"), 2u) << "a song that ran to its end starts again";
  Command(IDM_MUSIC);  // Music off
  EXPECT_TRUE(media.Playing().empty());
  desk.advance(10);
  EXPECT_EQ(Plays(media, "SONG1.MID"), 2u) << "a stopped song stays stopped";
}

}  // namespace

namespace {

// Side 0 played by the computer: its turn starts as soon as the New Game box closes. The
// menu works while the computer moves: New Game asks at once, the computer's steps wait
// for the answer, and OK drops the rest of its turn.
TEST_F(PlayerTest, ANewGameChosenDuringAComputerTurnStopsIt) {
  Start();
  desk.press(VK_RETURN);  // About
  desk.press(VK_TAB);     // to the first name
  desk.press(VK_TAB);     // to the first type
  desk.press(VK_DOWN);    // Computer
  desk.pressAt(300, VK_F10);
  desk.pressAt(310, VK_DOWN);
  desk.pressAt(320, 'N');
  desk.press(VK_RETURN);  // New Game: OK; the computer's turn runs now
  for (int i = 0; i < 20 && BoxCaption() != "Start New Game"; ++i) desk.advance(100);
  EXPECT_EQ(BoxCaption(), "Start New Game");
  EXPECT_EQ(save.ptype[0], PTYPE_COMPUTER);
  EXPECT_TRUE(ComputerMoving()) << "the question comes while the computer moves";
  const GAME_DATA asked = save;
  desk.advance(3000);
  EXPECT_EQ(std::memcmp(&asked, &save, sizeof save), 0) << "the computer waits for the answer";
  desk.press(VK_RETURN);  // OK: the game may be lost
  EXPECT_EQ(BoxCaption(), "New Game");
  EXPECT_FALSE(ComputerMoving()) << "the rest of the turn is dropped";
  EXPECT_EQ(save.turn, 0);
  EXPECT_EQ(StonesOnSquare(save, 0, 0, 0), 12);
}

}  // namespace

namespace {

// Side 0 is played by the computer; side 1 by the computer or a person. The New Game box
// is filled in by the keyboard and left open for the test to confirm.
class ComputerFirstTest : public PlayerTest {
 protected:
  void StartWithComputerFirst(bool personSecond) {
    Start();
    desk.press(VK_RETURN);  // About
    desk.press(VK_TAB);     // to the first name
    desk.press(VK_TAB);     // to the first type
    desk.press(VK_DOWN);    // Computer
    if (personSecond) {
      desk.press(VK_TAB);  // the second name
      desk.press(VK_TAB);  // the second type
      desk.press(VK_UP);   // Human
    }
  }
};

struct CancelCase {
  const char* name;
  bool personSecond;
  bool escape;  // Escape, else Tab to Cancel and Enter
};
void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class NewGameCancelled : public ComputerFirstTest, public ::testing::WithParamInterface<CancelCase> {};

// New Game chosen while the computer moves, and answered with Cancel: the game goes on,
// and so does its turn.
TEST_P(NewGameCancelled, DuringAComputerTurnLetsTheTurnPass) {
  const CancelCase& c = GetParam();
  StartWithComputerFirst(c.personSecond);
  desk.pressAt(300, VK_F10);
  desk.pressAt(310, VK_DOWN);
  desk.pressAt(320, 'N');
  desk.press(VK_RETURN);  // New Game: OK; the computer's turn runs now
  for (int i = 0; i < 20 && BoxCaption() != "Start New Game"; ++i) desk.advance(500);
  ASSERT_EQ(BoxCaption(), "Start New Game");
  ASSERT_EQ(save.turn, 0);
  EXPECT_TRUE(ComputerMoving()) << "asked while the computer moves";
  if (c.escape) {
    desk.press(VK_ESCAPE);
  } else {
    desk.press(VK_TAB);  // from OK to Cancel
    desk.press(VK_RETURN);
  }
  EXPECT_EQ(BoxCaption(), "Wopple?") << "no New Game box: the game is the same";
  for (int i = 0; i < 20 && save.turn < (c.personSecond ? 1 : 2); ++i) desk.advance(500);
  if (c.personSecond) {
    EXPECT_EQ(Box(), Main());
    EXPECT_EQ(save.turn, 1) << "the turn passed";
    EXPECT_EQ(save.player, 1);
    EXPECT_EQ(save.Dice[0] + save.Dice[1], 0) << "the person rolls next";
    desk.moveTo(Main(), X(5), Y(1));
    EXPECT_EQ(CurCursor, CUR_DIE);
  } else {
    EXPECT_GT(save.turn, 1) << "the two computers play on";
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, NewGameCancelled,
                         ::testing::Values(CancelCase{"EscapeAgainstAPerson", true, true},
                                           CancelCase{"CancelButtonAgainstAPerson", true, false},
                                           CancelCase{"EscapeBetweenComputers", false, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// Sound FX, Music and the Rules change nothing in the game: chosen from the menu while the
// computer moves, they are carried out at once, and the computer plays on.
struct HarmlessCase {
  const char* name;
  std::vector<UINT> keys;  // from F10 on
};
void PrintTo(const HarmlessCase& c, std::ostream* os) { *os << c.name; }

class HarmlessCommand : public ComputerFirstTest, public ::testing::WithParamInterface<HarmlessCase> {
 protected:
  bool Carried() {
    const std::string name = GetParam().name;
    if (name == "SoundFX") return SoundOn == 0;
    if (name == "Music") {
      const std::vector<std::string> playing = media.Playing();
      return MusicOn == 0 && std::none_of(playing.begin(), playing.end(), [](const std::string& device) {
               return device.find(".MID") != std::string::npos;
             });
    }
    return desk.find("Wopple? Rules") != nullptr;
  }
};

TEST_P(HarmlessCommand, WorksWhileTheComputerMoves) {
  StartWithComputerFirst(false);
  ASSERT_EQ(SoundOn, 1);
  ASSERT_EQ(MusicOn, 1);
  uint32_t at = 300;
  for (UINT key : GetParam().keys) desk.pressAt(at += 10, key);
  desk.press(VK_RETURN);  // New Game: OK; the computer's turn runs now
  for (int i = 0; i < 20 && (save.turn == 0 || !Carried()); ++i) desk.advance(500);
  EXPECT_TRUE(Carried());
  EXPECT_GT(save.turn, 0) << "and the turn passed";
  // The rules take the focus: the next turn waits for the game to have it again.
  if (HWND rules = desk.find("Wopple? Rules")) desk.closeBox(rules);
  const int16_t turn = save.turn;
  for (int i = 0; i < 20 && save.turn == turn; ++i) desk.advance(500);
  EXPECT_GT(save.turn, turn) << "the game goes on";
}

INSTANTIATE_TEST_SUITE_P(Menu, HarmlessCommand,
                         ::testing::Values(HarmlessCase{"SoundFX", {VK_F10, VK_RIGHT, VK_DOWN, 'S'}},
                                           HarmlessCase{"Music", {VK_F10, VK_RIGHT, VK_DOWN, 'M'}},
                                           HarmlessCase{"Rules", {VK_F10, VK_RIGHT, VK_RIGHT, VK_DOWN, 'R'}}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace

namespace {

// The computer opens the game: its moves are all the history there is. Undo would only
// let it play its turn again with new dice, so it is not offered and does nothing; once
// the person has moved, Undo takes that move back.
TEST_F(ComputerFirstTest, UndoReachesBackOnlyToAPersonsMove) {
  StartWithComputerFirst(true);
  desk.press(VK_RETURN);  // New Game: OK; the computer's turn runs now
  for (int i = 0; i < 20 && save.player != 1; ++i) desk.advance(500);
  ASSERT_EQ(save.player, 1);
  ASSERT_GT(windowMatch.stackCount, 0);
  auto offered = [] { return (GetMenuState(hMainMenu, IDM_UNDO, MF_BYCOMMAND) & MF_GRAYED) == 0; };
  EXPECT_FALSE(offered());
  const GAME_DATA before = save;
  const int16_t recorded = windowMatch.stackCount;
  Command(IDM_UNDO);
  desk.advance(5000);
  EXPECT_EQ(windowMatch.stackCount, recorded);
  EXPECT_EQ(save.player, 1);
  EXPECT_EQ(save.turn, before.turn);
  EXPECT_EQ(std::memcmp(save.squares, before.squares, sizeof save.squares), 0) << "nothing was played again";

  // The person rolls and moves a stone from home.
  for (int tries = 0; tries < 30 && !(save.player == 1 && save.Dice[0] + save.Dice[1] > 0); ++tries) {
    while (save.player != 1 || Box() != Main()) desk.advance(1000);
    desk.moveTo(Main(), X(7), Y(1));
    desk.click(Main(), X(7), Y(1));
    if (save.Dice[0] + save.Dice[1] == 0) desk.advance(2000);
  }
  ASSERT_EQ(save.player, 1);
  const GAME_DATA rolled = save;
  desk.moveTo(Main(), X(14), Y(0));
  desk.click(Main(), X(14), Y(0));
  ASSERT_GT(save.moveCount, 0);
  desk.moveTo(Main(), X(save.Moves[0].row), Y(save.Moves[0].col));
  desk.click(Main(), X(save.Moves[0].row), Y(save.Moves[0].col));
  desk.advance(1000);
  while (save.player != 1 || Box() != Main()) desk.advance(1000);
  EXPECT_TRUE(offered());
  for (int undos = 0; undos < 3 && offered(); ++undos) Command(IDM_UNDO);
  EXPECT_EQ(save.player, 1);
  EXPECT_EQ(std::memcmp(save.squares, rolled.squares, sizeof save.squares), 0) << "back to the person's roll";
  EXPECT_EQ(save.Dice[0], rolled.Dice[0]);
  EXPECT_EQ(save.Dice[1], rolled.Dice[1]);
  EXPECT_FALSE(offered()) << "the computer's opening stays";
}

}  // namespace

namespace {

// A side played from outside the window, as a remote player's is: its rolls and moves
// come as messages, are checked against the rules and animate as the computer's do.
TEST_F(PlayerTest, ASideDrivenByMessagesPlaysOnlyWhatTheRulesOffer) {
  StartGame(false);  // two people
  DriveSideFromOutside(1, true);
  // Side 0's turn, played for it until the dice pass to side 1.
  for (int i = 0; i < 40 && save.player == 0; ++i) {
    if (save.Dice[0] + save.Dice[1] == 0) {
      desk.moveTo(Main(), X(7), Y(1));
      desk.click(Main(), X(7), Y(1));
    } else {
      Command(IDM_MOVEFORME);
    }
    desk.advance(2000);
  }
  ASSERT_EQ(save.player, 1);
  ASSERT_EQ(save.Dice[0] + save.Dice[1], 0);
  desk.moveTo(Main(), X(7), Y(1));
  EXPECT_EQ(CurCursor, CUR_THINK) << "the person does not roll for the side";

  EXPECT_EQ(SendMessage(Main(), WM_SIDEMOVE, SideMove(0, 14, 0, 11), 0), 0) << "no move before the roll";
  EXPECT_EQ(SendMessage(Main(), WM_SIDEROLL, SideRoll(7, 1), 0), 0) << "no die of seven";
  ASSERT_EQ(SendMessage(Main(), WM_SIDEROLL, SideRoll(3, 5), 0), 1);
  EXPECT_EQ(SendMessage(Main(), WM_SIDEROLL, SideRoll(3, 5), 0), 0) << "one roll a turn";
  while (ComputerMoving()) desk.advance(100);
  ASSERT_EQ(save.Dice[0], 3);
  ASSERT_EQ(save.Dice[1], 5);

  const GAME_DATA before = save;
  EXPECT_EQ(SendMessage(Main(), WM_SIDEMOVE, SideMove(0, 14, 0, 4), 0), 0) << "not offered";
  EXPECT_EQ(SendMessage(Main(), WM_SIDEMOVE, SideMove(1, 9, 1, 6), 0), 0) << "no stone there";
  EXPECT_EQ(std::memcmp(&before, &save, sizeof save), 0) << "a refused move changes nothing";

  const int16_t recorded = windowMatch.stackCount;
  const int presents = desk.presents(Main());
  ASSERT_EQ(SendMessage(Main(), WM_SIDEMOVE, SideMove(0, 14, 0, 11), 0), 1);
  EXPECT_TRUE(ComputerMoving()) << "the stone slides first";
  EXPECT_EQ(SendMessage(Main(), WM_SIDEMOVE, SideMove(0, 14, 0, 9), 0), 0) << "not while the last one moves";
  while (ComputerMoving()) desk.advance(100);
  EXPECT_GT(desk.presents(Main()), presents + 2) << "it was shown sliding";
  EXPECT_EQ(StonesOnSquare(save, 0, 11, 1), 1);
  EXPECT_EQ(windowMatch.stackCount, recorded + 1);
  EXPECT_EQ(save.Dice[0], 0) << "the three is spent";
  EXPECT_EQ(save.player, 1) << "the five is left";

  ASSERT_EQ(SendMessage(Main(), WM_SIDEMOVE, SideMove(0, 14, 0, 9), 0), 1);
  while (ComputerMoving()) desk.advance(100);
  EXPECT_EQ(StonesOnSquare(save, 0, 9, 1), 1);
  EXPECT_EQ(save.player, 0) << "both dice spent: the person's turn";
  desk.moveTo(Main(), X(7), Y(1));
  EXPECT_EQ(CurCursor, CUR_DIE);
}

}  // namespace
