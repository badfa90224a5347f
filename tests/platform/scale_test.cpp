// The window's factor changed while the program runs, and full screen.
#include <algorithm>

#include "platform/internal.h"
#include "tests/platform/fixture.h"

namespace {

// Takes windows on the headless desktop through changes of their whole-number factor: by call,
// full screen, a new display size, a dragged frame and maximising. The checks compare two views of
// one window: the logical sizes and positions that the window calls report, and the backend's
// native window, measured in device pixels. ExpectExactMapping joins the two by pushing mouse
// moves in device pixels and reading back the logical point that the window procedure recorded in
// seen. Pushed events are delivered by runUntilIdle, so a test runs the desktop idle before it
// looks at their effect.
constexpr int kMenu = 20;

class WindowScale : public WindowTest {
 protected:
  // Empties seen on every round, so a message count taken before a call cannot be compared with
  // one taken after it.
  void ExpectExactMapping(HWND w, int x, int y);
};

// Every device pixel of logical (x, y) at the window's factor, the first and last
// included, reaches the handler as (x, y).
void WindowScale::ExpectExactMapping(HWND w, int x, int y) {
  const int s = GetWindowScale(w);
  // The two ends of the block catch wrong rounding: at factor 3, logical x 479 covers device 1437
  // to 1439, and both ends must come back as 479. At factor 1 both rounds use offset 0.
  for (int k : {0, s - 1}) {
    BackendEvent e{};
    e.type = BackendEvent::Type::MouseMove;
    e.window = w;
    e.x = x * s + k;
    // Device coordinates start at the top of the content, menu bar included, while y counts from
    // the client area below it. Neither coordinate adds the black margin of full screen or a
    // maximised window, so the same sum serves there too.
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
  // The pointer is read again after each change of factor and shows the new state, so the starting
  // corner is copied into plain ints first.
  const HeadlessBackend::Native* n = desk.backend().NativeOf(w);
  const int left = n->x, top = n->y;
  // 1280 x 1024 holds the 482 x 298 window twice across.
  ASSERT_EQ(GetLargestScale(w), 2);
  // Up, back down, then past the largest factor that fits: 3 is accepted although 482 * 3 = 1446
  // is wider than the 1280 display.
  for (int s : {2, 1, 3}) {
    ASSERT_TRUE(SetWindowScale(w, s));
    EXPECT_EQ(GetWindowScale(w), s);
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 480);
    EXPECT_EQ(client.bottom, 256);
    EXPECT_EQ(n->width, 480 * s);
    EXPECT_EQ(n->height, (256 + kMenu) * s);
    // The native corner is a logical position times the factor, so it can only land on multiples
    // of s. A corner at device pixel 41 has to become 40 or 42 at factor 2, hence the tolerance of
    // s.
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
    // The second way a program learns the mouse position: polled in screen coordinates and
    // converted, it has to agree with the messages checked above.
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
  // Changes this window and also the factor that windows created later start with, but not those
  // already open.
  SetWindowScale(main, 2);
  EXPECT_EQ(GetWindowScale(open), 1);
  // The native window leaves out the one-pixel border on each side, so at factor 1 it is 480 wide.
  EXPECT_EQ(desk.backend().NativeOf(open)->width, 482 - 2);
  HWND later = Make("box");
  EXPECT_EQ(GetWindowScale(later), 2);
  // Run while the other window is at factor 2: the mouse must be divided by the factor of the
  // window it is over, not by a shared one.
  ExpectExactMapping(open, 30, 40);
}

TEST_F(WindowScale, ZeroIsTheFactorChosenFromTheDisplay) {
  HWND w = Make("main");
  // Setting 1 first means the following 0 has to change something: 1280 x 1024 gives 2.
  SetWindowScale(w, 1);
  SetWindowScale(w, 0);
  EXPECT_EQ(GetWindowScale(w), ChooseScale(1280, 1024, 482, 298));
}

TEST_F(WindowScale, FullScreenCentresTheContentAndComesBack) {
  HWND w = Make("main", nullptr, true, reinterpret_cast<HMENU>(1));
  SetWindowPos(w, HWND_TOP, 40, 30, 0, 0, SWP_NOSIZE);
  // A copy, not a pointer, because the native window itself changes in full screen and these
  // values are compared after leaving it.
  const HeadlessBackend::Native before = *desk.backend().NativeOf(w);
  ASSERT_TRUE(SetFullScreen(w, TRUE));
  EXPECT_TRUE(IsFullScreen(w));
  const HeadlessBackend::Native* n = desk.backend().NativeOf(w);
  // 480 x 276 fits 1280 x 1024 twice; the rest is black round it.
  EXPECT_EQ(GetWindowScale(w), 2);
  EXPECT_EQ(n->width, 1280);
  EXPECT_EQ(n->height, 1024);
  // The content is 960 x 552 at factor 2, which leaves 160 device pixels on each side and 236
  // above and below.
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
  // Leaving must bring back the factor from before, 1, along with the native place and size, not
  // keep the 2 that full screen chose.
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

// A page's window resized: the display changes size under the program.
struct DisplayStep {
  int width, height;
  int chosen;    // the factor the program set first; 0: none
  int expected;  // the factor after the change
};

class DisplayChange : public WindowTest, public ::testing::WithParamInterface<DisplayStep> {};

TEST_P(DisplayChange, TheFactorFollowsAndACentredWindowStaysCentredOnTheDisplay) {
  const DisplayStep& c = GetParam();
  // Has to come before Make, since a window takes its factor when it is created. With 0 the
  // display decides.
  SetDisplayScale(c.chosen);
  HWND w = Make("main");
  HWND box = Make("box", w);
  const int s0 = GetWindowScale(w);
  // Window positions are logical, so the display is measured in logical pixels as well: 640 x 512
  // at factor 2.
  const int lw = 1280 / s0, lh = 1024 / s0;
  RECT r;
  GetWindowRect(w, &r);
  SetWindowPos(w, HWND_TOP, (lw - (r.right - r.left)) / 2, (lh - (r.bottom - r.top)) / 2, 0, 0, SWP_NOSIZE);
  SetWindowPos(box, HWND_TOP, lw - 100, lh - 100, 0, 0, SWP_NOSIZE);  // partly off the new display
  desk.runUntilIdle();
  // The backend already holds the new size when the event is handled, and the event carries the
  // old one, 1280 x 1024.
  desk.backend().displayWidth = c.width;
  desk.backend().displayHeight = c.height;
  BackendEvent e{};
  e.type = BackendEvent::Type::DisplayChanged;
  e.x = 1280;
  e.y = 1024;
  desk.backend().Push(e);
  desk.runUntilIdle();
  const int s = GetWindowScale(w);
  EXPECT_EQ(s, c.expected);
  EXPECT_EQ(GetWindowScale(box), c.expected);
  GetWindowRect(w, &r);
  // Half of left plus right, times s, is the window's middle in device pixels. On 1920 x 1080 at
  // factor 3 a 482-wide window at logical 79 ends at 561, and 640 * 3 / 2 = 960 is the display's
  // middle. Rounding to logical pixels can shift it by up to s.
  EXPECT_NEAR((r.left + r.right) * s / 2, c.width / 2, s) << "still in the middle";
  EXPECT_NEAR((r.top + r.bottom) * s / 2, c.height / 2, s);
  for (HWND each : {w, box}) {
    GetWindowRect(each, &r);
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.right * s, c.width) << "on the display";
    EXPECT_LE(r.bottom * s, c.height);
    const HeadlessBackend::Native* n = desk.backend().NativeOf(each);
    EXPECT_LE(n->x + n->width, c.width) << "the native window too";
  }
}

// Every case starts at factor 2, either chosen by the program or taken from the 1280 x 1024
// display. For the new size, 800 x 600 holds 482 x 298 once, and 1920 x 1080 three times, as 482 *
// 4 = 1928 is just too wide.
INSTANTIATE_TEST_SUITE_P(Sizes, DisplayChange,
                         ::testing::Values(DisplayStep{800, 600, 0, 1},      // smaller: the factor goes down
                                           DisplayStep{1920, 1080, 0, 3},    // larger: up
                                           DisplayStep{1920, 1080, 2, 2},    // a chosen factor stays
                                           DisplayStep{800, 600, 2, 1},      // cut to what fits
                                           DisplayStep{1280, 1024, 0, 2}));  // the same: nothing moves

}  // namespace

// The frame of a window that may be resized, worked as a user works it.
class FrameTest : public WindowScale {
 protected:
  // The display size and factor are set before the window exists, so it opens at factor 2 with
  // room to grow to 5.
  HWND MakeResizable() {
    // 2560 x 1600 holds the 482 x 298 window five times.
    desk.backend().displayWidth = 2560;
    desk.backend().displayHeight = 1600;
    SetDisplayScale(2);
    // Created directly to ask for the sizing frame and maximise box. The size given is the outer
    // one: 298 is the 256 client lines, 20 of menu and 22 of caption and borders.
    HWND w =
        CreateWindow("TestWindow", "main", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME | WS_MAXIMIZEBOX, 0,
                     0, 482, 298, nullptr, reinterpret_cast<HMENU>(1), desk.instance(), nullptr);
    ShowWindow(w, SW_SHOWNORMAL);
    SetWindowPos(w, HWND_TOP, 40, 30, 0, 0, SWP_NOSIZE);
    desk.runUntilIdle();
    return w;
  }
  // The native window is the content at the window's factor, exactly.
  void ExpectFilled(HWND w, int scale) {
    const HeadlessBackend::Native* n = desk.backend().NativeOf(w);
    EXPECT_EQ(GetWindowScale(w), scale);
    EXPECT_EQ(n->width, 480 * scale);
    EXPECT_EQ(n->height, (256 + kMenu) * scale);
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 480);
    EXPECT_EQ(client.bottom, 256);
  }
};

