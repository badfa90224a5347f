/*
 * Checks timers, pauses and yields on a virtual clock, so that ticks can be counted exactly. A
 * test sets a timer, moves time on with desk.advance, a pause or a direct change of the backend's
 * clock, then reads the messages gathered in seen. Some tests hook onMessage to wait inside a
 * handler, which shows what is held back meanwhile.
 */
#include "tests/platform/fixture.h"

namespace {

using Timers = WindowTest;

TEST_F(Timers, ATimerTicksOncePerIntervalOfVirtualTime) {
  HWND w = Make("main");
  ASSERT_EQ(SetTimer(w, 1, 100, nullptr), 1u);
  desk.advance(1000);
  EXPECT_EQ(Count(w, WM_TIMER), 10);
  // Restarting the same timer changes its interval; killing it stops it.
  SetTimer(w, 1, 250, nullptr);
  // Count goes on from the ten ticks before: 1000 / 250 adds four.
  desk.advance(1000);
  EXPECT_EQ(Count(w, WM_TIMER), 14);
  EXPECT_TRUE(KillTimer(w, 1));
  EXPECT_FALSE(KillTimer(w, 1));
  desk.advance(1000);
  EXPECT_EQ(Count(w, WM_TIMER), 14);
}

TEST_F(Timers, LateTicksAreNotMadeUp) {
  HWND w = Make("main");
  static bool slow = true;
  // The initialiser above runs once per process, so a repeated run needs this reset.
  slow = true;
  onMessage = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_TIMER && slow) {
      slow = false;
      PAUSE(350);
    }
    return std::nullopt;
  };
  SetTimer(w, 7, 100, nullptr);
  // The handler's pause runs from 100 to 450, where the next tick comes; those at 550 to 950 make
  // seven in all, not ten.
  desk.advance(1000);
  // Ticks at 100 (a slow one), 450, then every 100 ms: the missed ones are not made up.
  EXPECT_EQ(Count(w, WM_TIMER), 7);
  for (const Seen& s : seen) {
    if (s.msg == WM_TIMER) {
      EXPECT_EQ(s.wParam, 7u);
    }
  }
}

TEST_F(Timers, TicksComeAfterPostedMessagesAndPaint) {
  HWND w = Make("main");
  desk.runUntilIdle();
  SetTimer(w, 1, 10, nullptr);
  // Moving the clock directly handles nothing, so the timer, the paint and the posted message are
  // all waiting when the loop runs. Five intervals have passed, yet one tick is expected.
  desk.backend().now += 50;
  InvalidateRect(w, nullptr, FALSE);
  PostMessage(w, WM_USER, 0, 0);
  seen.clear();
  desk.runUntilIdle();
  EXPECT_EQ(Messages(w, {WM_MOUSEMOVE}), (std::vector<UINT>{WM_USER, WM_PAINT, WM_TIMER}));
}

TEST_F(Timers, ATimerOfADestroyedWindowStops) {
  HWND w = Make("main");
  SetTimer(w, 1, 100, nullptr);
  DestroyWindow(w);
  desk.advance(500);
  EXPECT_EQ(Count(w, WM_TIMER), 0);
  EXPECT_EQ(SetTimer(w, 1, 100, nullptr), 0u);
}

TEST_F(Timers, ThreadTimersCallTheirProcedure) {
  static int calls = 0;
  calls = 0;
  // With no window, the timer's id is the return value, which is needed to kill it.
  const UINT_PTR id = SetTimer(nullptr, 0, 40, [](HWND, UINT msg, UINT_PTR, DWORD) {
    EXPECT_EQ(msg, WM_TIMER);
    ++calls;
  });
  EXPECT_NE(id, 0u);
  desk.advance(200);
  EXPECT_EQ(calls, 5);
  KillTimer(nullptr, id);
}

struct PauseCase {
  const char* name;
  uint32_t tickBase;
  DWORD ms;
};

class Pause : public WindowTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(Pause, WaitsAtLeastItsTimeOnTheVirtualClock) {
  desk.backend().tickBase = GetParam().tickBase;
  const DWORD start = GetTickCount();
  const uint64_t before = desk.backend().now;
  PAUSE(GetParam().ms);
  // Unsigned subtraction survives the wrap: from 0xFFFFFFF0, 500 ms later the count reads 484, and
  // the difference is still 500.
  EXPECT_GE(GetTickCount() - start, GetParam().ms);
  EXPECT_LT(desk.backend().now - before, GetParam().ms + 10u);
}

INSTANTIATE_TEST_SUITE_P(Cases, Pause,
                         ::testing::Values(PauseCase{"Short", 0, 20}, PauseCase{"Long", 0, 2000},
                                           PauseCase{"Zero", 0, 0}, PauseCase{"AcrossTheWrap", 0xFFFFFFF0u, 500}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Timers, PauseLetsInputQueueAndHandlesNoneOfIt) {
  HWND w = Make("main");
  desk.runUntilIdle();
  // Stays -1 if the handler doesn't run, so the check for 0 can't pass by accident.
  static int clicksDuringPause = -1;
  onMessage = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_USER) return std::nullopt;
    const int before = static_cast<int>(seen.size());
    PAUSE(1000);
    clicksDuringPause = static_cast<int>(seen.size()) - before;
    MSG msg;
    // PM_NOREMOVE leaves the click queued, so that it can still be handled and counted once the
    // handler returns.
    EXPECT_TRUE(PeekMessage(&msg, h, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE)) << "the click waits in the queue";
    return 0;
  };
  desk.clickAt(300, w, 40, 50);
  PostMessage(w, WM_USER, 0, 0);
  seen.clear();
  desk.runUntilIdle();
  EXPECT_EQ(clicksDuringPause, 0);
  EXPECT_EQ(Count(w, WM_LBUTTONDOWN), 1) << "and is handled after the pause";
  EXPECT_GE(GetTickCount(), 1000u);
}

TEST_F(Timers, WaitingShowsWhatWasDrawn) {
  HWND w = Make("main");
  desk.runUntilIdle();
  HDC dc = GetDC(w);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  Ellipse(dc, 0, 0, 40, 40);
  ReleaseDC(w, dc);
  EXPECT_EQ(desk.pixel(w, 20, 20), RGB(0, 0, 0));
  // pixel reads what has been drawn and shownPixel what is on display; the pause brings the two
  // together.
  EXPECT_EQ(desk.shownPixel(w, 20, 20), RGB(255, 255, 255)) << "not shown before the program waits";
  PAUSE(5);
  EXPECT_EQ(desk.shownPixel(w, 20, 20), RGB(0, 0, 0));
}

TEST_F(Timers, YieldSleepsAMomentAndHandlesNothing) {
  HWND w = Make("main");
  desk.runUntilIdle();
  PostMessage(w, WM_USER, 0, 0);
  seen.clear();
  const DWORD start = GetTickCount();
  Yield();
  EXPECT_GE(GetTickCount() - start, 1u);
  EXPECT_TRUE(seen.empty());
}

}  // namespace
