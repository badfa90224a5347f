/*
 * Simulates a window system in memory, with a record for each native window, a stacking order, an
 * event queue and a virtual clock. Requests from the window layer change the records, while
 * simulated user actions such as DragFrame also queue the events a window system would send.
 * Scheduled events move to the queue once the clock reaches their time, and PollEvent hands them
 * out from the front. The clock moves only through Advance, which WaitEvent and Sleep call, and
 * park gives control to the test when time may run no further.
 */
#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/internal.h"

bool HeadlessBackend::CreateNativeWindow(HWND w, int scale) {
  Native& n = natives[w];
  // Clears whatever an earlier window under the same handle left in the record.
  n = Native{};
  n.width = w->surfaceWidth * scale;
  n.height = w->surfaceHeight * scale;
  n.title = w->title;
  n.owner = w->owner;
  const FrameOffer frame = FrameOf(w);
  n.resizable = frame.resize;
  n.minimizeBox = frame.minimize;
  n.maximizeBox = frame.maximize;
  n.shownPixels.assign(w->pixels.size(), 0);
  // Map nodes do not move, so this pointer holds while other windows come and go, until
  // DestroyNativeWindow erases the entry.
  w->native = &n;
  stacking.push_back(w);
  return true;
}

void HeadlessBackend::DestroyNativeWindow(HWND w) {
  natives.erase(w);
  std::erase(stacking, w);
}

void HeadlessBackend::ShowNativeWindow(HWND w, bool show, bool activate) {
  natives[w].shown = show;
  if (show && activate) LiftNativeWindow(w);
}
void HeadlessBackend::MinimizeNativeWindow(HWND w, bool minimize) { natives[w].minimized = minimize; }

void HeadlessBackend::MoveNativeWindow(HWND w, int x, int y) {
  natives[w].x = x;
  natives[w].y = y;
}

void HeadlessBackend::ResizeNativeWindow(HWND w, int scale) {
  Native& n = natives[w];
  // A maximised window keeps the size the window manager gave it.
  if (n.maximized) return;
  n.width = w->surfaceWidth * scale;
  n.height = w->surfaceHeight * scale;
  // Blank until the next Present, because the old pixels may not fit the new framebuffer size.
  n.shownPixels.assign(w->pixels.size(), 0);
  // The window manager reports the size it gave, as it does every size.
  BackendEvent e{};
  e.type = BackendEvent::Type::Resized;
  e.window = w;
  e.x = n.width;
  e.y = n.height;
  pending.push_back(e);
}

bool HeadlessBackend::DragFrame(HWND w, int width, int height) {
  auto it = natives.find(w);
  // Looks up with find, since operator[] would create a record for an unknown window.
  if (it == natives.end() || !it->second.resizable || it->second.maximized || it->second.fullScreen) return false;
  Native& n = it->second;
  // A content size is at least one pixel each way: a drag to -5 x 300 gives 1 x 300.
  n.width = std::max(1, width);
  n.height = std::max(1, height);
  BackendEvent e{};
  e.type = BackendEvent::Type::Resized;
  e.window = w;
  e.x = n.width;
  e.y = n.height;
  pending.push_back(e);
  return true;
}

bool HeadlessBackend::Maximize(HWND w) {
  auto it = natives.find(w);
  if (it == natives.end() || !it->second.maximizeBox || it->second.maximized || it->second.fullScreen) return false;
  Native& n = it->second;
  n.maximized = true;
  // The place and size must be saved before the screen's rectangle overwrites them; Restore reads
  // them back.
  n.restoreX = n.x;
  n.restoreY = n.y;
  n.restoreWidth = n.width;
  n.restoreHeight = n.height;
  // The free part of the first screen, as a window manager without frames would give it.
  const RECT r = Screens().front();
  n.x = r.left;
  n.y = r.top;
  n.width = r.right - r.left;
  n.height = r.bottom - r.top;
  // One event is reused for three reports: the state first, then the place, then the size. x and y
  // hold a position in Moved but a width and height in Resized.
  BackendEvent e{};
  e.window = w;
  e.type = BackendEvent::Type::Maximized;
  e.down = true;
  pending.push_back(e);
  e.type = BackendEvent::Type::Moved;
  e.x = n.x;
  e.y = n.y;
  pending.push_back(e);
  e.type = BackendEvent::Type::Resized;
  e.x = n.width;
  e.y = n.height;
  pending.push_back(e);
  return true;
}