TEST_F(FrameTest, ADraggedFrameSnapsToTheNearestWholeFactor) {
  HWND w = MakeResizable();
  ASSERT_EQ(GetWindowScale(w), 2);
  // From factor 2 (960 x 552) each time: the edge dragged further decides, to the nearest
  // factor, never below 1 nor above the largest that fits the screen (5).
  struct Drag {
    int width, height, factor;
  };
  // One factor step is 480 wide or 276 high, and a half rounds up: 1199 / 480 is just under 2.5
  // and stays at 2, while 1200 / 480 is 2.5 and gives 3. For 1500 x 600 the width was dragged
  // further, so 1500 / 480 = 3.1 decides, not 600 / 276 = 2.2.
  for (const Drag& d :
       {Drag{1000, 552, 2}, Drag{1199, 552, 2}, Drag{1200, 552, 3}, Drag{960, 700, 3}, Drag{1500, 600, 3},
        Drag{1000, 1500, 5}, Drag{700, 552, 1}, Drag{300, 200, 1}, Drag{5000, 600, 5}, Drag{961, 553, 2}}) {
    ASSERT_TRUE(SetWindowScale(w, 2));
    desk.runUntilIdle();
    // Taken after the reset to factor 2, so only messages caused by the drag are added to it.
    const int exits = Count(w, WM_EXITSIZEMOVE);
    ASSERT_TRUE(desk.dragFrame(w, d.width, d.height));
    ExpectFilled(w, d.factor);
    // A drag that snaps back to the factor it began with sends no WM_EXITSIZEMOVE, and one that
    // changes it sends exactly one.
    EXPECT_EQ(Count(w, WM_EXITSIZEMOVE), exits + (d.factor != 2 ? 1 : 0)) << d.width << " x " << d.height;
    for (auto [x, y] : {std::pair{0, 0}, {479, 255}, {241, 131}}) ExpectExactMapping(w, x, y);
  }
  // The last drag in the list ended at factor 2, which is what new windows now start with.
  HWND box = Make("box", w);
  EXPECT_EQ(GetWindowScale(box), 2) << "a box opened now takes the dragged factor";
}

