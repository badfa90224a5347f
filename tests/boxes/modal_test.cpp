// Boxes as modal windows of their own: the owner is shut out while one is up and gets the
// focus back when it closes; boxes open from boxes; timers, painting and the end reach the
// procedure; the About animation's icons are drawn.
#include <algorithm>

#include "tests/boxes/fixture.h"

namespace {

// The count is cast to int so that it compares with plain numbers without mixing signed and
// unsigned.
int CountMain(const std::vector<UINT>& log, UINT msg) {
  return static_cast<int>(std::count(log.begin(), log.end(), msg));
}

TEST_F(BoxTest, TheOwnerIsShutOutWhileTheBoxIsUpAndActiveAgainAfter) {
  ASSERT_EQ(GetActiveWindow(), main);
  int result = 0;
  // The call comes back while the box is still up, and the result is filled in when the box ends.
  // The variable must therefore live until then.
  Open("CreditsBox", &result);
  HWND box = Box();
  EXPECT_NE(box, main);
  EXPECT_FALSE(IsWindowEnabled(main));
  EXPECT_EQ(mainMessages.back(), static_cast<UINT>(WM_KILLFOCUS)) << "the main window lost the focus to the box";

  // Earlier beeps stay in the list, so the test compares with this count. The refused click adds
  // one, and the key, which goes to the box, adds none.
  const size_t beeps = desk.beeps().size();
  mainMessages.clear();
  desk.click(main, 100, 100);
  desk.press('A');
  EXPECT_EQ(CountMain(mainMessages, WM_LBUTTONDOWN), 0) << "no click reaches the owner";
  EXPECT_EQ(CountMain(mainMessages, WM_KEYDOWN), 0) << "keys go to the box";
  EXPECT_EQ(desk.beeps().size(), beeps + 1) << "the refused click beeps";
  EXPECT_EQ(GetActiveWindow(), box);

  // Emptied before the box closes, so that the focus message counted below can come from the
  // closing alone.
  mainMessages.clear();
  desk.press(VK_RETURN);
  EXPECT_TRUE(done());
  EXPECT_EQ(result, IDOK);
  EXPECT_FALSE(IsWindow(box));
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_EQ(GetActiveWindow(), main);
  EXPECT_EQ(GetFocus(), main);
  EXPECT_EQ(CountMain(mainMessages, WM_SETFOCUS), 1) << "the layer gave the owner the focus back itself";
  desk.click(main, 100, 100);
  EXPECT_EQ(CountMain(mainMessages, WM_LBUTTONDOWN), 1);
}

TEST_F(BoxTest, ABoxOpenedFromABoxReturnsToIt) {
  int outer = 0, inner = 0;
  // Captured by reference and set after the box is open. Until then it is null and the handler
  // matches no window.
  HWND first = nullptr;
  onMessage = [&](HWND d, UINT msg, WPARAM wParam, LPARAM) -> std::optional<int> {
    // The Clear button of the scores opens the credits over them.
    if (msg == WM_COMMAND && LOWORD(wParam) == 2 && d == first) {
      // This call returns when the credits close, so the scores' procedure is still inside its
      // WM_COMMAND while the second box runs, and inner has no answer before that.
      inner = DialogBox(nullptr, "CreditsBox", d, Proc);
      return 1;
    }
    return std::nullopt;
  };
  Open("HighScoreBox", &outer);
  first = Box();
  ClickControl(first, 2);
  HWND second = Box();
  ASSERT_NE(second, first);
  EXPECT_EQ(GetWindow(second, GW_OWNER), first);
  EXPECT_FALSE(IsWindowEnabled(first));
  EXPECT_FALSE(IsWindowEnabled(main)) << "still shut out";
  RECT a, b;
  GetWindowRect(second, &b);
  POINT origin{0, 0};
  ClientToScreen(first, &origin);
  GetWindowRect(first, &a);
  EXPECT_GT(b.left, origin.x) << "placed relative to the box that owns it";

  desk.press(VK_RETURN);
  EXPECT_EQ(inner, IDOK);
  EXPECT_EQ(Box(), first);
  EXPECT_TRUE(IsWindowEnabled(first));
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 2) << "the focus is back on the button that opened it";
  EXPECT_FALSE(done());
  // Tab moves the focus off Clear first, because Enter on Clear would open the credits again.
  desk.press(VK_TAB);
  desk.press(VK_RETURN);
  EXPECT_TRUE(done());
  EXPECT_EQ(Box(), main);
}

