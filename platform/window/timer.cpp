/*
 * Keeps timers as a list of due times and makes a WM_TIMER from it on request instead of queueing
 * ticks. MillisecondsToNextTimer tells a waiting caller how long it may sleep, and TakeDueTimer
 * then hands out the most overdue timer and sets its next due time. Yield and PAUSE wrap short
 * sleeps in event pumping and presenting.
 */
#include "platform/window/timer.h"

#include <algorithm>

#include "platform/internal.h"
#include "platform/window/message.h"

namespace {

// Slices of a long pause, so that exposed windows are shown again while it lasts.
constexpr uint32_t kPauseSlice = 10;

// The signed difference survives the wrap of the tick count: due 5 and now 0xFFFFFFFB give 10. The
// two must lie less than 2^31 ms apart.
int32_t Until(uint32_t due, uint32_t now) { return static_cast<int32_t>(due - now); }

}  // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT ms, TIMERPROC proc) {
  Platform& p = P();
  if (hwnd != nullptr && LiveWindow(hwnd) == nullptr) return 0;
  if (hwnd == nullptr) id = p.nextThreadTimer++;
  const UINT interval = std::max<UINT>(ms, 1);
  const uint32_t due = GetTickCount() + interval;
  for (Timer& t : p.timers) {
    if (t.hwnd == hwnd && t.id == id) {
      t = Timer{hwnd, id, interval, proc, due};
      // Id 0 is reported as 1 because 0 means failure; the timer itself keeps id 0.
      return id == 0 ? 1 : id;
    }
  }
  p.timers.push_back(Timer{hwnd, id, interval, proc, due});
  return id == 0 ? 1 : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& timers = P().timers;
  const auto n = std::erase_if(timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  return n > 0 ? TRUE : FALSE;
}

void KillTimersOf(HWND hwnd) {
  std::erase_if(P().timers, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
}

std::optional<uint32_t> MillisecondsToNextTimer() {
  const auto& timers = P().timers;
  if (timers.empty()) return std::nullopt;
  const uint32_t now = GetTickCount();
  int32_t soonest = INT32_MAX;
  for (const Timer& t : timers) soonest = std::min(soonest, Until(t.due, now));
  return static_cast<uint32_t>(std::max(soonest, 0));
}

bool TakeDueTimer(HWND filter, MSG* msg, bool remove) {
  const uint32_t now = GetTickCount();
  Timer* best = nullptr;
  for (Timer& t : P().timers) {
    if (filter != nullptr && t.hwnd != filter) continue;
    if (Until(t.due, now) > 0) continue;
    // The earliest due time wins, and a tie keeps list order.
    if (best == nullptr || Until(t.due, best->due) < 0) best = &t;
  }
  if (best == nullptr) return false;
  *msg = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), now, P().pointer};
  // Late ticks are not made up: the next one is a whole interval away.
  if (remove) best->due = now + best->interval;
  return true;
}

DWORD GetTickCount() { return HaveBackend() ? CurrentBackend().Ticks() : 0; }

void Yield() {
  PumpEvents();
  PresentAll();
  CurrentBackend().Sleep(1);
  PumpEvents();
}

void PAUSE(DWORD ms) {
  const DWORD start = GetTickCount();
  PumpEvents();
  PresentAll();
  for (;;) {
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= ms) return;
    // The last slice is cut to what remains: 25 ms sleeps as 10, 10 and 5 if each sleep is exact.
    CurrentBackend().Sleep(std::min(ms - elapsed, kPauseSlice));
    PumpEvents();
    PresentAll();
  }
}
