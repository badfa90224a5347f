/*
 * Registers a window class whose procedure logs each message, then lets a test's hook answer it
 * before the default handling. The log, the hook and the nesting counter are static, since the
 * system calls Proc without a fixture object. The constructor resets them, so each test starts
 * with an empty log and no hook.
 */
#include "tests/platform/fixture.h"

#include <algorithm>

std::vector<Seen> WindowTest::seen;
std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> WindowTest::onMessage;
int WindowTest::depth = 0;

WindowTest::WindowTest() : desk(1280, 1024, 1) {
  seen.clear();
  onMessage = nullptr;
  depth = 0;
  WNDCLASS wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = desk.instance();
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "TestWindow";
  EXPECT_NE(RegisterClass(&wc), 0);
}

WindowTest::~WindowTest() { onMessage = nullptr; }

LRESULT WindowTest::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Logged before the counter rises: a message dispatched by the outer loop gets depth 0, one sent
  // from inside its handler gets 1.
  seen.push_back({hwnd, msg, wParam, lParam, depth});
  ++depth;
  std::optional<LRESULT> r;
  if (onMessage) r = onMessage(hwnd, msg, wParam, lParam);
  // A hook result of 0 is still a value and skips DefWindowProc.
  const LRESULT result = r ? *r : DefWindowProc(hwnd, msg, wParam, lParam);
  --depth;
  return result;
}

HWND WindowTest::Make(const char* title, HWND owner, bool show, HMENU menu) {
  // With a border of 1 the width comes to 482.
  const int width = 480 + 2 * GetSystemMetrics(SM_CXBORDER);
  const int height = 256 + 2 * GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYCAPTION) +
                     (menu != nullptr ? GetSystemMetrics(SM_CYMENU) : 0);
  HWND w = CreateWindow("TestWindow", title, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, width, height, owner, menu,
                        desk.instance(), nullptr);
  if (w != nullptr && show) ShowWindow(w, SW_SHOWNORMAL);
  return w;
}

std::vector<UINT> WindowTest::Messages(HWND w, std::vector<UINT> skip) {
  std::vector<UINT> out;
  for (const Seen& s : seen)
    if (s.hwnd == w && std::find(skip.begin(), skip.end(), s.msg) == skip.end()) out.push_back(s.msg);
  return out;
}

int WindowTest::Count(HWND w, UINT msg) {
  return static_cast<int>(
      std::count_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.hwnd == w && s.msg == msg; }));
}
