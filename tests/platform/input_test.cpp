#include "platform/internal.h"
#include "tests/platform/fixture.h"

namespace {

struct ScaleCase {
  const char* name;
  int displayWidth, displayHeight, expected;
};

class ScaleChoice : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleChoice, FillsAGoodPartOfTheScreenWithoutExceedingIt) {
  const ScaleCase& c = GetParam();
  // The main window: 480 x 256 with frame, caption and menu bar.
  EXPECT_EQ(ChooseScale(c.displayWidth, c.displayHeight, 482, 298), c.expected);
}

// Uhd shows that the largest fitting factor is not always taken: 7 would give 3374 x 2086, which
// fits 3840 x 2160, yet 6 is expected. Tiny is narrower than the window and still gets 1, the
// lowest factor.
INSTANTIATE_TEST_SUITE_P(Displays, ScaleChoice,
                         ::testing::Values(ScaleCase{"Vga", 640, 480, 1}, ScaleCase{"Svga", 800, 600, 1},
                                           ScaleCase{"Sxga", 1280, 1024, 2}, ScaleCase{"FullHd", 1920, 1080, 3},
                                           ScaleCase{"Uhd", 3840, 2160, 6}, ScaleCase{"Tiny", 320, 200, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ScaleBlit, EnlargesEachPixelToASquare) {
  // The values start at 1, so a 0 in the output means a pixel that was not written.
  const uint32_t src[2 * 3] = {1, 2, 3, 4, 5, 6};
  uint32_t dst[9 * 6] = {};
  // Columns 1 and 2 of the source land in columns 3 to 8 of the output, since the rectangle keeps
  // its offset, scaled by 3. For example, output pixel x 5, y 4 comes from column 1, row 1, which
  // holds 5.
  ScaleBlit(src, 3, RECT{1, 0, 3, 2}, 3, dst, 9);
  EXPECT_EQ(dst[0], 0u) << "left of the rectangle";
  for (int y = 0; y < 6; ++y)
    for (int x = 3; x < 9; ++x) EXPECT_EQ(dst[y * 9 + x], src[(y / 3) * 3 + x / 3]) << x << "," << y;
}

using Input = WindowTest;

struct ScaledPoint {
  int x, y;
};

TEST_F(Input, MouseCoordinatesAreScaledBackBeforeAnyHandler) {
  SetDisplayScale(3);
  // A non-null menu makes Make add the menu height, and the native window includes that line, as
  // the heights below show.
  HWND w = Make("main", nullptr, true, reinterpret_cast<HMENU>(1));
  ASSERT_EQ(desk.backend().NativeOf(w)->width, 480 * 3);
  ASSERT_EQ(desk.backend().NativeOf(w)->height, (256 + GetSystemMetrics(SM_CYMENU)) * 3);
  // The points include both extreme corners. Logical 479,255 covers native pixels 1437,765 to
  // 1439,767 of the client area.
  for (ScaledPoint p : {ScaledPoint{0, 0}, ScaledPoint{479, 255}, ScaledPoint{4, 32}, ScaledPoint{240, 130}}) {
    seen.clear();
    desk.click(w, p.x, p.y);
    ASSERT_EQ(Count(w, WM_LBUTTONDOWN), 1);
    const Seen& down = *std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.msg == WM_LBUTTONDOWN; });
    EXPECT_EQ(GET_X_LPARAM(down.lParam), p.x);
    EXPECT_EQ(GET_Y_LPARAM(down.lParam), p.y);
    EXPECT_EQ(down.wParam, MK_LBUTTON);
    POINT pt;
    ASSERT_TRUE(GetCursorPos(&pt));
    ScreenToClient(w, &pt);
    EXPECT_EQ(pt.x, p.x) << "the cursor position agrees with the mouse messages";
    EXPECT_EQ(pt.y, p.y);
  }
  // The menu bar line above the client area is the frame's.
  seen.clear();
  // A negative y lies above the client area, so the click becomes a non-client message whose
  // wParam is the hit-test code.
  desk.click(w, 30, -5);
  EXPECT_EQ(Count(w, WM_LBUTTONDOWN), 0);
  EXPECT_EQ(Count(w, WM_NCLBUTTONDOWN), 1);
  EXPECT_EQ(seen[0].wParam, HTMENU);
}

TEST_F(Input, ScaleDoesNotChangeTheLogicalScreen) {
  SetDisplayScale(2);
  // The fixture's desktop is 1280 wide, and 1280 / 2 is 640.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
  HWND w = Make("main");
  SetWindowPos(w, HWND_TOP, 100, 50, 0, 0, SWP_NOSIZE);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.right - r.left, 482);
  // The native position is that of the area inside the frame: with a border of 1 it is (100 + 1) *
  // 2 = 202.
  EXPECT_EQ(desk.backend().NativeOf(w)->x, (100 + GetSystemMetrics(SM_CXBORDER)) * 2);
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  EXPECT_EQ(origin.x, 101);
  EXPECT_EQ(origin.y, 50 + GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYCAPTION));
}