TEST_F(FrameTest, MaximiseTakesTheLargestFactorAndRestoreGoesBack) {
  HWND w = MakeResizable();
  const HeadlessBackend::Native* n = desk.backend().NativeOf(w);
  const int left = n->x, top = n->y;
  ASSERT_TRUE(desk.maximize(w));
  EXPECT_TRUE(IsZoomed(w));
  EXPECT_EQ(GetWindowScale(w), 5) << "2560 x 1600 holds 480 x 276 five times";
  // The native window covers the full display width, while the content at factor 5 is 2400 x 1380.
  // That leaves 80 device pixels at each side and 110 above and below.
  EXPECT_EQ(n->width, 2560);
  EXPECT_FALSE(SetWindowScale(w, 3)) << "the window manager has its size";
  // Centred: the content's corner 40 and 110 device pixels in; the mouse maps exactly.
  EXPECT_EQ(n->offsetX, (2560 - 480 * 5) / 2);
  EXPECT_EQ(n->offsetY, (1600 - 276 * 5) / 2);
  for (auto [x, y] : {std::pair{0, 0}, {479, 255}, {241, 131}}) ExpectExactMapping(w, x, y);
  POINT pt;
  desk.moveTo(w, 100, 60);
  GetCursorPos(&pt);
  ScreenToClient(w, &pt);
  EXPECT_EQ(pt.x, 100);
  EXPECT_EQ(pt.y, 60);
  // Restoring must return to factor 2 at the old native corner, with no margin left round the
  // content.
  ASSERT_TRUE(desk.restore(w));
  EXPECT_FALSE(IsZoomed(w));
  ExpectFilled(w, 2);
  EXPECT_EQ(n->x, left);
  EXPECT_EQ(n->y, top);
  EXPECT_EQ(Count(w, WM_EXITSIZEMOVE), 0) << "only a drag is the player's choice of factor";
}

