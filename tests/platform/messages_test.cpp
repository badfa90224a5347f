/*
 * Checks the order in which messages run: sent ones at once, posted ones later, paints last, and
 * those of creation and destruction at their fixed places. A test usually installs a hook to act
 * from inside the window procedure, then posts or invalidates and runs the desktop until idle. The
 * log then shows order and nesting. Variables that hooks write to are static locals, which a
 * lambda can use without capturing them.
 */
#include "tests/platform/fixture.h"

namespace {

constexpr UINT kFirst = WM_USER + 10, kSecond = WM_USER + 11, kThird = WM_USER + 12;

using MessageQueue = WindowTest;

TEST_F(MessageQueue, SentMessagesRunInsideTheHandlerAndPostedOnesAfterIt) {
  HWND w = Make("main");
  onMessage = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == kFirst) {
      PostMessage(h, kThird, 0, 0);
      // The call returns the hook's own value after the nested run has ended. That puts kSecond in
      // the log before kThird, although kThird was posted first.
      EXPECT_EQ(SendMessage(h, kSecond, 7, 0), 70);
      return 0;
    }
    if (m == kSecond) return 70;
    return std::nullopt;
  };
  PostMessage(w, kFirst, 0, 0);
  // kFirst is still queued, so it becomes entry 0. The paint from creation comes after posted
  // messages and cannot shift the three entries read below.
  seen.clear();
  desk.runUntilIdle();
  ASSERT_EQ(Messages(w), (std::vector<UINT>{kFirst, kSecond, kThird}));
  EXPECT_EQ(seen[0].depth, 0);
  EXPECT_EQ(seen[1].depth, 1) << "the sent message re-entered the window procedure";
  EXPECT_EQ(seen[2].depth, 0) << "the posted one waited for the handler to return";
}

TEST_F(MessageQueue, ANestedLoopDispatchesWhileItsHandlerRuns) {
  HWND w = Make("main");
  static bool insideFirst = false;
  static bool secondRanInside = false;
  // Static locals keep their values if the test is repeated in one process, so they are reset
  // here.
  insideFirst = secondRanInside = false;
  onMessage = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == kFirst) {
      insideFirst = true;
      PostMessage(h, kSecond, 0, 0);
      MSG msg;
      // The null window accepts messages for whichever window they are meant. The loop ends when
      // nothing is waiting, so kSecond is dispatched while insideFirst is still true.
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
      insideFirst = false;
      return 0;
    }
    if (m == kSecond) secondRanInside = insideFirst;
    return std::nullopt;
  };
  PostMessage(w, kFirst, 0, 0);
  desk.runUntilIdle();
  EXPECT_TRUE(secondRanInside);
}

TEST_F(MessageQueue, PeekWithAWindowTakesOnlyThatWindowsMessages) {
  HWND a = Make("a");
  HWND b = Make("b");
  // Gets the first paints out of the way; they would otherwise turn up in the peeks below.
  desk.runUntilIdle();
  PostMessage(a, kFirst, 1, 0);
  PostMessage(b, kFirst, 2, 0);
  PostMessage(a, kSecond, 3, 0);
  // With no window it belongs to the thread, so a peek that names a window passes it by.
  PostMessage(nullptr, kThird, 4, 0);

  MSG msg;
  std::vector<WPARAM> taken;
  while (PeekMessage(&msg, a, 0, 0, PM_REMOVE)) taken.push_back(msg.wParam);
  EXPECT_EQ(taken, (std::vector<WPARAM>{1, 3}));

  // A look without removing, and a range, leave the rest where it is.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, kThird, kThird, PM_NOREMOVE));
  // The range reaches past the message for b, which is ahead in the queue. Since the look removed
  // nothing, this one comes back after b's.
  EXPECT_EQ(msg.wParam, 4u);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, b);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, kThird);
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueue, AHandlerMayDestroyItsOwnWindow) {
  HWND w = Make("main");
  onMessage = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == kFirst) {
      // Posted while the window still exists, so destroying it has to drop a message already in
      // the queue.
      PostMessage(h, kThird, 0, 0);
      DestroyWindow(h);
      EXPECT_FALSE(IsWindow(h));
      EXPECT_EQ(SendMessage(h, kSecond, 0, 0), 0) << "a destroyed window gets nothing";
      return 0;
    }
    return std::nullopt;
  };
  PostMessage(w, kFirst, 0, 0);
  desk.runUntilIdle();
  EXPECT_EQ(Count(w, WM_DESTROY), 1);
  EXPECT_EQ(Count(w, kSecond), 0);
  EXPECT_EQ(Count(w, kThird), 0) << "messages queued for it were dropped";
  EXPECT_FALSE(PostMessage(w, kFirst, 0, 0));
}

