// Whole programs on the headless desktop: a message loop of their own, nested loops and
// waits, driven by a test that acts as the user.
#include "tests/platform/fixture.h"

namespace {

// What the window procedures note down for the test to read.
struct Log {
  std::vector<UINT> messages;
  int ticks = 0;
  int clicksDuringBox = 0;
  bool boxOpen = false;
};
// The procedures are free functions and reach the current test's log through this pointer. It must
// be set before a program starts, which the fixture's constructor sees to.
Log* logged = nullptr;

constexpr UINT kOpenBox = WM_USER + 1;
constexpr UINT kLongWork = WM_USER + 2;
constexpr UINT kWaitForUser = WM_USER + 3;
constexpr UINT kAnimate = WM_USER + 4;

// Waits for the user's next key or click on hwnd, taking and dropping what comes meanwhile.
void WaitForUser(HWND hwnd) {
  MSG msg;
  for (;;) {
    // Messages are removed but not dispatched, so timer ticks vanish, and the key or click that
    // ends the wait does not reach the window procedure either.
    while (PeekMessage(&msg, hwnd, 0, 0, PM_REMOVE))
      if (msg.message == WM_KEYDOWN || msg.message == WM_LBUTTONDOWN) return;
    // Sleeps until something new arrives; without it the loop would spin and the desktop would not
    // count as idle.
    WaitMessage();
  }
}

// An animation that compares the tick count and polls the queue between frames.
int Animate(HWND hwnd) {
  int frames = 0;
  DWORD last = GetTickCount();
  for (;;) {
    // The difference is unsigned and stays right when the tick count wraps around. A frame needs
    // more than 20 ms, so 21 at the least in whole milliseconds.
    if (GetTickCount() - last > 20) {
      last = GetTickCount();
      ++frames;
    }
    MSG msg;
    while (PeekMessage(&msg, hwnd, 0, 0, PM_REMOVE))
      if (msg.message == WM_KEYDOWN) return frames;
  }
}

LRESULT BoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Enter just clears the flag; the loop in RunBox sees it once this dispatch returns, and
  // destroys the box there.
  if (msg == WM_KEYDOWN && wParam == VK_RETURN) {
    logged->boxOpen = false;
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A box the way modal boxes work: the owner is disabled while a nested loop runs.
void RunBox(HWND owner) {
  HWND box = CreateWindow("Box", "Information", WS_CAPTION, 30, 20, 200, 100, owner, nullptr, nullptr, nullptr);
  EnableWindow(owner, FALSE);
  ShowWindow(box, SW_SHOW);
  logged->boxOpen = true;
  MSG msg;
  // The flag is tested first, since GetMessage would otherwise wait for one more message after the
  // box was closed. The null window lets the owner's timer messages through as well.
  while (logged->boxOpen && GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // Enabled before the box is destroyed, so that the focus can return to the owner.
  EnableWindow(owner, TRUE);
  DestroyWindow(box);
}

LRESULT MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  logged->messages.push_back(msg);
  switch (msg) {
    case WM_TIMER: ++logged->ticks; return 0;
    // Adds 1 while the box is open and 0 otherwise.
    case WM_LBUTTONDOWN: logged->clicksDuringBox += logged->boxOpen; return 0;
    // The nested loop runs inside this case, so MainProc is entered again for timer ticks before
    // RunBox returns.
    case kOpenBox: RunBox(hwnd); return 0;
    case kLongWork: PAUSE(2000); return 0;
    case kWaitForUser: WaitForUser(hwnd); return 0;
    // Stored as a negative number to tell frames from timer ticks; it replaces the ticks counted
    // so far.
    case kAnimate: logged->ticks = -Animate(hwnd); return 0;
    case WM_DESTROY: PostQuitMessage(3); return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

int Program(HINSTANCE instance, HINSTANCE) {
  WNDCLASS wc{};
  wc.lpfnWndProc = MainProc;
  wc.hInstance = instance;
  wc.lpszClassName = "Main";
  RegisterClass(&wc);
  wc.lpfnWndProc = BoxProc;
  wc.lpszClassName = "Box";
  RegisterClass(&wc);
  HWND w = CreateWindow("Main", "Main", WS_CAPTION | WS_SYSMENU, 0, 0, 482, 278, nullptr, nullptr, instance, nullptr);
  ShowWindow(w, SW_SHOW);
  SetTimer(w, 1, 100, nullptr);
  MSG msg;
  // GetMessage returns 0 for WM_QUIT, whose wParam is the code given to PostQuitMessage.
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}

class Programs : public ::testing::Test {
 protected:
  Programs() { logged = &log; }
  ~Programs() override { logged = nullptr; }
  Log log;
  HeadlessDesktop desk;
};

TEST_F(Programs, WaitForInputWithoutTimePassingAndTickWhenItDoes) {
  desk.start(Program);
  EXPECT_FALSE(desk.finished());
  EXPECT_TRUE(desk.idle());
  EXPECT_EQ(desk.now(), 0u) << "idle: no virtual time passed";
  EXPECT_EQ(log.ticks, 0);
  desk.advance(1000);
  // The timer's period is 100 ms, so 1000 ms give 10 ticks.
  EXPECT_EQ(log.ticks, 10);
  EXPECT_EQ(desk.now(), 1000u);
}

TEST_F(Programs, EndWithTheirQuitCodeWhenTheWindowCloses) {
  desk.start(Program);
  // The close request leads by default to DestroyWindow, then WM_DESTROY and PostQuitMessage(3),
  // which ends the loop in Program.
  desk.closeBox(desk.find("Main"));
  EXPECT_TRUE(desk.finished());
  EXPECT_EQ(desk.exitCode(), 3);
}

TEST_F(Programs, ABoxRunsItsOwnLoopAndTheOwnerGetsNoInputMeanwhile) {
  desk.start(Program);
  HWND main = desk.find("Main");
  // Posted rather than sent, so the box opens from the program's own loop and the test gets
  // control back.
  PostMessage(main, kOpenBox, 0, 0);
  desk.runUntilIdle();
  HWND box = desk.find("Information");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(GetFocus(), box);
  desk.click(main, 100, 100);
  EXPECT_EQ(log.clicksDuringBox, 0);
  EXPECT_EQ(desk.beeps().size(), 1u);
  desk.advance(500);
  EXPECT_EQ(log.ticks, 5) << "the owner's timer goes on inside the box's loop";
  desk.press(VK_RETURN);
  EXPECT_EQ(desk.find("Information"), nullptr);
  EXPECT_EQ(GetFocus(), main);
  desk.click(main, 100, 100);
  // The owner takes clicks again, and the release is the last message it logs.
  EXPECT_EQ(log.messages.back(), static_cast<UINT>(WM_LBUTTONUP));
}

TEST_F(Programs, InputDuringALongPauseWaitsForTheHandler) {
  desk.start(Program);
  HWND main = desk.find("Main");
  // Due well inside the pause of 2000 ms, so the first count below has to be 0.
  desk.clickAt(500, main, 10, 10);
  PostMessage(main, kLongWork, 0, 0);
  desk.advance(1000);
  EXPECT_FALSE(desk.idle()) << "still inside the pause";
  EXPECT_EQ(std::count(log.messages.begin(), log.messages.end(), WM_LBUTTONDOWN), 0);
  desk.advance(1500);
  EXPECT_TRUE(desk.idle());
  EXPECT_EQ(std::count(log.messages.begin(), log.messages.end(), WM_LBUTTONDOWN), 1);
  // The advances add up to 2500 ms, enough for 25 ticks if the pause had not held them back.
  EXPECT_EQ(log.ticks, 6) << "one tick before the pause, none made up after it, then 100 ms apart";
}

TEST_F(Programs, AWaitForTheUserSleepsAndDropsWhatEndsIt) {
  desk.start(Program);
  HWND main = desk.find("Main");
  PostMessage(main, kWaitForUser, 0, 0);
  desk.runUntilIdle();
  // The handler has not returned yet; it sleeps in WaitMessage.
  EXPECT_TRUE(desk.idle()) << "waiting for input is idle, not busy";
  desk.advance(1000);
  EXPECT_EQ(log.ticks, 0) << "timer messages are taken and dropped meanwhile";
  const size_t before = log.messages.size();
  desk.click(main, 50, 50);
  ASSERT_EQ(log.messages.size(), before + 1) << "the click ended the wait and only its release arrived";
  EXPECT_EQ(log.messages.back(), static_cast<UINT>(WM_LBUTTONUP));
}

TEST_F(Programs, APollingAnimationRunsOnVirtualTimeUntilAKey) {
  desk.start(Program);
  HWND main = desk.find("Main");
  PostMessage(main, kAnimate, 0, 0);
  desk.advance(1000);
  EXPECT_FALSE(desk.idle());
  // Ends Animate, and only then does MainProc store the frame count.
  desk.press(VK_SPACE);
  EXPECT_TRUE(desk.idle());
  // More than 20 ms between frames: about one frame every 21 ms of the second that passed.
  EXPECT_GE(-log.ticks, 45);
  EXPECT_LE(-log.ticks, 48);
}

TEST_F(Programs, ASecondCopyFindsAndRaisesTheFirstOnesWindow) {
  // Stands for a window of a copy already running: its class, its title and a raise count that
  // starts at 0.
  desk.backend().firstCopy = {{"WoppleClass", "Wopple?", 0}};
  static bool sawPrevious = false;
  desk.start([](HINSTANCE, HINSTANCE prev) {
    sawPrevious = prev != nullptr;
    HWND other = FindWindow("WoppleClass", "Wopple?");
    // The exit code tells the failures apart: 1 if the window was not found, 2 if a wrong title
    // matched too.
    if (!IsWindow(other)) return 1;
    BringWindowToTop(other);
    return FindWindow("WoppleClass", "Other") == nullptr ? 0 : 2;
  });
  EXPECT_TRUE(desk.finished());
  EXPECT_EQ(desk.exitCode(), 0);
  EXPECT_TRUE(sawPrevious);
  EXPECT_EQ(desk.backend().firstCopy[0].raised, 1);
}

}  // namespace
