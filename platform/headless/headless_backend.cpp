#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/internal.h"

bool HeadlessBackend::CreateNativeWindow(HWND w, int scale) {
  Native& n = natives[w];
  n = Native{};
  n.width = w->surfaceWidth * scale;
  n.height = w->surfaceHeight * scale;
  n.title = w->title;
  n.owner = w->owner;
  n.shownPixels.assign(w->pixels.size(), 0);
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
  n.width = w->surfaceWidth * scale;
  n.height = w->surfaceHeight * scale;
  n.shownPixels.assign(w->pixels.size(), 0);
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
  ++natives[w].raised;
  raiseOrder.push_back(w);
  LiftNativeWindow(w);
}

void HeadlessBackend::LiftNativeWindow(HWND w) {
  std::erase(stacking, w);
  stacking.push_back(w);
}

void HeadlessBackend::Present(HWND w, const RECT& r, int) {
  Native& n = natives[w];
  ++n.presents;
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
  if (idleAdvances && now < target) Advance(target);
  if (!pending.empty() || wake <= now) return;
  park(true);
}

void HeadlessBackend::Sleep(uint32_t ms) {
  polledSinceWait = false;
  const uint64_t end = now + ms;
  while (now < end) {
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
  polledSinceWait = true;
}

void HeadlessBackend::DisplaySize(int* width, int* height) {
  *width = displayWidth;
  *height = displayHeight;
}

std::vector<RECT> HeadlessBackend::Screens() {
  if (!screens.empty()) return screens;
  return {RECT{0, 0, displayWidth, displayHeight}};
}

bool HeadlessBackend::PointerPosition(HWND w, int* x, int* y) {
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
  cursorPixels.assign(image->pixels, image->pixels + static_cast<size_t>(image->width) * image->height);
  cursorWidth = image->width;
  cursorHeight = image->height;
  cursorHotX = image->hotX;
  cursorHotY = image->hotY;
}

bool HeadlessBackend::ClaimInstance(const char*) { return firstCopy.empty(); }

bool HeadlessBackend::AskFirstCopy(const char* className, const char* title, bool raise) {
  for (FirstCopy& c : firstCopy) {
    if (c.className != className || c.title != title) continue;
    if (raise) ++c.raised;
    return true;
  }
  return false;
}
