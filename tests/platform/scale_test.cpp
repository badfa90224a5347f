// The window's factor changed while the program runs, and full screen.
#include <algorithm>

#include "platform/internal.h"
#include "tests/platform/fixture.h"

namespace {

constexpr int kMenu = 20;

class WindowScale : public WindowTest {
 protected:
  void ExpectExactMapping(HWND w, int x, int y);
};

// Every device pixel of logical (x, y) at the window's factor, the first and last
// included, reaches the handler as (x, y).
void WindowScale::ExpectExactMapping(HWND w, int x, int y) {
  const int s = GetWindowScale(w);
  for (int k : {0, s - 1}) {
    BackendEvent e{};
    e.type = BackendEvent::Type::MouseMove;
    e.window = w;
    e.x = x * s + k;
    e.y = (y + w->menuHeight) * s + k;
    desk.backend().Push(e);
    seen.clear();
    desk.runUntilIdle();
    auto it = std::find_if(seen.begin(), seen.end(), [](const Seen& m) { return m.msg == WM_MOUSEMOVE; });
    ASSERT_NE(it, seen.end());
    const Seen& move = *it;
    EXPECT_EQ(GET_X_LPARAM(move.lParam), x) << "factor " << s << " device offset " << k;
    EXPECT_EQ(GET_Y_LPARAM(move.lParam), y) << "factor " << s << " device offset " << k;
  }
}

TEST_F(WindowScale, EachStepKeepsTheClientAreaAndTheMouseExact) {
  HWND w = Make("main", nullptr, true, reinterpret_cast<HMENU>(1));
  SetWindowPos(w, HWND_TOP, 40, 30, 0, 0, SWP_NOSIZE);
  const HeadlessBackend::Native* n = desk.backend().NativeOf(w);
  const int left = n->x, top = n->y;
  // 1280 x 1024 holds the 482 x 298 window twice across.
  ASSERT_EQ(GetLargestScale(w), 2);
  for (int s : {2, 1, 3}) {
    ASSERT_TRUE(SetWindowScale(w, s));
    EXPECT_EQ(GetWindowScale(w), s);
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 480);
    EXPECT_EQ(client.bottom, 256);
    EXPECT_EQ(n->width, 480 * s);
    EXPECT_EQ(n->height, (256 + kMenu) * s);
    if (s <= GetLargestScale(w)) {
      EXPECT_NEAR(n->x, left, s) << "the window grows from its top-left corner";
      EXPECT_NEAR(n->y, top, s);
    } else {
      RECT outer;
      GetWindowRect(w, &outer);
      EXPECT_EQ(outer.left, 0) << "too large for the screen: its top-left corner on the screen's";
      EXPECT_EQ(outer.top, 0);
    }
    for (auto [x, y] : {std::pair{0, 0}, {479, 255}, {4, 32}, {241, 131}}) ExpectExactMapping(w, x, y);
    POINT pt;
    desk.moveTo(w, 100, 60);
    GetCursorPos(&pt);
    ScreenToClient(w, &pt);
    EXPECT_EQ(pt.x, 100) << "the cursor position agrees at factor " << s;
    EXPECT_EQ(pt.y, 60);
  }
}

TEST_F(WindowScale, WindowsAlreadyOpenKeepTheirFactorAndNewOnesTakeTheNew) {
  HWND main = Make("main");
  HWND open = Make("rules");
  SetWindowScale(main, 2);
  EXPECT_EQ(GetWindowScale(open), 1);
  EXPECT_EQ(desk.backend().NativeOf(open)->width, 482 - 2);
  HWND later = Make("box");
  EXPECT_EQ(GetWindowScale(later), 2);
  ExpectExactMapping(open, 30, 40);
}

TEST_F(WindowScale, ZeroIsTheFactorChosenFromTheDisplay) {
  HWND w = Make("main");
  SetWindowScale(w, 1);
  SetWindowScale(w, 0);
  EXPECT_EQ(GetWindowScale(w), ChooseScale(1280, 1024, 482, 298));
}

TEST_F(WindowScale, FullScreenCentresTheContentAndComesBack) {
  HWND w = Make("main", nullptr, true, reinterpret_cast<HMENU>(1));
  SetWindowPos(w, HWND_TOP, 40, 30, 0, 0, SWP_NOSIZE);
  const HeadlessBackend::Native before = *desk.backend().NativeOf(w);
  ASSERT_TRUE(SetFullScreen(w, TRUE));
  EXPECT_TRUE(IsFullScreen(w));
  const HeadlessBackend::Native* n = desk.backend().NativeOf(w);
  // 480 x 276 fits 1280 x 1024 twice; the rest is black round it.
  EXPECT_EQ(GetWindowScale(w), 2);
  EXPECT_EQ(n->width, 1280);
  EXPECT_EQ(n->height, 1024);
  EXPECT_EQ(n->offsetX, (1280 - 960) / 2);
  EXPECT_EQ(n->offsetY, (1024 - 552) / 2);
  RECT client;
  GetClientRect(w, &client);
  EXPECT_EQ(client.right, 480);
  EXPECT_FALSE(SetWindowScale(w, 1)) << "full screen chooses its own factor";
  for (auto [x, y] : {std::pair{0, 0}, {479, 255}, {200, 100}}) {
    ExpectExactMapping(w, x, y);
    desk.moveTo(w, x, y);
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(w, &pt);
    EXPECT_EQ(pt.x, x);
    EXPECT_EQ(pt.y, y);
  }
  ASSERT_TRUE(SetFullScreen(w, FALSE));
  EXPECT_EQ(GetWindowScale(w), 1);
  EXPECT_EQ(n->width, before.width);
  EXPECT_EQ(n->height, before.height);
  EXPECT_EQ(n->x, before.x);
  EXPECT_EQ(n->y, before.y);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.top, 30);
}

}  // namespace
