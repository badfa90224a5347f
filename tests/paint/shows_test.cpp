// The game-over animations and the logo, run by a started program: what they show while
// they run, what ends them, and the board afterwards.
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "appstate/globals.h"
#include "base/random.h"
#include "ini/ini.h"
#include "platform/media/mcistring.h"
#include "tests/paint/fixture.h"

namespace {

enum Show { kGameOver1 = 1, kGameOver2 = 2, kLogo = 3 };
enum Stop { kKey, kClick, kFocusLoss };

class ShowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() / ("shows-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    GetStartupPathFrom((folder + "/wopple").c_str());
    log.Install();
    SeedRandom(7);
    handled.clear();
    showsDone = 0;
    FreshGame();
    BoardID = 1;
    desk.start(ShowProgram);
    hwnd = hwndMain;
    ASSERT_FALSE(desk.finished());
  }
  void TearDown() override {
    if (!desk.finished()) PostMessage(hwnd, WM_CLOSE, 0, 0);
    desk.runUntilIdle();
    SoundLog::Uninstall();
    std::filesystem::remove_all(folder);
  }
  void Begin(Show show, int winner = 0) { PostMessage(hwnd, WM_RUNSHOW, show, winner); }
  void StopWith(Stop stop) {
    if (stop == kKey) desk.press(VK_SPACE);
    if (stop == kClick) desk.click(hwnd, 200, 100);
    if (stop == kFocusLoss) desk.setAppFocus(false);
  }
  // The window shows the game again: board, stones on their homes, no trails or holes.
  void ExpectBoardBack() {
    EXPECT_TRUE(Laid(stoneDib[0], 0, 0, 120));
    EXPECT_TRUE(Laid(stoneDib[1], 0, 448, 120));
    EXPECT_TRUE(BareBoard(32, 32, 416, 192));
    EXPECT_EQ(Differing(desk, hwnd, 0, 32, 479, 223), 0);
  }
  // Pixels of the play area between the homes that are not the bare board's.
  int OffBoard() {
    int n = 0;
    for (int y = 32; y < 224; ++y)
      for (int x = 32; x < 448; ++x) n += Pixel(scratchDib, x, y) != Pixel(boardDib, x, y);
    return n;
  }
  // Corners in lane rows y0..y0+31 where the stone of `side` lies on the composed picture.
  int StonesIn(int side, int y0) {
    int found = 0;
    for (int y = y0; y < y0 + 32; ++y)
      for (int x = 24; x <= 424; ++x) found += Laid(stoneDib[side], 0, x, y);
    return found;
  }

  HeadlessDesktop desk{1280, 1024, 1};
  HWND hwnd = nullptr;
  SoundLog log;
  std::string folder;
};

struct Case {
  Show show;
  Stop stop;
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  const char* shows[] = {"", "GameOver1", "GameOver2", "Logo"};
  const char* stops[] = {"Key", "Click", "FocusLoss"};
  return std::string(shows[info.param.show]) + stops[info.param.stop];
}

class EveryShow : public ShowTest, public ::testing::WithParamInterface<Case> {};

TEST_P(EveryShow, EndsOnTheUsersActionWhichIsDroppedAndRepaintsTheBoard) {
  const Case c = GetParam();
  Begin(c.show);
  desk.advance(600);
  EXPECT_EQ(showsDone, 0) << "still running";
  StopWith(c.stop);
  desk.advance(100);  // a focus change puts nothing in the queue: the logo sees it a moment later
  EXPECT_EQ(showsDone, 1) << "ended by the action";
  EXPECT_TRUE(desk.idle()) << "and the program waits for input again";
  for (UINT m : {WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE})
    EXPECT_EQ(std::count(handled.begin(), handled.end(), m), 0) << "message " << m << " was not acted on";
  ExpectBoardBack();
}

INSTANTIATE_TEST_SUITE_P(Shows, EveryShow,
                         ::testing::Values(Case{kGameOver1, kKey}, Case{kGameOver1, kClick},
                                           Case{kGameOver1, kFocusLoss}, Case{kGameOver2, kKey},
                                           Case{kGameOver2, kClick}, Case{kGameOver2, kFocusLoss}, Case{kLogo, kKey},
                                           Case{kLogo, kClick}, Case{kLogo, kFocusLoss}),
                         CaseName);

class ShowNotices : public ShowTest, public ::testing::WithParamInterface<Show> {};

// The song's end notice is handled while a show waits, so the music loops on; the window
// manager's close button ends the show, and then the window closes.
TEST_P(ShowNotices, ReachTheWindowAndACloseRequestEndsTheShowThenCloses) {
  Begin(GetParam());
  desk.advance(600);
  PostMessage(hwnd, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, 1);
  desk.advance(100);
  EXPECT_EQ(showsDone, 0) << "still running";
  EXPECT_EQ(std::count(handled.begin(), handled.end(), MM_MCINOTIFY), 1) << "the notice was handled meanwhile";
  desk.closeBox(hwnd);
  desk.advance(100);
  EXPECT_EQ(showsDone, 1) << "the close request ended the show";
  EXPECT_TRUE(desk.finished()) << "and then closed the window";
}

std::string ShowName(const ::testing::TestParamInfo<Show>& info) {
  const char* names[] = {"", "GameOver1", "GameOver2", "Logo"};
  return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Shows, ShowNotices, ::testing::Values(kGameOver1, kGameOver2, kLogo), ShowName);

