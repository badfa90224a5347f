// The rules viewer: opened at its start from the file beside the program, scrolled by the
// wheel, the keys and the scroll bar, closed by HELP_QUIT.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/headless/headless_backend.h"

#include "tests/boxes/fixture.h"

namespace {

// A fingerprint of what the window shows.
uint64_t Picture(HeadlessDesktop& desk, HWND w) {
  RECT r;
  GetClientRect(w, &r);
  uint64_t h = 1469598103934665603ull;
  for (int y = 0; y < r.bottom; ++y)
    for (int x = 0; x < r.right; ++x) h = (h ^ desk.pixel(w, x, y)) * 1099511628211ull;
  return h;
}

TEST_F(BoxTest, TheRulesOpenBesideTheProgramAndScroll) {
  BOOL ok = FALSE;
  Run([&](HWND w) { ok = WinHelp(w, "WOPPLE.HLP", HELP_INDEX, 0); });
  ASSERT_TRUE(ok) << "the build puts WOPPLE.HLP beside the program";
  HWND help = HelpWindow();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(desk.caption(help), "Wopple? Rules");
  EXPECT_EQ(GetActiveWindow(), help);
  desk.runUntilIdle();
  const uint64_t top = Picture(desk, help);

  desk.press(VK_DOWN);
  const uint64_t line = Picture(desk, help);
  EXPECT_NE(line, top);
  desk.press(VK_UP);
  EXPECT_EQ(Picture(desk, help), top);
  desk.wheel(help, 100, 100, -1);
  const uint64_t wheeled = Picture(desk, help);
  EXPECT_NE(wheeled, top);
  desk.wheel(help, 100, 100, 1);
  EXPECT_EQ(Picture(desk, help), top) << "the wheel back up";
  desk.press(VK_NEXT);
  const uint64_t page = Picture(desk, help);
  EXPECT_NE(page, wheeled);
  desk.press(VK_HOME);
  EXPECT_EQ(Picture(desk, help), top);

  // The scroll bar: its down arrow, then a click on the track below the thumb.
  RECT r;
  GetClientRect(help, &r);
  desk.click(help, r.right - 8, r.bottom - 8);
  EXPECT_EQ(Picture(desk, help), line) << "one line, as the down key";
  desk.press(VK_HOME);
  desk.click(help, r.right - 8, r.bottom - 40);
  EXPECT_EQ(Picture(desk, help), page) << "one page, as Page Down";
  desk.press(VK_END);
  const uint64_t end = Picture(desk, help);
  desk.press(VK_NEXT);
  EXPECT_EQ(Picture(desk, help), end) << "no further than the end";

  // Asked again: the same window, at the start.
  Run([&](HWND w) { ok = WinHelp(w, "wopple.hlp", HELP_INDEX, 0); });
  EXPECT_TRUE(ok) << "found whatever the case";
  EXPECT_EQ(HelpWindow(), help);
  desk.runUntilIdle();
  EXPECT_EQ(Picture(desk, help), top);

  Run([&](HWND w) { ok = WinHelp(w, "WOPPLE.HLP", HELP_QUIT, 0); });
  EXPECT_TRUE(ok);
  EXPECT_EQ(HelpWindow(), nullptr);
  EXPECT_FALSE(IsWindow(help));
  EXPECT_EQ(GetActiveWindow(), main);
}

// The rules open on the screen their program is on, as large as they want or as that
// screen has room for, so that the last line and the scroll bar's lower arrow can be seen.
struct RulesScreen {
  const char* name;
  int factor;
  std::vector<RECT> screens;  // device pixels
  POINT program;              // where the program's window is, logical pixels
  RECT screen;                // the one it is on, logical pixels
};

void PrintTo(const RulesScreen& c, std::ostream* os) { *os << c.name; }

class RulesOnScreen : public BoxTest, public ::testing::WithParamInterface<RulesScreen> {};

TEST_P(RulesOnScreen, FitTheScreenTheyOpenOn) {
  const RulesScreen& c = GetParam();
  desk.backend().screens = c.screens;
  desk.backend().displayWidth = static_cast<int>(c.screens.front().right);
  desk.backend().displayHeight = static_cast<int>(c.screens.front().bottom);
  SetDisplayScale(c.factor);
  SetWindowPos(main, HWND_TOP, c.program.x, c.program.y, 0, 0, SWP_NOSIZE);
  desk.runUntilIdle();
  Run([&](HWND w) { WinHelp(w, "WOPPLE.HLP", HELP_INDEX, 0); });
  HWND help = HelpWindow();
  ASSERT_NE(help, nullptr);
  RECT r, client;
  GetWindowRect(help, &r);
  GetClientRect(help, &client);
  EXPECT_TRUE(r.left >= c.screen.left && r.top >= c.screen.top && r.right <= c.screen.right &&
              r.bottom <= c.screen.bottom)
      << "the rules lie at " << r.left << "," << r.top << " to " << r.right << "," << r.bottom;
  const int roomX = static_cast<int>(c.screen.right - c.screen.left),
            roomY = static_cast<int>(c.screen.bottom - c.screen.top);
  EXPECT_EQ(client.right, std::min(460, roomX - 2)) << "as wide as wanted, or as the screen";
  EXPECT_EQ(client.bottom, std::min(380, roomY - 22)) << "as tall as wanted, or as the screen";

  // Its lower arrow, at the bottom of what shows, scrolls a line down.
  desk.runUntilIdle();
  const uint64_t top = Picture(desk, help);
  desk.click(help, client.right - 8, client.bottom - 8);
  EXPECT_NE(Picture(desk, help), top);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, RulesOnScreen,
    ::testing::Values(RulesScreen{"FullHdAtFactor3", 3, {RECT{0, 0, 1920, 1080}}, {0, 0}, RECT{0, 0, 640, 360}},
                      RulesScreen{"SxgaAtFactor2", 2, {RECT{0, 0, 1280, 1024}}, {0, 0}, RECT{0, 0, 640, 512}},
                      RulesScreen{"SvgaAtFactor2", 2, {RECT{0, 0, 800, 600}}, {0, 0}, RECT{0, 0, 400, 300}},
                      // The program on a second, lower screen to the right of a tall one.
                      RulesScreen{"ALowerSecondScreen",
                                  2,
                                  {RECT{0, 0, 1920, 1200}, RECT{1920, 0, 3200, 600}},
                                  {980, 0},
                                  RECT{960, 0, 1600, 300}}),
    [](const auto& p) { return std::string(p.param.name); });

// The rules are the program's window's own: they stay above it when the board is clicked,
// full screen or not, while the board takes the keyboard.
TEST_F(BoxTest, TheRulesStayAboveTheBoardWhenItIsClicked) {
  Run([&](HWND w) { WinHelp(w, "WOPPLE.HLP", HELP_INDEX, 0); });
  HWND help = HelpWindow();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(GetWindow(help, GW_OWNER), main);
  HeadlessBackend& b = desk.backend();
  const auto above = [&] {
    const auto h = std::find(b.stacking.begin(), b.stacking.end(), help);
    const auto m = std::find(b.stacking.begin(), b.stacking.end(), main);
    return h != b.stacking.end() && m != b.stacking.end() && h > m;
  };
  for (const bool fullScreen : {false, true}) {
    SCOPED_TRACE(fullScreen ? "full screen" : "a window");
    if (fullScreen) {
      ASSERT_TRUE(SetFullScreen(main, TRUE));
      desk.runUntilIdle();
      EXPECT_TRUE(above()) << "going full screen keeps the rules in front";
    }
    desk.click(main, 200, 100);
    EXPECT_EQ(desk.active(), main) << "the click is the board's";
    EXPECT_TRUE(above()) << "the rules are still in front";
    desk.click(help, 100, 100);
    EXPECT_EQ(desk.active(), help);
    EXPECT_TRUE(above());
  }
  // Another copy asks for the board: it comes forward and takes the keyboard, the rules
  // stay in front.
  BackendEvent raise{};
  raise.type = BackendEvent::Type::Raise;
  raise.window = main;
  b.Push(raise);
  desk.runUntilIdle();
  EXPECT_EQ(desk.active(), main);
  EXPECT_TRUE(above());
  SetFullScreen(main, FALSE);
  Run([&](HWND w) { WinHelp(w, "WOPPLE.HLP", HELP_QUIT, 0); });
}

TEST_F(BoxTest, AMissingHelpFileIsSaidAndNothingOpens) {
  BOOL ok = TRUE;
  Run([&](HWND w) { ok = WinHelp(w, "NOSUCH.HLP", HELP_INDEX, 0); });
  HWND box = Box();
  ASSERT_NE(box, main);
  desk.press(VK_RETURN);
  EXPECT_FALSE(ok);
  EXPECT_EQ(HelpWindow(), nullptr);
  Run([&](HWND w) { ok = WinHelp(w, "WOPPLE.HLP", HELP_QUIT, 0); });
  EXPECT_TRUE(ok) << "closing a viewer that is not open is no error";
}

}  // namespace
