#include "appstate/modalpause.h"

#include "platform/media/mcistring.h"
#include "platform/window/message.h"
#include "platform/window/timer.h"
#include "platform/window/window.h"

namespace {

// A timer of the pause's own, so that the wait wakes now and then to see whether the
// focus moved: a focus change puts nothing in the queue.
constexpr UINT_PTR kFocusWatchTimer = 0x5057;
constexpr UINT kFocusWatchMs = 50;

}  // namespace

bool IsStopEvent(UINT msg) {
  switch (msg) {
    case WM_SIZE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_COMMAND:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: return true;
    default: return false;
  }
}

bool DropMessages(HWND hwnd, bool focused) {
  bool stop = false;
  bool close = false;
  MSG msg;
  while (PeekMessage(&msg, hwnd, 0, 0, PM_REMOVE)) {
    if (msg.message == MM_MCINOTIFY) {
      // The song's end notice: the music loops on while the show waits.
      DispatchMessage(&msg);
    } else if (msg.message == WM_CLOSE) {
      close = true;
    } else if (IsStopEvent(msg.message)) {
      stop = true;
    }
  }
  // A close request ends the show and is handled once the show is over.
  if (close) PostMessage(hwnd, WM_CLOSE, 0, 0);
  return stop || close || (GetFocus() == hwnd) != focused;
}

void ModalPause(HWND hwnd) {
  const bool focused = GetFocus() == hwnd;
  SetTimer(hwnd, kFocusWatchTimer, kFocusWatchMs, nullptr);
  while (!DropMessages(hwnd, focused)) {
    MSG other;
    // What is queued now belongs to other windows and stays there: sleep a little
    // instead of waking at once again.
    if (PeekMessage(&other, nullptr, 0, 0, PM_NOREMOVE)) PAUSE(10);
    else WaitMessage();
  }
  KillTimer(hwnd, kFocusWatchTimer);
}
