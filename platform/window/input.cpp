// The window system's events become queued messages here. Nothing in this file calls a
// window procedure: pumping happens also while the program pauses, and then none of its
// messages may be handled. Focus changes are sent later, from the next look at the queue.
#include "base/i18n.h"
#include "platform/internal.h"
#include "platform/window/message.h"
#include "platform/window/sound.h"
#include "platform/window/timer.h"

namespace {

// Reads keyDown, the state as events arrive, not the keyState that lags behind with the program's
// reading.
WPARAM KeyFlags() {
  const Platform& p = P();
  WPARAM f = p.buttons;
  if (p.keyDown[VK_SHIFT]) f |= MK_SHIFT;
  if (p.keyDown[VK_CONTROL]) f |= MK_CONTROL;
  return f;
}

void Queue(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const MSG m{hwnd, msg, wParam, lParam, GetTickCount(), P().pointer};
  // Comparing with the last entry alone keeps a move on each side of a click or key, so their
  // order survives.
  auto& q = P().queue;
  // Only the latest position of an unbroken run of moves matters.
  if (msg == WM_MOUSEMOVE && !q.empty() && q.back().message == WM_MOUSEMOVE && q.back().hwnd == hwnd) {
    q.back() = m;
    return;
  }
  q.push_back(m);
}

WPARAM ButtonFlag(int button) { return button == 1 ? MK_LBUTTON : button == 2 ? MK_RBUTTON : MK_MBUTTON; }

UINT ButtonMessage(int button, bool down) {
  switch (button) {
    case 1: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case 2: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    default: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
  }
}

void Mouse(const BackendEvent& e) {
  Platform& p = P();
  HWND w = LiveWindow(e.window);
  if (e.type == BackendEvent::Type::MouseButton) {
    const WPARAM flag = ButtonFlag(e.button);
    // Recorded before the window is checked, so a release over a dead or minimized window doesn't
    // leave the button held. It also means a press carries its own flag and a release doesn't.
    p.buttons = e.down ? (p.buttons | flag) : (p.buttons & ~flag);
  }
  if (w == nullptr || w->minimized) return;
  const int s = ScaleOf(w);
  const int x = FloorDiv(e.x, s);
  // The menu strip lies above the client area, so y is negative there: with s = 2 and a menu
  // height of 20, e.y = 30 gives 15 - 20 = -5.
  const int y = FloorDiv(e.y, s) - w->menuHeight;
  int ox, oy;
  ClientOriginOnScreen(w, &ox, &oy);
  // Set before anything is queued, because Queue stamps each message with this position.
  p.pointer = POINT{ox + x, oy + y};

  if (e.type == BackendEvent::Type::Wheel) {
    // The signed turn sits in the high word: e.wheel = -1 gives -120, stored as 0xFF88. The
    // position is in screen coordinates, unlike that of the client mouse messages.
    if (w->enabled)
      Queue(w, WM_MOUSEWHEEL, KeyFlags() | static_cast<WPARAM>(static_cast<uint16_t>(e.wheel * 120)) << 16,
            MAKELPARAM(ox + x, oy + y));
    return;
  }
  if (e.type == BackendEvent::Type::MouseMove) {
    if (w->enabled && y >= 0) Queue(w, WM_MOUSEMOVE, KeyFlags(), MAKELPARAM(x, y));
    else if (w->enabled) Queue(w, WM_NCMOUSEMOVE, HTMENU, MAKELPARAM(ox + x, oy + y));
    return;
  }
  if (!w->enabled) {
    // The owner of an open box: refuse, and show the box again.
    if (e.down) {
      MessageBeep(MB_OK);
      if (p.active != nullptr && p.active->native != nullptr) CurrentBackend().RaiseNativeWindow(p.active);
    }
    return;
  }
  if (e.down && p.appFocused && p.active != w && w->visible) {
    // A click on another of our windows brings it forward, as the window manager would.
    auto& z = p.zorder;
    // The back of zorder is the front window. Activation waits for DeliverFocusChanges, which
    // PeekMessage calls before it reads the queue, so the window is activated before the click
    // queued below is handled.
    std::erase(z, w);
    z.push_back(w);
    p.focusDirty = true;
  }
  if (y < 0) {
    // Releases and middle clicks on the menu strip send nothing, though p.buttons has already
    // followed them.
    if (e.down && (e.button == 1 || e.button == 2)) {
      Queue(w, e.button == 1 ? WM_NCLBUTTONDOWN : WM_NCRBUTTONDOWN, HTMENU, MAKELPARAM(ox + x, oy + y));
    }
    return;
  }
  Queue(w, ButtonMessage(e.button, e.down), KeyFlags(), MAKELPARAM(x, y));
}

void Key(const BackendEvent& e) {
  Platform& p = P();
  const UINT vk = e.vk & 0xFF;
  const bool wasDown = p.keyDown[vk];
  // Kept up to date even when no window can take the key, so the modifiers are right for later
  // messages.
  p.keyDown[vk] = e.down;
  HWND target = LiveWindow(p.focus);
  if (target == nullptr || !target->enabled) return;
  // When Alt itself is released keyDown is already false, so the second test keeps that release a
  // system key.
  const bool alt = p.keyDown[VK_MENU] || (vk == VK_MENU && !e.down);
  const bool sys = alt || vk == VK_F10;
  // Bits 0 to 15 hold a repeat count of 1, bit 29 means Alt, bit 30 that the key was already down,
  // and bit 31 a release.
  LPARAM l = 1;
  if (alt) l |= 1 << 29;
  if (e.down && (wasDown || e.repeat)) l |= 1 << 30;
  if (!e.down) l |= static_cast<LPARAM>(3) << 30;
  // Sign-extends from bit 31 where LPARAM is 64 bits wide, so a plain release is 0xC0000001 as a
  // negative 32-bit value.
  l = static_cast<LPARAM>(static_cast<int32_t>(l));
  const UINT msg = e.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  Queue(target, msg, vk, l);
}

// The next character of UTF-8 text from at, moving at past it; -1 for a byte that starts
// no well-formed character (it alone is passed over).
long NextCodePoint(const std::string& text, size_t* at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte((*at)++);
  if (lead < 0x80) return lead;
  int more = 0;
  long cp = 0, least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) more = 1, cp = lead & 0x1F, least = 0x80;
  else if (lead >= 0xE0 && lead <= 0xEF) more = 2, cp = lead & 0x0F, least = 0x800;
  else if (lead >= 0xF0 && lead <= 0xF4) more = 3, cp = lead & 0x07, least = 0x10000;
  else return -1;
  size_t i = *at;
  for (int k = 0; k < more; ++k, ++i) {
    if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return -1;
    cp = cp << 6 | (byte(i) & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  *at = i;
  return cp;
}

// Typed text: each letter the program's code page holds (base/i18n.h) becomes a character
// message for the window with the focus; any other beeps, so that it is not lost unseen.
// Control characters are the keys' (TranslateMessage).
void Text(const BackendEvent& e) {
  HWND target = LiveWindow(P().focus);
  if (target == nullptr || !target->enabled) return;
  for (size_t at = 0; at < e.text.size();) {
    const long cp = NextCodePoint(e.text, &at);
    if ((cp >= 0 && cp < 0x20) || (cp >= 0x7F && cp < 0xA0)) continue;
    const int byte = CodePageByte(cp);
    if (byte < 0) {
      MessageBeep(MB_OK);
      continue;
    }
    Queue(target, WM_CHAR, static_cast<WPARAM>(byte), 1);
  }
}

}  // namespace

namespace {
// Filled from the front and never emptied, so registering the same hook twice finds its own slot
// again.
void (*pumpHooks[4])() = {};
}  // namespace

void AddEventPumpHook(void (*hook)()) {
  for (auto& slot : pumpHooks) {
    if (slot == nullptr || slot == hook) {
      slot = hook;
      return;
    }
  }
}

void WakeEventWait() {
  if (HaveBackend()) CurrentBackend().Wake();
}

// Answers for the last key message the program took, not for the key at this moment. A held key
// sets the top bit, which makes the result negative; codes outside 0 to 255 give 0.
int16_t GetKeyState(int vk) { return static_cast<int16_t>(vk >= 0 && vk < 256 && P().keyState[vk] ? 0x8000 : 0); }

void PumpEvents() {
  for (auto* hook : pumpHooks) {
    if (hook != nullptr) hook();
  }
  if (!HaveBackend()) return;
  Platform& p = P();
  Backend& b = CurrentBackend();
  BackendEvent e;
  while (b.PollEvent(&e)) {
    HWND w = LiveWindow(e.window);
    switch (e.type) {
      case BackendEvent::Type::MouseMove:
      case BackendEvent::Type::MouseButton:
      case BackendEvent::Type::Wheel: Mouse(e); break;
      case BackendEvent::Type::Key: Key(e); break;
      case BackendEvent::Type::Text: Text(e); break;
      case BackendEvent::Type::AppFocus:
        p.appFocused = e.focused;
        p.focusDirty = true;
        // The window system gave the focus to a window whose box is up: the box comes forward.
        if (e.focused && w != nullptr && !w->enabled) p.raiseActive = true;
        break;
      case BackendEvent::Type::Close:
        if (w == nullptr) break;
        if (w->enabled) Queue(w, WM_CLOSE, 0, 0);
        else MessageBeep(MB_OK);
        break;
      case BackendEvent::Type::Minimized:
      case BackendEvent::Type::Restored: {
        const bool minimized = e.type == BackendEvent::Type::Minimized;
        if (w == nullptr || w->minimized == minimized) break;
        w->minimized = minimized;
        if (!minimized) w->dirty = RECT{0, 0, w->surfaceWidth, w->surfaceHeight};
        p.pendingSends.push_back(MSG{w,
                                     WM_SIZE,
                                     minimized ? SIZE_MINIMIZED : SIZE_RESTORED,
                                     minimized ? 0 : MAKELPARAM(w->clientWidth, w->clientHeight),
                                     GetTickCount(),
                                     {0, 0}});
        p.focusDirty = true;
        break;
      }
      case BackendEvent::Type::Moved:
        if (w != nullptr) NativeMoved(w, e.x, e.y);
        break;
      case BackendEvent::Type::Resized:
        if (w != nullptr) NativeResized(w, e.x, e.y);
        break;
      case BackendEvent::Type::Maximized:
        if (w != nullptr) NativeMaximized(w, e.down);
        break;
      case BackendEvent::Type::DisplayChanged: FollowDisplay(e.x, e.y); break;
      case BackendEvent::Type::EndSession:
        // Sent with the focus messages, at the program's next look at its queue.
        for (const auto& top : p.windows)
          if (top->owner == nullptr)
            p.pendingSends.push_back(MSG{top.get(), WM_ENDSESSION, TRUE, 0, GetTickCount(), {0, 0}});
        p.focusDirty = true;
        break;
      case BackendEvent::Type::Exposed:
        if (w != nullptr) w->dirty = RECT{0, 0, w->surfaceWidth, w->surfaceHeight};
        break;
      case BackendEvent::Type::Raise:
        if (w == nullptr) break;
        if (w->minimized) {
          w->minimized = false;
          b.MinimizeNativeWindow(w, false);
          w->dirty = RECT{0, 0, w->surfaceWidth, w->surfaceHeight};
        }
        RaiseWithOwned(w);
        p.focusDirty = true;
        break;
    }
  }
}

void DeliverFocusChanges() {
  Platform& p = P();
  if (!p.focusDirty) return;
  // Cleared first, so a change made by one of the handlers below sets it again for the next call.
  p.focusDirty = false;
  std::vector<MSG> sends;
  // A handler may pump events or look at the queue itself. Taking the list first keeps new entries
  // from disturbing the loop and stops a nested call from sending these twice. SendMessage skips
  // windows that an earlier handler destroyed.
  sends.swap(p.pendingSends);
  for (const MSG& m : sends) SendMessage(m.hwnd, m.message, m.wParam, m.lParam);
  UpdateActiveWindow();
  // Comes after UpdateActiveWindow, so the window raised is the one active now.
  if (p.raiseActive) {
    p.raiseActive = false;
    HWND a = LiveWindow(p.active);
    if (a != nullptr && a->native != nullptr) CurrentBackend().RaiseNativeWindow(a);
  }
}