TEST_F(ShowTest, TheFirstGameOverLeavesTrailsThatTheRepaintWipes) {
  for (int winner : {0, 1}) {
    Begin(kGameOver1, winner);
    desk.advance(1000);
    EXPECT_GT(OffBoard(), 10 * 400) << "many stone images between the homes";
    desk.press(VK_ESCAPE);
    ExpectBoardBack();
  }
}

// The keyboard's marker, shown when a person wins, is no part of either show.
TEST_F(ShowTest, TheMarkerIsNotInTheGameOverShows) {
  for (Show show : {kGameOver1, kGameOver2}) {
    PaintMarker(hwnd, 1, 7);
    ASSERT_TRUE(MarkerShown());
    Begin(show);
    int marked = 0;
    for (int step = 0; step < 20; ++step) {
      desk.advance(100);
      for (int y = 96; y < 160; ++y) marked += desk.pixel(hwnd, 7 * 32 + 1, y) == RGB(255, 255, 0);
    }
    EXPECT_EQ(marked, 0);
    EXPECT_FALSE(MarkerShown());
    desk.press(VK_ESCAPE);
  }
}

TEST_F(ShowTest, TheSecondGameOverRunsThreeLanesThenPunchesHolesWithTheCaptureSound) {
  Begin(kGameOver2);
  desk.advance(300);
  EXPECT_FALSE(Laid(stoneDib[0], 0, 0, 120)) << "the bare board, without the homes";
  EXPECT_EQ(StonesIn(0, 32), 1) << "side 0 in the first lane";
  EXPECT_EQ(StonesIn(1, 96) + StonesIn(0, 160), 0);
  desk.advance(500);
  EXPECT_EQ(StonesIn(1, 96), 1) << "side 1 in the second";
  EXPECT_EQ(StonesIn(0, 32) + StonesIn(0, 160), 0);
  desk.advance(500);
  EXPECT_EQ(StonesIn(0, 160), 1) << "side 0 again in the third";
  EXPECT_TRUE(log.sounds.empty());

  desk.advance(800);
  EXPECT_EQ(log.sounds, std::vector<int16_t>{FX_CAPTURE});
  EXPECT_EQ(OffBoard(), 0) << "the stone has gone";
  int holes = 0;
  for (int y = 32; y < 224; ++y)
    for (int x = 32; x < 448; ++x) holes += desk.pixel(hwnd, x, y) == RGB(0, 0, 0) && Composed(x, y) != RGB(0, 0, 0);
  EXPECT_GT(holes, 1000) << "black holes straight on the window";

  desk.advance(2000);
  EXPECT_EQ(Differing(desk, hwnd, 32, 32, 447, 223), 0) << "the next run starts on a clean board";
  EXPECT_EQ(StonesIn(0, 32), 1);
  desk.press(VK_RETURN);
  ExpectBoardBack();
}

TEST_F(ShowTest, TheLogoIsShownThroughItsOwnColoursAndTheBoardsComeBack) {
  const BITMAPINFOHEADER* logo = LOCKDIBRESOURCE(LOADDIBRESOURCE(desk.instance(), "zeklogo"));
  ASSERT_NE(logo, nullptr);
  const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(logo) + kDibColorsOffset);
  Begin(kLogo);
  desk.runUntilIdle();
  int checked = 0;
  for (int y = 0; y < 256; y += 3)
    for (int x = 0; x < 480; x += 3) {
      const uint8_t v = Pixel(logo, x, y);
      if (v < 10 || v > 245) continue;
      ASSERT_EQ(desk.pixel(hwnd, x, y), RGB(table[v].rgbRed, table[v].rgbGreen, table[v].rgbBlue)) << x << "," << y;
      ++checked;
    }
  EXPECT_GT(checked, 1000);
  EXPECT_TRUE(desk.idle()) << "the logo waits without using the processor";
  desk.press(VK_HOME);
  EXPECT_EQ(showsDone, 1);
  ExpectBoardBack();
}

}  // namespace

namespace {

uint32_t Zero() { return 0; }

// With every random number 0 each stone moves one pixel per axis and move: the winner's
// after each 3 ms (more than 2), the other's after each 21 ms (more than 20). Side 0's
// stone starts at (64, 64) towards the lower right, side 1's at (384, 64) towards the
// lower left; at y 192 a stone turns back by its whole step of 8.
TEST_F(ShowTest, TheWinnersStoneOfTheFirstGameOverMovesOftenestAndTurnsAtTheBounds) {
  struct Run {
    int winner;
    uint32_t ms;
  };
  SetRandomSource(Zero);
  for (const Run c : {Run{0, 390}, Run{1, 390}}) {
    SCOPED_TRACE(c.winner);
    Begin(kGameOver1, c.winner);
    desk.advance(c.ms);
    const int fast = static_cast<int>(c.ms) / 3, slow = static_cast<int>(c.ms) / 21;
    auto y = [](int n) { return n <= 128 ? 64 + n : 184 - (n - 129); };
    auto at = [&](int side, int n) { return Laid(stoneDib[side], 0, side == 0 ? 64 + n : 384 - n, y(n)); };
    const int fastSide = c.winner, slowSide = 1 - c.winner;
    EXPECT_TRUE(at(fastSide, fast - 1) || at(fastSide, fast) || at(fastSide, fast + 1))
        << "about " << fast << " moves, the last after the turn at y 192";
    EXPECT_TRUE(at(slowSide, slow - 1) || at(slowSide, slow) || at(slowSide, slow + 1)) << "about " << slow << " moves";
    desk.press(VK_SPACE);
    ExpectBoardBack();
  }
  SetRandomSource(nullptr);
}

}  // namespace
