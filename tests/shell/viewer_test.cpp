// The replay viewer in the window: every step of a recorded game shown as the rules
// rebuild it, the keys and the timer that walk it, the game open before left untouched
// and given back, and "Play from here" going on as an ordinary game.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "appstate/globals.h"
#include "base/ids.h"
#include "game/code.h"
#include "game/replay.h"
#include "game/turns.h"
#include "history/history.h"
#include "ini/ini.h"
#include "paint/paint.h"
#include "paint/shown.h"
#include "shell/game.h"
#include "shell/main.h"
#include "shell/viewer.h"
#include "tests/game/recorded.h"
#include "tests/shell/fixture.h"

namespace fs = std::filesystem;

namespace {

std::string commandLine;

bool Same(const GAME_DATA& a, const GAME_DATA& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class ViewerTest : public PlayerTest {
 protected:
  // Starts the program with this command line and closes the About box.
  void StartWith(const std::string& line) {
    commandLine = line;
    desk.start([](HINSTANCE instance, HINSTANCE previous) {
      return WINMAIN(instance, previous, commandLine.c_str(), SW_SHOWNORMAL);
    });
    SeedRandom(seed);
    desk.press(VK_RETURN);  // About
    desk.runUntilIdle();
  }
  void Key(UINT vk) {
    desk.press(vk);
    desk.runUntilIdle();
  }
  std::vector<HISTORY_GAME> Kept() {
    History h;
    std::string error;
    std::vector<HISTORY_GAME> games;
    EXPECT_TRUE(h.Open(HistoryPathBeside(SettingsFilePath()), error)) << error;
    EXPECT_TRUE(h.Games(games, error)) << error;
    return games;
  }
  // Plays on until a box with this caption is up; lost rolls' boxes close themselves.
  bool PlayUntil(const std::string& caption) {
    for (int step = 0; step < 100000; ++step) {
      desk.advance(1000);
      if (Box() == Main()) continue;
      if (BoxCaption() == caption) return true;
      if (BoxCaption() != "Information") return false;
    }
    return false;
  }
};

struct ReplayCase {
  const char* name;
  uint32_t seed;
  size_t steps;  // the game's first steps; 0: the whole game
};

class EveryStep : public ViewerTest, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(EveryStep, ShowsWhatTheRulesRebuildAndTheKeysWalkIt) {
  Recorded game = RecordGame(GetParam().seed);
  if (GetParam().steps > 0) game.plays.resize(GetParam().steps);
  const size_t count = game.plays.size();
  StartWith("--replay " + EncodeGameCode(game.start, game.plays));
  ASSERT_TRUE(Replaying()) << BoxCaption();
  ASSERT_EQ(ReplayStepCount(), count);
  const GAME_DATA windowBefore = save;
  EXPECT_EQ(ReplayStep(), 0u);
  EXPECT_TRUE(Same(ShownGame(), game.start.save));
  EXPECT_EQ(std::string(ReplayLine()).rfind("The start", 0), 0u) << ReplayLine();

  int turns = 0;
  for (const PLAY& p : game.plays) turns += p.kind == PLAY_ROLL;
  const std::string ofTurns = " of " + std::to_string(turns) + ",";
  for (size_t n = 1; n <= count; ++n) {
    Key(VK_RIGHT);
    ASSERT_EQ(ReplayStep(), n);
    ASSERT_TRUE(Same(ShownGame(), ReplayTo(game.start, game.plays, n).save)) << "step " << n;
    ASSERT_NE(std::string(ReplayLine()).find(ofTurns), std::string::npos) << ReplayLine();
  }
  EXPECT_EQ(std::string(StatusLine()), ReplayLine()) << "the line is the one under the board";
  // Past the end only beeps.
  size_t beeps = desk.beeps().size();
  Key(VK_RIGHT);
  EXPECT_EQ(ReplayStep(), count);
  EXPECT_EQ(desk.beeps().size(), beeps + 1);
  // And back, step by step, to the start.
  for (size_t n = count; n-- > 0;) {
    Key(VK_LEFT);
    ASSERT_EQ(ReplayStep(), n);
    ASSERT_TRUE(Same(ShownGame(), ReplayTo(game.start, game.plays, n).save)) << "step " << n;
  }
  beeps = desk.beeps().size();
  Key(VK_LEFT);
  EXPECT_EQ(desk.beeps().size(), beeps + 1);
  Key(VK_END);
  EXPECT_EQ(ReplayStep(), count);
  EXPECT_TRUE(Same(ShownGame(), ReplayTo(game.start, game.plays, count).save));
  Key(VK_HOME);
  EXPECT_EQ(ReplayStep(), 0u);
  EXPECT_TRUE(Same(ShownGame(), game.start.save));
  // The mouse steps too: a left click forward, a right click back.
  ClickSquare(1, 7);
  desk.runUntilIdle();
  EXPECT_EQ(ReplayStep(), 1u);
  desk.click(Main(), X(7), Y(1), 2);
  desk.runUntilIdle();
  EXPECT_EQ(ReplayStep(), 0u);
  EXPECT_TRUE(Same(save, windowBefore)) << "watching changes no game of the window's";
}

INSTANTIATE_TEST_SUITE_P(Games, EveryStep,
                         ::testing::Values(ReplayCase{"AWholeGame", 31, 0}, ReplayCase{"AnotherWholeGame", 8, 0},
                                           ReplayCase{"AGameLeftUnfinished", 12, 57}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ViewerTest, PlayStepsByTheTimerAtItsSpeedAndStopsAtTheEnd) {
  Recorded game = RecordGame(31);
  game.plays.resize(20);
  StartWith("--replay " + EncodeGameCode(game.start, game.plays));
  ASSERT_TRUE(Replaying());
  Key(VK_SPACE);
  EXPECT_TRUE(ReplayPlaying());
  desk.advance(3 * kReplayStepMs);
  EXPECT_EQ(ReplayStep(), 3u);
  Key(VK_UP);  // 2x
  EXPECT_EQ(ReplaySpeed(), 2);
  desk.advance(kReplayStepMs);
  EXPECT_EQ(ReplayStep(), 5u);
  Command(IDM_REPLAYSPEED4);
  desk.advance(kReplayStepMs);
  EXPECT_EQ(ReplayStep(), 9u);
  EXPECT_NE(std::string(ReplayLine()).find("[4\xD7]"), std::string::npos) << ReplayLine();
  Key(VK_SPACE);
  EXPECT_FALSE(ReplayPlaying());
  desk.advance(5 * kReplayStepMs);
  EXPECT_EQ(ReplayStep(), 9u) << "paused";
  Key(VK_SPACE);
  desk.advance(30 * kReplayStepMs);
  EXPECT_EQ(ReplayStep(), 20u);
  EXPECT_FALSE(ReplayPlaying()) << "the end stops it";
}

// A game between two computers is under way when a game of the history is watched: no
// click, key or command moves it meanwhile, and closing the viewer gives it back, going on.
TEST_F(ViewerTest, TheGameOpenBeforeWaitsUntouchedAndComesBack) {
  const Recorded watched = RecordGame(31);
  {
    History h;
    std::string error;
    ASSERT_TRUE(h.Open((folder / kHistoryFileName).string(), error)) << error;
    HISTORY_GAME g;
    g.played = "2026-12-30 01:00:00";
    g.sides[0].name = "Player #1";
    g.sides[1].name = "Player #2";
    g.winner = Winner(watched.after.back());
    g.code = EncodeGameCode(watched.start, watched.plays);
    ASSERT_TRUE(h.Add(g, error)) << error;
  }
  Start();
  desk.press(VK_RETURN);  // About
  for (int i = 0; i < 2; ++i) desk.press(VK_TAB);
  desk.press(VK_DOWN);
  desk.press(VK_RETURN);  // New Game: both sides the computer
  ASSERT_EQ(save.ptype[0], PTYPE_COMPUTER);
  // Into the computer's steps: a roll, a slide or a rest is under way.
  while (save.turn < 3 || Box() != Main()) desk.advance(50);
  desk.advance(30);

  Command(IDM_HISTORY);
  ASSERT_EQ(BoxCaption(), "History");
  desk.press(VK_RETURN);  // Watch the newest game
  desk.runUntilIdle();
  ASSERT_TRUE(Replaying());
  const GAME_DATA before = save;
  ASSERT_EQ(GetMenuState(hMainMenu, IDM_REPLAYHERE, MF_BYCOMMAND), MF_ENABLED);
  ASSERT_EQ(GetMenuState(hMainMenu, IDM_SAVEGAME, MF_BYCOMMAND), MF_GRAYED);

  Key(VK_END);
  Command(IDM_SHOWMOVES);  // the switch works, and changes nothing shown but marks
  EXPECT_EQ(ReplayStep(), ReplayStepCount());
  EXPECT_EQ(std::string(StatusLine()), ReplayLine());
  ClickSquare(0, 0);
  desk.click(Main(), X(3), Y(2), 2);
  for (UINT key : {VK_TAB, VK_RETURN, VK_F6, VK_F9, static_cast<UINT>('P'), VK_SPACE, VK_SPACE}) Key(key);
  for (UINT id : {IDM_UNDO, IDM_MOVEFORME, IDM_SAVEGAME, IDM_EXPORTRECORD}) {
    Command(id);
    EXPECT_EQ(Box(), Main()) << id;
  }
  // Play from here (Alt, Game, History, Replay, Play from here) asks first, as a game
  // would be lost; Cancel keeps the viewer.
  desk.keyDown(VK_MENU);
  desk.press('G');
  desk.keyUp(VK_MENU);
  desk.press('Y');
  desk.press('P');
  desk.press('H');
  desk.runUntilIdle();
  ASSERT_EQ(BoxCaption(), "Play from here");
  desk.press(VK_ESCAPE);
  desk.runUntilIdle();
  EXPECT_TRUE(Replaying());
  desk.advance(20000);
  EXPECT_TRUE(Same(save, before)) << "the game open before moved";
  EXPECT_TRUE(Same(ShownGame(), ReplayTo(watched.start, watched.plays, ReplayStep()).save));

  Key(VK_ESCAPE);
  EXPECT_FALSE(Replaying());
  EXPECT_EQ(&ShownGame(), &save);
  EXPECT_EQ(GetMenuState(hMainMenu, IDM_SAVEGAME, MF_BYCOMMAND), MF_ENABLED);
  EXPECT_EQ(GetMenuState(hMainMenu, IDM_REPLAYHERE, MF_BYCOMMAND), MF_GRAYED);
  EXPECT_TRUE(Same(save, before));
  // The computers play on from where they were.
  for (int i = 0; i < 200 && save.turn == before.turn; ++i) desk.advance(100);
  EXPECT_GT(save.turn, before.turn);
  EXPECT_TRUE(Kept().size() == 1u) << "only the game put into the history";
}

struct HereCase {
  const char* name;
  size_t step;  // where play goes on; kEnd: the last step before the won end
};

class PlayFromHere : public ViewerTest, public ::testing::WithParamInterface<HereCase> {};

TEST_P(PlayFromHere, GoesOnAsAnOrdinaryGameWithTheStepsBeforeIt) {
  const Recorded game = RecordGame(31);
  const size_t n = std::min(GetParam().step, game.plays.size() - 1);
  StartWith("--replay " + EncodeGameCode(game.start, game.plays));
  ASSERT_TRUE(Replaying());
  ReplayShowStep(Main(), n);
  desk.runUntilIdle();
  const MATCH here = ReplayTo(game.start, game.plays, n);
  Command(IDM_REPLAYHERE);
  ASSERT_FALSE(Replaying()) << "no game before: nothing asked";
  // The computer side to move has started on it already: the rest is checked below, by
  // the steps the game kept.
  EXPECT_EQ(std::memcmp(save.names, here.save.names, sizeof save.names), 0);
  EXPECT_EQ(std::memcmp(save.ptype, here.save.ptype, sizeof save.ptype), 0);
  EXPECT_EQ(save.player, here.save.player);
  EXPECT_EQ(save.score[0] + save.score[1], here.save.score[0] + here.save.score[1]);
  EXPECT_EQ(&ShownGame(), &save);
  // The sides are the recorded ones, and the computers play it out under the rules.
  ASSERT_TRUE(PlayUntil("Game Over")) << BoxCaption();
  desk.press(VK_RETURN);
  const std::vector<HISTORY_GAME> games = Kept();
  ASSERT_EQ(games.size(), 1u);
  DECODED_GAME back;
  std::string error;
  ASSERT_TRUE(DecodeGameCode(games[0].code, back, error)) << error;
  ASSERT_GT(back.plays.size(), n);
  for (size_t i = 0; i < n; ++i) {
    EXPECT_EQ(std::memcmp(&back.plays[i], &game.plays[i], sizeof(PLAY)), 0) << "step " << i;
  }
  EXPECT_TRUE(Same(back.start.save, game.start.save));
  EXPECT_GE(Winner(back.end.save), 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, PlayFromHere,
                         ::testing::Values(HereCase{"FromTheStart", 0}, HereCase{"AfterARoll", 1},
                                           HereCase{"BeforeARoll", 4}, HereCase{"NearTheEnd", 100000}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ViewerTest, AtTheWonEndPlayFromHereIsRefusedAndClosingStartsANewGame) {
  const Recorded game = RecordGame(8);
  StartWith("--replay " + EncodeGameCode(game.start, game.plays));
  Key(VK_END);
  const size_t beeps = desk.beeps().size();
  Command(IDM_REPLAYHERE);
  EXPECT_TRUE(Replaying());
  EXPECT_EQ(desk.beeps().size(), beeps + 1);
  Key(VK_ESCAPE);
  EXPECT_FALSE(Replaying());
  EXPECT_EQ(BoxCaption(), "New Game") << "no game was open before the viewer";
  desk.press(VK_RETURN);
  EXPECT_TRUE(Kept().empty()) << "a game only watched is not kept again";
}

}  // namespace