TEST_F(MessageQueue, CloseDestroysTheWindowByDefault) {
  HWND w = Make("main");
  PostMessage(w, WM_CLOSE, 0, 0);
  desk.runUntilIdle();
  EXPECT_FALSE(IsWindow(w));
  // WM_KILLFOCUS is left out because its place relative to WM_DESTROY is not what is tested.
  EXPECT_EQ(Messages(w, {WM_MOUSEMOVE, WM_PAINT, WM_ERASEBKGND, WM_KILLFOCUS}).back(), WM_DESTROY);
}

TEST_F(MessageQueue, InvalidRegionsBecomeOnePaintAfterThePostedMessages) {
  HWND w = Make("main");
  desk.runUntilIdle();
  seen.clear();
  static RECT painted;
  static BOOL erased;
  onMessage = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    painted = ps.rcPaint;
    erased = ps.fErase;
    EndPaint(h, &ps);
    return 0;
  };
  const RECT a{10, 10, 20, 20}, b{100, 50, 110, 60};
  InvalidateRect(w, &a, FALSE);
  PostMessage(w, kFirst, 0, 0);
  // One request to erase is enough for the combined region, though the first call asked for none.
  InvalidateRect(w, &b, TRUE);
  desk.runUntilIdle();
  // BeginPaint sends the erase message, so it is logged after WM_PAINT. The two rectangles merge
  // into their bounding box, 10,10 to 110,60, which also covers ground that neither named.
  EXPECT_EQ(Messages(w, {}), (std::vector<UINT>{kFirst, WM_PAINT, WM_ERASEBKGND}));
  EXPECT_EQ(painted.left, 10);
  EXPECT_EQ(painted.top, 10);
  EXPECT_EQ(painted.right, 110);
  EXPECT_EQ(painted.bottom, 60);
  EXPECT_FALSE(erased) << "the class background erased it";
  EXPECT_EQ(desk.pixel(w, 105, 55), RGB(255, 255, 255));
}

TEST_F(MessageQueue, APaintTakenWithoutPaintingComesBackOnlyAfterTheNextInvalidation) {
  HWND w = Make("main");
  desk.runUntilIdle();
  InvalidateRect(w, nullptr, FALSE);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, w, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_PAINT);
  EXPECT_FALSE(PeekMessage(&msg, w, 0, 0, PM_REMOVE)) << "a loop that drops messages does not spin on WM_PAINT";
  InvalidateRect(w, nullptr, FALSE);
  // Left in the queue this time, so that the run below dispatches it.
  ASSERT_TRUE(PeekMessage(&msg, w, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_PAINT);
  seen.clear();
  desk.runUntilIdle();
  EXPECT_EQ(Count(w, WM_PAINT), 1);
  EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE)) << "the default handling painted it";
}

TEST_F(MessageQueue, HiddenWindowsGetNoPaint) {
  HWND w = Make("hidden", nullptr, false);
  desk.runUntilIdle();
  EXPECT_EQ(Count(w, WM_PAINT), 0);
  // Showing the window makes its first paint due.
  ShowWindow(w, SW_SHOW);
  desk.runUntilIdle();
  EXPECT_EQ(Count(w, WM_PAINT), 1);
}

TEST_F(MessageQueue, CreationSendsItsMessagesInOrder) {
  static MINMAXINFO* asked = nullptr;
  onMessage = [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    // The structure is valid just during the message, so the pointer may be compared with null
    // later but not read through.
    if (m == WM_GETMINMAXINFO) asked = reinterpret_cast<MINMAXINFO*>(l);
    return std::nullopt;
  };
  HWND w = Make("main");
  ASSERT_NE(w, nullptr);
  EXPECT_NE(asked, nullptr);
  EXPECT_EQ(Messages(w), (std::vector<UINT>{WM_GETMINMAXINFO, WM_CREATE, WM_SIZE, WM_QUERYNEWPALETTE, WM_SETFOCUS}));
  // The fixture's log was empty before Make, so index 2 is the WM_SIZE of the list above. Its
  // lParam packs the client width and height.
  const Seen& size = seen[2];
  EXPECT_EQ(GET_X_LPARAM(size.lParam), 480);
  EXPECT_EQ(GET_Y_LPARAM(size.lParam), 256);
  RECT r;
  GetClientRect(w, &r);
  EXPECT_EQ(r.right, 480);
  EXPECT_EQ(r.bottom, 256);
}

TEST_F(MessageQueue, ACreateHandlerCanRefuseTheWindow) {
  onMessage = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // An answer of -1 to WM_CREATE makes CreateWindow destroy the window and return null.
    if (m == WM_CREATE) return -1;
    return std::nullopt;
  };
  EXPECT_EQ(Make("refused"), nullptr);
  EXPECT_EQ(FindWindow("TestWindow", "refused"), nullptr);
}

TEST_F(MessageQueue, ClassesAreRegisteredOnce) {
  WNDCLASS wc{};
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = "testwindow";
  // The fixture's constructor has already registered TestWindow.
  EXPECT_EQ(RegisterClass(&wc), 0) << "class names match without regard to case";
  EXPECT_EQ(CreateWindow("NoSuchClass", "x", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
}

}  // namespace