TEST_F(FrameTest, BoxesAndFixedWindowsOfferNeitherADragNorMaximise) {
  HWND w = MakeResizable();
  HWND fixed = Make("rules", w);
  HWND box = CreateWindow("TestWindow", "box", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 200, 100, w, nullptr,
                          desk.instance(), nullptr);
  ShowWindow(box, SW_SHOWNORMAL);
  struct Offer {
    HWND window;
    bool resize, minimize, maximize;
  };
  // Dragging needs WS_THICKFRAME, which only the first window has. The plain popup box gets none
  // of the three, and the fixed window can only be minimised.
  for (const Offer& o :
       {Offer{w, true, true, true}, Offer{fixed, false, true, false}, Offer{box, false, false, false}}) {
    const HeadlessBackend::Native* n = desk.backend().NativeOf(o.window);
    EXPECT_EQ(n->resizable, o.resize) << o.window->title;
    EXPECT_EQ(n->minimizeBox, o.minimize) << o.window->title;
    EXPECT_EQ(n->maximizeBox, o.maximize) << o.window->title;
  }
  // Copied before the attempts below, so the last two checks compare with the untouched box.
  const int scale = GetWindowScale(box), width = desk.backend().NativeOf(box)->width;
  EXPECT_FALSE(desk.dragFrame(box, width * 2, 400));
  EXPECT_FALSE(desk.maximize(box));
  EXPECT_FALSE(desk.maximize(fixed));
  // A window manager that resizes a box anyway gets it back at its own size.
  BackendEvent e{};
  e.type = BackendEvent::Type::Resized;
  e.window = box;
  // For this event x and y carry the new native size in device pixels, not a position.
  e.x = width * 2;
  e.y = 400;
  desk.backend().Push(e);
  desk.runUntilIdle();
  EXPECT_EQ(GetWindowScale(box), scale);
  EXPECT_EQ(desk.backend().NativeOf(box)->width, width);
}
