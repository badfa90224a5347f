#include "platform/window/message.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "platform/internal.h"
#include "platform/window/timer.h"

namespace {

bool InRange(UINT msg, UINT first, UINT last) { return (first == 0 && last == 0) || (msg >= first && msg <= last); }

bool IsKey(UINT msg) { return msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP; }

// What the user did, as against what the program posted (typed text included).
bool IsInput(UINT msg) {
  return IsKey(msg) || msg == WM_CHAR || (msg >= WM_MOUSEMOVE && msg <= WM_MOUSEWHEEL) ||
         (msg >= WM_NCMOUSEMOVE && msg <= WM_NCRBUTTONDOWN);
}

// The program's view of the keys moves on with each key message it takes, so that a key
// typed while Shift was held keeps its capital however late it is read.
void TookMessage(const MSG& m) {
  if (IsKey(m.message)) P().keyState[m.wParam & 0xFF] = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
}

// The pointer as the latest mouse event left it: asking the window system each time
// would cost a round trip per message.
MSG Stamp(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return MSG{hwnd, msg, wParam, lParam, GetTickCount(), P().pointer};
}

// The window procedure is called with the window kept alive until the outermost handler
// returns, so a handler may destroy its own window.
LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Platform& p = P();
  ++p.dispatchDepth;
  const LRESULT r = hwnd->proc(hwnd, msg, wParam, lParam);
  --p.dispatchDepth;
  return r;
}

bool TakePaint(HWND filter, MSG* msg, bool remove) {
  for (auto& w : P().windows) {
    HWND h = w.get();
    if (filter != nullptr && h != filter) continue;
    if (!h->visible || h->minimized || !h->update || h->paintHandedOut) continue;
    *msg = Stamp(h, WM_PAINT, 0, 0);
    // A WM_PAINT taken and not answered by BeginPaint comes again only after a new
    // invalidation, so a loop that drops its messages does not spin on it.
    if (remove) h->paintHandedOut = true;
    return true;
  }
  return false;
}

// The character a key makes on the common keyboard layout; 0 for none.
char KeyChar(UINT vk, bool shift, bool ctrl) {
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return static_cast<char>(vk - 'A' + 1);
    return static_cast<char>(shift ? vk : std::tolower(static_cast<int>(vk)));
  }
  if (ctrl) return 0;
  if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : static_cast<char>(vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return static_cast<char>('0' + vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 27;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case VK_OEM_1: return shift ? ':' : ';';
    case VK_OEM_PLUS: return shift ? '+' : '=';
    case VK_OEM_COMMA: return shift ? '<' : ',';
    case VK_OEM_MINUS: return shift ? '_' : '-';
    case VK_OEM_PERIOD: return shift ? '>' : '.';
    case VK_OEM_2: return shift ? '?' : '/';
    case VK_OEM_3: return shift ? '~' : '`';
    case VK_OEM_4: return shift ? '{' : '[';
    case VK_OEM_5: return shift ? '|' : '\\';
    case VK_OEM_6: return shift ? '}' : ']';
    case VK_OEM_7: return shift ? '"' : '\'';
    default: return 0;
  }
}

}  // namespace

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd != nullptr && LiveWindow(hwnd) == nullptr) return FALSE;
  P().queue.push_back(Stamp(hwnd, msg, wParam, lParam));
  return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (LiveWindow(hwnd) == nullptr) return 0;
  const bool was = P().inSend;
  P().inSend = true;
  const LRESULT r = CallProc(hwnd, msg, wParam, lParam);
  P().inSend = was;
  return r;
}

BOOL InSendMessage() { return P().inSend ? TRUE : FALSE; }

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags) {
  Platform& p = P();
  if (p.dispatchDepth == 0) p.graveyard.clear();
  PumpEvents();
  DeliverFocusChanges();
  // With no key message waiting, the program has seen every key: its view is the latest.
  if (std::none_of(p.queue.begin(), p.queue.end(), [](const MSG& m) { return IsKey(m.message); }))
    std::copy(std::begin(p.keyDown), std::end(p.keyDown), std::begin(p.keyState));
  const bool remove = (flags & PM_REMOVE) != 0;

  for (auto it = p.queue.begin(); it != p.queue.end(); ++it) {
    if (hwnd != nullptr && it->hwnd != hwnd) continue;
    if (!InRange(it->message, first, last)) continue;
    *msg = *it;
    if (remove) {
      p.queue.erase(it);
      TookMessage(*msg);
    }
    return TRUE;
  }
  if (p.quitPosted && hwnd == nullptr && InRange(WM_QUIT, first, last)) {
    *msg = Stamp(nullptr, WM_QUIT, static_cast<WPARAM>(p.quitCode), 0);
    if (remove) p.quitPosted = false;
    return TRUE;
  }
  if (InRange(WM_PAINT, first, last) && TakePaint(hwnd, msg, remove)) return TRUE;
  if (InRange(WM_TIMER, first, last) && TakeDueTimer(hwnd, msg, remove)) return TRUE;

  // Nothing for the program: a moment to show what it drew.
  PresentAll();
  CurrentBackend().Polled();
  return FALSE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
  while (!PeekMessage(msg, hwnd, first, last, PM_REMOVE)) CurrentBackend().WaitEvent(MillisecondsToNextTimer());
  return msg->message != WM_QUIT;
}

BOOL WaitMessage() {
  MSG msg;
  while (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) CurrentBackend().WaitEvent(MillisecondsToNextTimer());
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
  const bool* down = P().keyState;
  const char c = KeyChar(static_cast<UINT>(msg->wParam), down[VK_SHIFT], down[VK_CONTROL]);
  if (c == 0) return FALSE;
  const UINT charMsg = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  // A keyboard that types text has given this key's letter already, in its own layout.
  const bool printable = static_cast<unsigned char>(c) >= 0x20 && c != 0x7F;
  if (charMsg == WM_CHAR && printable && HaveBackend() && CurrentBackend().TypesText()) return FALSE;
  // The character comes next, before any key or click still waiting after its key.
  auto& q = P().queue;
  const auto input = std::find_if(q.begin(), q.end(), [](const MSG& m) { return IsInput(m.message); });
  q.insert(input, Stamp(msg->hwnd, charMsg, static_cast<unsigned char>(c), msg->lParam));
  return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  if (LiveWindow(msg->hwnd) == nullptr) return 0;
  const bool was = P().inSend;
  P().inSend = false;
  const LRESULT r = CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  P().inSend = was;
  return r;
}

void PostQuitMessage(int exitCode) {
  P().quitPosted = true;
  P().quitCode = exitCode;
}

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (DefMenuMessage(hwnd, msg, wParam, lParam)) return 0;
  switch (msg) {
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HWND w = LiveWindow(hwnd);
      COLORREF colour;
      if (w == nullptr || w->cls == nullptr || !BrushColour(w->cls->background, &colour)) return 0;
      const auto hdc = reinterpret_cast<HDC>(wParam);
      FillClient(hdc, LiveDC(hdc) ? LiveDC(hdc)->clip : RECT{}, colour);
      return 1;
    }
    case WM_SYSKEYDOWN:
      // Alt+F4 closes the window.
      if (wParam == VK_F4 && (lParam & (1 << 29)) != 0) SendMessage(hwnd, WM_CLOSE, 0, 0);
      return 0;
    default: return 0;
  }
}
