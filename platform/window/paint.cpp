// Invalid regions and the paint cycle. A window's invalid region is kept as its bounding
// rectangle; WM_PAINT is made from it when the queue is otherwise empty.
#include <algorithm>

#include "platform/draw/dc.h"
#include "platform/internal.h"
#include "platform/window/message.h"

namespace {

RECT Union(const std::optional<RECT>& a, const RECT& b) {
  if (!a) return b;
  return {std::min(a->left, b.left), std::min(a->top, b.top), std::max(a->right, b.right),
          std::max(a->bottom, b.bottom)};
}

// The rectangle is clipped to the client area first; when ClipRect reports nothing left, the
// region and the erase flag stay as they were.
void Invalidate(HWND w, const RECT* rect, BOOL erase) {
  RECT r = rect != nullptr ? *rect : RECT{0, 0, w->clientWidth, w->clientHeight};
  if (!ClipRect(&r, RECT{0, 0, w->clientWidth, w->clientHeight})) return;
  // The union is a bounding box: {0,0,10,10} joined with {50,50,60,60} gives {0,0,60,60}, so the
  // area between them is repainted too.
  w->update = Union(w->update, r);
  // Erase requests add up: a later call without erase does not cancel an earlier one.
  if (erase) w->erase = true;
  w->paintHandedOut = false;
}

}  // namespace

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (hwnd == nullptr) {
    for (auto& w : P().windows) Invalidate(w.get(), nullptr, erase);
    return TRUE;
  }
  HWND w = LiveWindow(hwnd);
  if (w == nullptr) return FALSE;
  Invalidate(w, rect, erase);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  HWND w = LiveWindow(hwnd);
  if (w == nullptr) return FALSE;
  // With a bounding rectangle only a covering validation empties the region.
  if (rect == nullptr || (w->update && rect->left <= w->update->left && rect->top <= w->update->top &&
                          rect->right >= w->update->right && rect->bottom >= w->update->bottom)) {
    w->update.reset();
    w->erase = false;
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
  HWND w = LiveWindow(hwnd);
  if (w == nullptr || !w->update) {
    if (rect != nullptr) *rect = {0, 0, 0, 0};
    return FALSE;
  }
  if (rect != nullptr) *rect = *w->update;
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  HWND w = LiveWindow(hwnd);
  if (w == nullptr || ps == nullptr) return nullptr;
  *ps = PAINTSTRUCT{};
  ps->rcPaint = w->update.value_or(RECT{0, 0, 0, 0});
  const bool erase = w->erase;
  // The region is emptied before WM_ERASEBKGND is sent, so whatever that handler invalidates stays
  // pending for the next WM_PAINT.
  w->update.reset();
  w->erase = false;
  w->paintHandedOut = false;
  ps->hdc = GetDC(w);
  if (ps->hdc == nullptr) return nullptr;
  // The clip comes from the copy in rcPaint, since the region itself is already gone; with nothing
  // invalid it is an empty rectangle.
  LiveDC(ps->hdc)->clip = ps->rcPaint;
  // fErase is TRUE when the handler returned 0, which leaves the background to the painting code.
  if (erase) ps->fErase = SendMessage(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps->hdc), 0) ? FALSE : TRUE;
  return ps->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (ps == nullptr) return FALSE;
  ReleaseDC(hwnd, ps->hdc);
  return TRUE;
}