bool HeadlessBackend::Restore(HWND w) {
  auto it = natives.find(w);
  if (it == natives.end() || !it->second.maximized) return false;
  Native& n = it->second;
  n.maximized = false;
  n.x = n.restoreX;
  n.y = n.restoreY;
  n.width = n.restoreWidth;
  n.height = n.restoreHeight;
  // UpdateOffset leaves windows that are not maximised alone, so the centring has to be undone
  // here.
  n.offsetX = n.offsetY = 0;
  BackendEvent e{};
  e.window = w;
  e.type = BackendEvent::Type::Maximized;
  e.down = false;
  pending.push_back(e);
  e.type = BackendEvent::Type::Moved;
  e.x = n.x;
  e.y = n.y;
  pending.push_back(e);
  e.type = BackendEvent::Type::Resized;
  e.x = n.width;
  e.y = n.height;
  pending.push_back(e);
  return true;
}

// A maximised window's content is centred in it; a full screen's offset is set with it.
void HeadlessBackend::UpdateOffset(HWND w, Native& n) {
  if (!n.maximized || n.fullScreen) return;
  // A surface 400 wide at scale 3 in a native width of 1280 gets (1280 - 1200) / 2 = 40; content
  // larger than the window starts at 0.
  n.offsetX = std::max(0, (n.width - w->surfaceWidth * w->scale) / 2);
  n.offsetY = std::max(0, (n.height - w->surfaceHeight * w->scale) / 2);
}

void HeadlessBackend::SetNativeFullScreen(HWND w, bool on, int scale) {
  Native& n = natives[w];
  n.fullScreen = on;
  if (on) {
    n.windowedX = n.x;
    n.windowedY = n.y;
    n.x = n.y = 0;
    n.width = displayWidth;
    n.height = displayHeight;
    n.offsetX = (displayWidth - w->surfaceWidth * scale) / 2;
    n.offsetY = (displayHeight - w->surfaceHeight * scale) / 2;
  } else {
    // The size is worked out again from the given scale, which may differ from the one before full
    // screen; only the place was saved.
    n.width = w->surfaceWidth * scale;
    n.height = w->surfaceHeight * scale;
    n.offsetX = n.offsetY = 0;
    n.x = n.windowedX;
    n.y = n.windowedY;
  }
}

void HeadlessBackend::SetNativeTitle(HWND w) { natives[w].title = w->title; }
void HeadlessBackend::SetNativeIcon(HWND w, const uint32_t* argb, int width, int height) {
  Native& n = natives[w];
  n.icon.assign(argb, argb + static_cast<size_t>(width) * height);
  n.iconSide = width;
}

void HeadlessBackend::RaiseNativeWindow(HWND w) {
  // The count and raiseOrder record raises alone; a plain lift changes only stacking.
  ++natives[w].raised;
  raiseOrder.push_back(w);
  LiftNativeWindow(w);
}

void HeadlessBackend::LiftNativeWindow(HWND w) {
  // Removing the old entry first keeps each window in the list once.
  std::erase(stacking, w);
  stacking.push_back(w);
}

void HeadlessBackend::Present(HWND w, const RECT& r, int) {
  Native& n = natives[w];
  ++n.presents;
  UpdateOffset(w, n);
  // Resizing keeps the pixels shown earlier, as only the rows and columns of r are copied. The
  // copy is unscaled, with surfaceWidth as the row length.
  n.shownPixels.resize(w->pixels.size());
  for (int y = r.top; y < r.bottom; ++y)
    std::copy_n(&w->pixels[static_cast<size_t>(y) * w->surfaceWidth + r.left], r.right - r.left,
                &n.shownPixels[static_cast<size_t>(y) * w->surfaceWidth + r.left]);
}

const HeadlessBackend::Native* HeadlessBackend::NativeOf(HWND w) const {
  auto it = natives.find(w);
  return it != natives.end() ? &it->second : nullptr;
}

void HeadlessBackend::Deliver() {
  // Events go out in order of time, and those with the same time in the order they were scheduled.
  while (!scheduled.empty() && scheduled.begin()->first <= now) {
    pending.push_back(scheduled.begin()->second);
    scheduled.erase(scheduled.begin());
  }
}

