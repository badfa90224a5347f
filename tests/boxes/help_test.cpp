// The rules viewer: opened at its start from the file beside the program, scrolled by the
// wheel, the keys and the scroll bar, closed by HELP_QUIT.
#include <cstdint>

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