TEST_F(Input, MovesInARowBecomeOneMessage) {
  HWND w = Make("main");
  // Handles what creation left waiting, so that the log holds just the moves.
  desk.runUntilIdle();
  for (int x : {10, 20, 30}) {
    BackendEvent e{};
    e.type = BackendEvent::Type::MouseMove;
    e.window = w;
    e.x = x;
    e.y = 40;
    desk.backend().Push(e);
  }
  seen.clear();
  desk.runUntilIdle();
  ASSERT_EQ(Count(w, WM_MOUSEMOVE), 1);
  // The latest position wins; 10 and 20 are gone.
  EXPECT_EQ(GET_X_LPARAM(seen.back().lParam), 30);
}

TEST_F(Input, KeysArriveAsVirtualKeysAndTranslateToCharacters) {
  HWND w = Make("main");
  desk.runUntilIdle();
  seen.clear();
  desk.press(VK_F6);
  desk.press('A');
  desk.keyDown(VK_SHIFT);
  desk.press('A');
  desk.press('1');
  desk.keyUp(VK_SHIFT);
  desk.press(VK_ESCAPE);
  std::vector<WPARAM> keys, chars;
  for (const Seen& s : seen) {
    if (s.msg == WM_KEYDOWN) keys.push_back(s.wParam);
    if (s.msg == WM_CHAR) chars.push_back(s.wParam);
  }
  // F6 is 117 and Escape 27. F6 and Shift give key messages but no character, which is why six
  // keys yield four characters.
  EXPECT_EQ(keys, (std::vector<WPARAM>{117, 'A', VK_SHIFT, 'A', '1', 27}));
  EXPECT_EQ(chars, (std::vector<WPARAM>{'a', 'A', '!', 27}));
  EXPECT_EQ(Count(w, WM_KEYUP), 6);
}

TEST_F(Input, TypedTextArrivesAsCharacters) {
  HWND w = Make("main");
  desk.type("Ann 2");
  std::string typed;
  for (const Seen& s : seen)
    if (s.hwnd == w && s.msg == WM_CHAR) typed += static_cast<char>(s.wParam);
  EXPECT_EQ(typed, "Ann 2");
  EXPECT_EQ(desk.active(), w);
}

// Keys that all arrive before the program looks (a fast typist, a busy program): each
// character comes right after its key, before the keys that followed it, and with the shift
// state of its own key.
TEST_F(Input, KeysQueuedTogetherTranslateInTheirOwnOrderAndShiftState) {
  HWND w = Make("main");
  desk.runUntilIdle();
  // Queues a key without running the loop, so the whole sequence is waiting before the first key
  // is read.
  const auto push = [this](UINT vk, bool down) {
    BackendEvent e{};
    e.type = BackendEvent::Type::Key;
    e.vk = vk;
    e.down = down;
    desk.backend().Push(e);
  };
  for (UINT vk : {static_cast<UINT>('T'), static_cast<UINT>('E')}) {
    push(vk, true);
    push(vk, false);
  }
  push(VK_SHIFT, true);
  push('A', true);
  push('A', false);
  push(VK_SHIFT, false);
  push('M', true);
  push('M', false);
  push(VK_RETURN, true);
  push(VK_RETURN, false);
  seen.clear();
  desk.runUntilIdle();
  std::string order;  // k: a key down (its code), c: a character
  for (const Seen& s : seen) {
    if (s.hwnd != w) continue;
    if (s.msg == WM_KEYDOWN && s.wParam != VK_SHIFT) order += "k" + std::string(1, static_cast<char>(s.wParam));
    if (s.msg == WM_CHAR) order += "c" + std::string(1, static_cast<char>(s.wParam));
  }
  // Shift goes down after T and E, covers A and is up again before M, hence t, e, A, m. Return has
  // the code 13 both as a key and as a character.
  EXPECT_EQ(order, "kTctkEcekAcAkMcmk\rc\r");
}

// Text typed on a keyboard or through an input method arrives in UTF-8; the program's text
// is one byte a letter (Latin-1). Each letter Latin-1 holds arrives as that byte; anything
// else beeps, once for each letter (or stray byte) that cannot arrive.
struct TextCase {
  const char* name;
  const char* typed;  // UTF-8 as the window system gives it
  const char* arrives;
  size_t beeps;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class TypedText : public WindowTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TypedText, ArrivesInTheProgramsOwnLettersOrBeeps) {
  const TextCase& c = GetParam();
  HWND w = Make("main");
  desk.runUntilIdle();
  seen.clear();
  desk.typeText(c.typed);
  std::string arrived;
  for (const Seen& s : seen)
    if (s.hwnd == w && s.msg == WM_CHAR) arrived += static_cast<char>(s.wParam);
  EXPECT_EQ(arrived, c.arrives);
  EXPECT_EQ(desk.beeps().size(), c.beeps);
}