void HeadlessBackend::Advance(uint64_t to) {
  if (to > now) now = to;
  Deliver();
}

bool HeadlessBackend::PollEvent(BackendEvent* event) {
  Deliver();
  if (pending.empty()) return false;
  *event = pending.front();
  pending.pop_front();
  return true;
}

void HeadlessBackend::WaitEvent(std::optional<uint32_t> timeoutMs) {
  polledSinceWait = false;
  Deliver();
  if (!pending.empty()) return;
  // UINT64_MAX stands for never. With now at 100, a timeout of 50 and an event at 120, next is
  // 120.
  const uint64_t wake = timeoutMs ? now + *timeoutMs : UINT64_MAX;
  const uint64_t next = std::min(wake, scheduled.empty() ? UINT64_MAX : scheduled.begin()->first);
  if (!park) {
    // Nothing can hand control back to a test that called in directly.
    if (next == UINT64_MAX) {
      std::fprintf(stderr,
                   "headless: the program waits for input nobody will give; start it with HeadlessDesktop::start\n");
      std::abort();
    }
    Advance(next);
    return;
  }
  if (idleAdvances && next <= target) {
    Advance(next);
    return;
  }
  // Nothing is due by target, so the idle time left is used up before parking.
  if (idleAdvances && now < target) Advance(target);
  // A timeout of zero ends here without parking.
  if (!pending.empty() || wake <= now) return;
  // Returns without looking at the queue again, so the caller has to poll for what the test
  // pushed.
  park(true);
}

void HeadlessBackend::Sleep(uint32_t ms) {
  polledSinceWait = false;
  const uint64_t end = now + ms;
  while (now < end) {
    // Sleeping 50 from 100 with target 120 runs to 120 and parks; once the test raises target to
    // 200, it goes on to 150. If target stays put, it parks again.
    if (park && now >= target) {
      park(false);
      continue;
    }
    Advance(park ? std::min(end, target) : end);
  }
}

void HeadlessBackend::Polled() {
  // A loop that only polls the queue and the clock: each further look costs a millisecond.
  if (polledSinceWait) Sleep(1);
  // Set after the sleep, which clears the flag; the other way round, every second look would be
  // free.
  polledSinceWait = true;
}

void HeadlessBackend::DisplaySize(int* width, int* height) {
  *width = displayWidth;
  *height = displayHeight;
}

std::vector<RECT> HeadlessBackend::Screens() {
  if (!screens.empty()) return screens;
  // The list is never empty, which Maximize relies on when it takes the front.
  return {RECT{0, 0, displayWidth, displayHeight}};
}

bool HeadlessBackend::PointerPosition(HWND w, int* x, int* y) {
  // Brings the centring up to date first, as the surface or scale may have changed since the last
  // Present. A null or unknown window gets plain screen coordinates.
  if (auto it = w != nullptr ? natives.find(w) : natives.end(); it != natives.end()) UpdateOffset(w, it->second);
  const Native* n = w != nullptr ? NativeOf(w) : nullptr;
  *x = pointerX - (n != nullptr ? n->x + n->offsetX : 0);
  *y = pointerY - (n != nullptr ? n->y + n->offsetY : 0);
  return true;
}

void HeadlessBackend::ShowCursorImage(const CursorImage* image) {
  ++cursorChanges;
  if (image == nullptr) {
    cursorPixels.clear();
    cursorWidth = cursorHeight = cursorHotX = cursorHotY = 0;
    return;
  }
  // Copies one byte per pixel, so the image need not outlive the call.
  cursorPixels.assign(image->pixels, image->pixels + static_cast<size_t>(image->width) * image->height);
  cursorWidth = image->width;
  cursorHeight = image->height;
  cursorHotX = image->hotX;
  cursorHotY = image->hotY;
}

// The claim succeeds only while the test has listed no other running copy.
bool HeadlessBackend::ClaimInstance(const char*) { return firstCopy.empty(); }

bool HeadlessBackend::AskFirstCopy(const char* className, const char* title, bool raise) {
  for (FirstCopy& c : firstCopy) {
    // Both texts must match exactly, and only the first match counts the raise.
    if (c.className != className || c.title != title) continue;
    if (raise) ++c.raised;
    return true;
  }
  return false;
}
