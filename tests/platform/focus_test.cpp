/*
 * Checks which window holds the focus as windows open, close, are minimized or clicked, and as the
 * whole program gains or loses the desktop's focus. The tests act as the user through the headless
 * desktop and then read the fixture's log for the order of messages. They clear that log just
 * before the step of interest, so that messages from creating the windows do not count.
 */
#include "tests/platform/fixture.h"

namespace {

using Focus = WindowTest;

std::vector<UINT> FocusMessages(const std::vector<Seen>& seen, HWND w) {
  std::vector<UINT> out;
  for (const Seen& s : seen)
    if (s.hwnd == w && (s.msg == WM_SETFOCUS || s.msg == WM_KILLFOCUS)) out.push_back(s.msg);
  return out;
}

TEST_F(Focus, AnOwnedBoxTakesTheFocusAndGivesItBackWhenItCloses) {
  HWND main = Make("main");
  EXPECT_EQ(GetFocus(), main);
  const int raisedBefore = desk.backend().NativeOf(main)->raised;
  seen.clear();

  // What a modal box does: disable the owner, show itself; then the reverse.
  EnableWindow(main, FALSE);
  HWND box = Make("box", main);
  EXPECT_EQ(GetActiveWindow(), box);
  EXPECT_EQ(FocusMessages(seen, main), (std::vector<UINT>{WM_KILLFOCUS}));
  EXPECT_EQ(FocusMessages(seen, box), (std::vector<UINT>{WM_SETFOCUS}));

  seen.clear();
  desk.click(main, 100, 100);
  EXPECT_EQ(Count(main, WM_LBUTTONDOWN), 0) << "the disabled owner refuses the click";
  EXPECT_EQ(desk.beeps().size(), 1u);
  desk.press(VK_SPACE);
  EXPECT_EQ(Count(box, WM_KEYDOWN), 1);
  EXPECT_EQ(Count(main, WM_KEYDOWN), 0);

  seen.clear();
  // The owner is enabled before the box goes, because a disabled window cannot take the focus back
  // when the box is destroyed.
  EnableWindow(main, TRUE);
  DestroyWindow(box);
  EXPECT_EQ(GetFocus(), main);
  EXPECT_EQ(FocusMessages(seen, main), (std::vector<UINT>{WM_SETFOCUS}));
  EXPECT_GT(desk.backend().NativeOf(main)->raised, raisedBefore) << "the layer raises the owner itself";
}

TEST_F(Focus, FollowsTheProgramsFocusOnTheDesktop) {
  HWND main = Make("main");
  seen.clear();
  desk.setAppFocus(false);
  EXPECT_EQ(GetFocus(), nullptr);
  desk.setAppFocus(true);
  EXPECT_EQ(GetFocus(), main);
  // Both messages go to the same window: the program remembers who had the focus while it was
  // away.
  EXPECT_EQ(FocusMessages(seen, main), (std::vector<UINT>{WM_KILLFOCUS, WM_SETFOCUS}));
  desk.setAppFocus(false);
  seen.clear();
  desk.press(VK_F6);
  EXPECT_EQ(Count(main, WM_KEYDOWN), 0) << "keys need the focus";
}

TEST_F(Focus, ChangesDuringAPauseArriveAfterTheHandler) {
  HWND main = Make("main");
  static bool focusedAfterPause = false;
  onMessage = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_USER) return std::nullopt;
    PAUSE(100);
    focusedAfterPause = GetFocus() != nullptr;
    return 0;
  };
  BackendEvent lost{};
  lost.type = BackendEvent::Type::AppFocus;
  lost.focused = false;
  // The loss falls due 50 ms from now, halfway through the 100 ms pause, so it happens while the
  // handler is still running.
  desk.backend().Schedule(desk.backend().now + 50, lost);
  PostMessage(main, WM_USER, 0, 0);
  // Posting has merely queued WM_USER, so clearing here loses nothing of the run that follows.
  seen.clear();
  desk.runUntilIdle();
  EXPECT_TRUE(focusedAfterPause) << "the pause handled none of the program's messages";
  EXPECT_EQ(FocusMessages(seen, main), (std::vector<UINT>{WM_KILLFOCUS}));
  for (const Seen& s : seen) {
    if (s.msg == WM_KILLFOCUS) {
      // Depth 1 would mean that the pause itself had dispatched the message.
      EXPECT_EQ(s.depth, 0) << "not from inside the pausing handler";
    }
  }
}

TEST_F(Focus, TheTopWindowIsActiveAndMinimizedOnesAreNot) {
  HWND a = Make("a");
  HWND b = Make("b");
  EXPECT_EQ(GetActiveWindow(), b);
  BringWindowToTop(a);
  EXPECT_EQ(GetActiveWindow(), a);
  seen.clear();
  ShowWindow(a, SW_MINIMIZE);
  EXPECT_EQ(GetActiveWindow(), b);
  // The size change is reported first and the focus leaves afterwards, which also makes WM_SIZE
  // the first entry in the cleared log.
  EXPECT_EQ(Messages(a), (std::vector<UINT>{WM_SIZE, WM_KILLFOCUS}));
  EXPECT_EQ(seen[0].wParam, SIZE_MINIMIZED);
  desk.click(a, 10, 10);
  EXPECT_EQ(Count(a, WM_LBUTTONDOWN), 0);
  ShowWindow(a, SW_RESTORE);
  EXPECT_EQ(GetActiveWindow(), a);
}

TEST_F(Focus, AClickBringsAnotherOfOurWindowsForward) {
  HWND a = Make("a");
  HWND b = Make("b");
  seen.clear();
  desk.click(a, 5, 5);
  EXPECT_EQ(GetActiveWindow(), a);
  // The focus must arrive before the button message, so that a handler for the click already runs
  // in the active window. The palette message is skipped to keep the comparison to focus and
  // click.
  EXPECT_EQ(Messages(a, {WM_MOUSEMOVE, WM_PAINT, WM_ERASEBKGND, WM_QUERYNEWPALETTE}),
            (std::vector<UINT>{WM_SETFOCUS, WM_LBUTTONDOWN, WM_LBUTTONUP}));
  EXPECT_EQ(FocusMessages(seen, b), (std::vector<UINT>{WM_KILLFOCUS}));
}

TEST_F(Focus, TheCloseButtonOfADisabledOwnerOnlyBeeps) {
  HWND main = Make("main");
  HWND box = Make("box", main);
  EnableWindow(main, FALSE);
  desk.closeBox(main);
  EXPECT_TRUE(IsWindow(main));
  EXPECT_EQ(desk.beeps().size(), 1u);
  desk.closeBox(box);
  EXPECT_FALSE(IsWindow(box));
  // Being disabled stops the user's close request, not a direct call by the program.
  DestroyWindow(main);
  EXPECT_FALSE(IsWindow(main));
}

TEST_F(Focus, DestroyingAnOwnerDestroysItsBoxes) {
  HWND main = Make("main");
  HWND box = Make("box", main);
  DestroyWindow(main);
  EXPECT_FALSE(IsWindow(box));
  // The box gets its own WM_DESTROY once, although the call named just the owner.
  EXPECT_EQ(Count(box, WM_DESTROY), 1);
  EXPECT_EQ(GetFocus(), nullptr);
}

}  // namespace