INSTANTIATE_TEST_SUITE_P(
    Letters, TypedText,
    ::testing::Values(TextCase{"EWithDiaeresis", "Zo\xC3\xAB", "Zo\xEB", 0},
                      TextCase{"GermanAndFrench", "\xC3\xA9\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", "\xE9\xE4\xF6\xFC\xDF",
                               0},
                      TextCase{"Capitals", "\xC3\x84\xC3\x96\xC3\x9C\xC3\xBF", "\xC4\xD6\xDC\xFF", 0},
                      TextCase{"SignsFromA0", "\xC2\xA0\xC2\xA9", "\xA0\xA9", 0},
                      TextCase{"LWithStrokeIsNoLatin1", "a\xC5\x82z", "az", 1},
                      TextCase{"EuroSignIsCodePage1252s", "\xE2\x82\xAC\xE2\x80\x9E", "\x80\x84", 0},
                      TextCase{"Emoji", "\xF0\x9F\x98\x80!", "!", 1}, TextCase{"Latin1ByteIsNoUtf8", "\xEB", "", 1},
                      TextCase{"OverlongSlash", "\xC0\xAFx", "x", 2}, TextCase{"CutShort", "\xE2\x82", "", 2},
                      TextCase{"SurrogateHalf", "\xED\xA0\x80", "", 3},
                      TextCase{"ControlsAreTheKeys", "\xC2\x85\x7F\t", "", 0}),
    [](const auto& p) { return std::string(p.param.name); });

// A keyboard that types text gives each letter once, in its own layout, while the keys
// still give Backspace, Enter, Ctrl with a letter and Alt's system characters.
TEST_F(Input, AKeyboardThatTypesTextGivesEachLetterOnce) {
  HWND w = Make("main");
  desk.backend().typesText = true;
  desk.runUntilIdle();
  seen.clear();
  desk.type("Ann 2");
  desk.typeText("\xC3\xAB");  // ë, which the layout has no key for
  desk.press(VK_BACK);
  desk.press(VK_RETURN);
  desk.keyDown(VK_CONTROL);
  desk.press('A');
  desk.keyUp(VK_CONTROL);
  desk.keyDown(VK_MENU);
  desk.press('G');
  desk.keyUp(VK_MENU);
  std::string chars, sysChars;
  for (const Seen& s : seen) {
    if (s.hwnd == w && s.msg == WM_CHAR) chars += static_cast<char>(s.wParam);
    if (s.hwnd == w && s.msg == WM_SYSCHAR) sysChars += static_cast<char>(s.wParam);
  }
  EXPECT_EQ(chars, "Ann 2\xEB\b\r\x01");
  EXPECT_EQ(sysChars, "g");
  EXPECT_TRUE(desk.beeps().empty());
}

// A letter typed right after Backspace, before the program looked: the program sees them in
// the order they were typed.
TEST_F(Input, TextAndTheCharactersOfKeysKeepTheirOrder) {
  HWND w = Make("main");
  desk.backend().typesText = true;
  desk.runUntilIdle();
  BackendEvent key{};
  key.type = BackendEvent::Type::Key;
  key.vk = VK_BACK;
  key.down = true;
  desk.backend().Push(key);
  BackendEvent text{};
  text.type = BackendEvent::Type::Text;
  text.text = "\xC3\xAB";  // a letter the layout lacks: no key of its own
  desk.backend().Push(text);
  key.down = false;
  desk.backend().Push(key);
  seen.clear();
  desk.runUntilIdle();
  std::string chars;
  for (const Seen& s : seen)
    if (s.hwnd == w && s.msg == WM_CHAR) chars += static_cast<char>(s.wParam);
  EXPECT_EQ(chars, "\b\xEB");
}

TEST_F(Input, AltKeysAreSystemKeysAndAltF4Closes) {
  HWND w = Make("main");
  desk.keyDown(VK_MENU);
  desk.press('G');
  // Alt itself counts as one and G as the other.
  EXPECT_EQ(Count(w, WM_SYSKEYDOWN), 2);
  EXPECT_EQ(Count(w, WM_SYSCHAR), 1);
  EXPECT_EQ(Count(w, WM_KEYDOWN), 0);
  // Alt is still held here; the default handling turns the key into WM_CLOSE, and that into
  // destruction.
  desk.press(VK_F4);
  EXPECT_EQ(Count(w, WM_CLOSE), 1);
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(Input, RightClicksAndTheCloseButtonAreQueued) {
  HWND w = Make("main");
  desk.click(w, 50, 60, 2);
  EXPECT_EQ(Count(w, WM_RBUTTONDOWN), 1);
  EXPECT_EQ(Count(w, WM_RBUTTONUP), 1);
  // The close request waits in the queue, where a busy handler can look for it.
  BackendEvent close{};
  close.type = BackendEvent::Type::Close;
  close.window = w;
  desk.backend().Push(close);
  MSG msg;
  // Taking the message out of the queue without dispatching it keeps the default handling from
  // destroying the window.
  ASSERT_TRUE(PeekMessage(&msg, w, WM_CLOSE, WM_CLOSE, PM_REMOVE));
  EXPECT_TRUE(IsWindow(w));
}

}  // namespace