TEST_F(BoxTest, TimersPaintingAndTheEndReachTheProcedure) {
  // These are static because the handler below captures nothing. The ticks are set to 0 again for
  // a repeated run in the same process.
  static HICON frame = nullptr;
  static int ticks = 0;
  ticks = 0;
  int result = 0;
  onMessage = [](HWND d, UINT msg, WPARAM, LPARAM) -> std::optional<int> {
    switch (msg) {
      case WM_INITDIALOG:
        SetTimer(d, 1, 140, nullptr);
        frame = LoadIcon(nullptr, "anicon0");
        return 1;
      case WM_TIMER:
        // The third tick, at 420 ms, marks the icon's 32 by 32 square as dirty, which brings a
        // second WM_PAINT after the one from opening.
        if (++ticks == 3) {
          RECT r{10, 10, 42, 42};
          InvalidateRect(d, &r, FALSE);
        }
        return 0;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint also marks the area as painted. Without it WM_PAINT would keep coming.
        HDC dc = BeginPaint(d, &ps);
        DrawIcon(dc, 10, 10, frame);
        EndPaint(d, &ps);
        return 0;
      }
      case WM_DESTROY:
        KillTimer(d, 1);
        DestroyIcon(frame);
        return 0;
      default: return std::nullopt;
    }
  };
  Open("AboutBox", &result);
  HWND box = Box();
  ASSERT_NE(frame, nullptr) << "the animation's icons are resources";
  desk.advance(1000);
  // 1000 / 140 is 7.1, so seven whole periods have passed.
  EXPECT_EQ(ticks, 7) << "every 140 ms";
  EXPECT_GE(Count(box, WM_PAINT), 2);
  // The icon is drawn where the procedure asked, its transparent pixels left alone.
  bool drawn = false, transparent = false;
  // Both kinds of pixel must occur in the icon's square: some that differ from the box's grey, and
  // some where that grey still shows through.
  for (int y = 10; y < 42; ++y)
    for (int x = 10; x < 42; ++x) {
      const COLORREF p = desk.pixel(box, x, y);
      drawn = drawn || p != RGB(192, 192, 192);
      transparent = transparent || p == RGB(192, 192, 192);
    }
  EXPECT_TRUE(drawn);
  EXPECT_TRUE(transparent);
  desk.press(VK_RETURN);
  EXPECT_EQ(Count(box, WM_DESTROY), 1);
  // The next 500 ms would hold at least three more ticks if the timer had outlived the box.
  const int afterEnd = ticks;
  desk.advance(500);
  EXPECT_EQ(ticks, afterEnd);
  // The variable still holds the old handle. Destroying it again must fail, which shows that
  // WM_DESTROY reached the procedure and freed the icon.
  EXPECT_FALSE(DestroyIcon(frame)) << "destroyed once";
}

TEST_F(BoxTest, BoxesThatCannotBeMadeFailWithMinusOne) {
  int missing = 0;
  // The owner must not stay disabled when no box comes up, since nothing would enable it again.
  Run([&](HWND w) { missing = DialogBox(nullptr, "NoSuchBox", w, Proc); });
  EXPECT_EQ(missing, -1);
  EXPECT_TRUE(done());
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_EQ(MakeProcInstance(nullptr, nullptr), nullptr);
  EXPECT_EQ(MakeProcInstance(Proc, nullptr), Proc);
}

TEST_F(BoxTest, ABoxEndedDuringItsInitialisationNeverShows) {
  int result = 0;
  onMessage = [](HWND d, UINT msg, WPARAM, LPARAM) -> std::optional<int> {
    // The box ends before it was ever shown, so the call returns 5 without a key being pressed,
    // and the main window is active again.
    if (msg == WM_INITDIALOG) EndDialog(d, 5);
    return std::nullopt;
  };
  Open("PauseBox", &result);
  EXPECT_TRUE(done());
  EXPECT_EQ(result, 5);
  EXPECT_EQ(GetActiveWindow(), main);
}

TEST_F(BoxTest, IconsComeFromTheResourcesWithTheirOwnColours) {
  for (int i = 0; i < 7; ++i) {
    const std::string name = "ANICON" + std::to_string(i);
    HICON icon = LoadIcon(nullptr, name.c_str());
    EXPECT_NE(icon, nullptr) << name;
    DestroyIcon(icon);
  }
  EXPECT_NE(LoadIcon(nullptr, "aawopple"), nullptr);
  EXPECT_EQ(LoadIcon(nullptr, "NoSuchIcon"), nullptr);
  EXPECT_NE(LoadIcon(nullptr, IDI_HAND), nullptr);
  // Shared icons belong to the system, so the handles are the same and nobody destroys them.
  EXPECT_EQ(LoadIcon(nullptr, IDI_HAND), LoadIcon(nullptr, IDI_HAND)) << "the standard icons are shared";
}

}  // namespace
