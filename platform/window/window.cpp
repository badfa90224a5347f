#include "platform/window/window.h"

#include <strings.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/internal.h"
#include "platform/window/message.h"
#include "platform/window/timer.h"

namespace {

// Frame lays windows out with these sizes and GetSystemMetrics reports them, so programs that
// compute a window size from the metrics depend on the two agreeing.
constexpr int kBorder = 1;
constexpr int kCaption = 20;
constexpr int kMenu = 20;
constexpr int kDialogFrame = 4;
constexpr COLORREF kMenuBarColour = RGB(192, 192, 192);

bool SameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

const WindowClass* FindClass(const char* name) {
  for (auto& c : P().classes)
    if (SameName(c->name, name)) return c.get();
  return nullptr;
}

// Where the client area lies inside the outer rectangle, for a style and a menu.
void Frame(DWORD style, bool menu, int* left, int* top, int* right, int* bottom, int* menuHeight) {
  int b = 0;
  // A frame that can be dragged is the window system's own: here it takes no more than a border.
  if ((style & WS_CAPTION) == WS_DLGFRAME) b = kDialogFrame;
  else if (style & (WS_BORDER | WS_THICKFRAME)) b = kBorder;
  const int caption = (style & WS_CAPTION) == WS_CAPTION ? kCaption : 0;
  *menuHeight = menu ? kMenu : 0;
  *left = *right = *bottom = b;
  *top = b + caption + *menuHeight;
}

// Recomputes the client area and rebuilds the pixel surface after a change of size. The surface
// starts with the menu bar, so client row 0 is surface row menuHeight.
void Layout(HWND w) {
  int l, t, r, b;
  Frame(w->style, w->menu != nullptr, &l, &t, &r, &b, &w->menuHeight);
  w->clientLeft = l;
  w->clientTop = t;
  w->clientWidth = std::max(0, w->width - l - r);
  w->clientHeight = std::max(0, w->height - t - b);
  const int oldWidth = w->surfaceWidth, oldHeight = w->surfaceHeight;
  // The old pixels are moved out because the new surface has its own row length; the copy below
  // reads with oldWidth and writes with surfaceWidth.
  std::vector<uint32_t> old = std::move(w->pixels);
  w->surfaceWidth = w->clientWidth;
  w->surfaceHeight = w->menuHeight + w->clientHeight;
  COLORREF background = RGB(255, 255, 255);
  if (w->cls != nullptr) BrushColour(w->cls->background, &background);
  w->pixels.assign(static_cast<size_t>(w->surfaceWidth) * w->surfaceHeight, ToPixel(background));
  for (int y = 0; y < w->menuHeight; ++y)
    std::fill_n(&w->pixels[static_cast<size_t>(y) * w->surfaceWidth], w->surfaceWidth, ToPixel(kMenuBarColour));
  // Just the area common to both sizes is kept; newly gained rows and columns show the background
  // until they are painted.
  for (int y = 0; y < std::min(oldHeight, w->surfaceHeight); ++y)
    for (int x = 0; x < std::min(oldWidth, w->surfaceWidth); ++x)
      w->pixels[static_cast<size_t>(y) * w->surfaceWidth + x] = old[static_cast<size_t>(y) * oldWidth + x];
  if (w->menu != nullptr) PaintMenuBar(w);
  w->dirty = RECT{0, 0, w->surfaceWidth, w->surfaceHeight};
}

void MoveNative(HWND w) {
  if (w->native == nullptr || w->fullScreen || w->maximized) return;
  const int s = ScaleOf(w);
  w->nativeX = (w->x + w->clientLeft) * s;
  w->nativeY = (w->y + w->clientTop - w->menuHeight) * s;
  CurrentBackend().MoveNativeWindow(w, w->nativeX, w->nativeY);
}

// The layer's place of w, from where the window system has its content.
void PlaceFromNative(HWND w) {
  int ox, oy;
  ContentOffset(w, &ox, &oy);
  const int s = ScaleOf(w);
  w->x = FloorDiv(w->nativeX + ox, s) - w->clientLeft;
  w->y = FloorDiv(w->nativeY + oy, s) - (w->clientTop - w->menuHeight);
}

// w is shown at factor s in the native window it has; boxes opened from now on match it.
void TakeScale(HWND w, int s) {
  w->scale = s;
  P().scale = s;
  PlaceFromNative(w);
  w->dirty = RECT{0, 0, w->surfaceWidth, w->surfaceHeight};
  ApplyCursor();
}

// The whole factor a frame dragged from width x height (device pixels, at the window's
// factor) to toWidth x toHeight stands nearest to: the content follows the edge that was
// dragged further, measured in the content's own width or height.
int SnapScale(int width, int height, int toWidth, int toHeight, int unitWidth, int unitHeight, int largest) {
  const long byWidth = static_cast<long>(std::abs(toWidth - width)) * unitHeight;
  const long byHeight = static_cast<long>(std::abs(toHeight - height)) * unitWidth;
  const int size = byWidth >= byHeight ? toWidth : toHeight;
  const int unit = byWidth >= byHeight ? unitWidth : unitHeight;
  return std::clamp((size + unit / 2) / unit, 1, std::max(1, largest));
}

// The back of zorder is the topmost window. Removing the entry first keeps a window from being
// listed twice.
void ToTop(HWND w) {
  auto& z = P().zorder;
  z.erase(std::remove(z.begin(), z.end(), w), z.end());
  z.push_back(w);
}

// Searches from the top down. With needEnabled set, a window disabled behind a modal box is passed
// over, so the box can become active.
HWND Topmost(bool needEnabled) {
  const auto& z = P().zorder;
  for (auto it = z.rbegin(); it != z.rend(); ++it) {
    HWND w = *it;
    if (w->visible && !w->minimized && (!needEnabled || w->enabled)) return w;
  }
  return nullptr;
}

// The screens in logical pixels: what a window may cover at the current scale.
// The screens in the logical pixels of a window enlarged s times.
std::vector<RECT> LogicalScreens(int s) {
  // Edges are rounded inwards so that a fitted window never crosses a screen edge: at s = 2 a left
  // edge of 5 becomes 3 and a right edge of 1919 becomes 959.
  std::vector<RECT> out;
  if (!HaveBackend()) return out;
  for (const RECT& r : CurrentBackend().Screens())
    out.push_back(RECT{-FloorDiv(-r.left, s), -FloorDiv(-r.top, s), FloorDiv(r.right, s), FloorDiv(r.bottom, s)});
  return out;
}

// Shared area of two rectangles; rectangles that merely touch count as 0.
long Overlap(const RECT& a, const RECT& b) {
  const long w = std::min(a.right, b.right) - std::max(a.left, b.left);
  const long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0;
}

// Squared length of the gap, enough for comparing: 3 across and 4 down give 25. An axis on which
// they overlap or touch adds 0.
long Distance(const RECT& a, const RECT& b) {
  const long dx = std::max({0L, static_cast<long>(b.left - a.right), static_cast<long>(a.left - b.right)});
  const long dy = std::max({0L, static_cast<long>(b.top - a.bottom), static_cast<long>(a.top - b.bottom)});
  return dx * dx + dy * dy;
}

// The screen a rectangle lies wholly on, else the one it covers most (or lies nearest to).
std::optional<RECT> ScreenOf(const RECT& r, int scale) {
  const std::vector<RECT> screens = LogicalScreens(scale);
  const RECT* best = nullptr;
  for (const RECT& sc : screens) {
    if (r.left >= sc.left && r.top >= sc.top && r.right <= sc.right && r.bottom <= sc.bottom) return sc;
    if (best == nullptr || Overlap(r, sc) > Overlap(r, *best) ||
        (Overlap(r, *best) == 0 && Overlap(r, sc) == 0 && Distance(r, sc) < Distance(r, *best)))
      best = &sc;
  }
  if (best == nullptr) return std::nullopt;
  return *best;
}

// A window wholly on a screen stays where it is; any other moves onto the screen it covers
// most (or lies nearest to), just far enough to be wholly on it, its top-left corner first
// when it is larger than the screen.
void FitOnScreen(HWND w) {
  const std::optional<RECT> best = ScreenOf(RECT{w->x, w->y, w->x + w->width, w->y + w->height}, ScaleOf(w));
  if (!best) return;
  w->x = std::max(static_cast<int>(best->left), std::min(w->x, static_cast<int>(best->right) - w->width));
  w->y = std::max(static_cast<int>(best->top), std::min(w->y, static_cast<int>(best->bottom) - w->height));
}

// The icon that task bars show: the class's, else that of the window's owner.
void GiveNativeIcon(HWND w) {
  HICON icon = nullptr;
  for (HWND o = w; o != nullptr && icon == nullptr; o = o->owner)
    if (o->cls != nullptr) icon = o->cls->icon;
  int side = 0;
  const std::vector<uint32_t>* argb = icon != nullptr ? IconArgb(icon, &side) : nullptr;
  // Without a usable icon the backend is not called.
  if (argb == nullptr || side <= 0) return;
  // Enlarged like the windows, so that it is not blurred up by whoever shows it.
  const int s = Scale(), big = side * s;
  // Each icon pixel becomes an s by s block: at s = 3, columns 0 to 2 all read source column 0.
  std::vector<uint32_t> pixels(static_cast<size_t>(big) * big);
  for (int y = 0; y < big; ++y)
    for (int x = 0; x < big; ++x)
      pixels[static_cast<size_t>(y) * big + x] = (*argb)[static_cast<size_t>(y / s) * side + x / s];
  CurrentBackend().SetNativeIcon(w, pixels.data(), big, big);
}

// Follows the whole owner chain, so boxes opened by boxes count; a window does not own itself.
bool OwnedBy(HWND w, HWND owner) {
  for (HWND o = w->owner; o != nullptr; o = o->owner)
    if (o == owner) return true;
  return false;
}

// Windows w owns stay above it on the screen, in their own order, as window managers keep
// them: once w is raised they are put back above it, without the keyboard focus.
void LiftOwned(HWND w) {
  for (HWND z : P().zorder)
    if (z != w && z->visible && !z->minimized && z->native != nullptr && OwnedBy(z, w))
      CurrentBackend().LiftNativeWindow(z);
}

// A null argument matches anything. Class names compare without regard to case, titles exactly.
bool Matches(HWND w, const char* className, const char* title) {
  if (className != nullptr && !SameName(w->className, className)) return false;
  return title == nullptr || w->title == title;
}

}  // namespace

// Rounds towards minus infinity for a positive b: -1 / 2 gives -1, where plain division gives 0.
// Points just left of or above an origin therefore do not fall into pixel 0.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

FrameOffer FrameOf(HWND w) {
  // A box is a dialog: it is moved and closed, nothing else.
  if ((w->style & WS_POPUP) != 0) return FrameOffer{};
  return FrameOffer{(w->style & WS_THICKFRAME) != 0, (w->style & WS_MINIMIZEBOX) != 0,
                    (w->style & WS_MAXIMIZEBOX) != 0 && (w->style & WS_THICKFRAME) != 0};
}

void ContentOffset(HWND w, int* x, int* y) {
  *x = *y = 0;
  if (!w->maximized || w->nativeWidth <= 0 || w->nativeHeight <= 0) return;
  const int s = ScaleOf(w);
  *x = std::max(0, (w->nativeWidth - w->surfaceWidth * s) / 2);
  *y = std::max(0, (w->nativeHeight - w->surfaceHeight * s) / 2);
}

void NativeMoved(HWND w, int x, int y) {
  // A full-screen window keeps the place it comes back to.
  if (w->fullScreen) return;
  w->nativeX = x;
  w->nativeY = y;
  PlaceFromNative(w);
}

void NativeResized(HWND w, int width, int height) {
  if (w->fullScreen || w->minimized || w->surfaceWidth <= 0 || w->surfaceHeight <= 0) return;
  w->nativeWidth = width;
  w->nativeHeight = height;
  const int s = ScaleOf(w), sw = w->surfaceWidth, sh = w->surfaceHeight;
  if (w->maximized) {
    TakeScale(w, std::max(1, std::min(width / sw, height / sh)));
    return;
  }
  if (width == sw * s && height == sh * s) {
    w->askedScale = 0;
    return;
  }
  // The window system gave another size: a drag of the frame, or its own idea of the window.
  const int want = FrameOf(w).resize
                       ? SnapScale(sw * s, sh * s, width, height, sw, sh, LargestDisplayScale(w->width, w->height))
                       : s;
  if (want == s && w->askedScale == s && width == w->askedAfterWidth && height == w->askedAfterHeight) {
    // Asked for already and answered with the same size: shown as it is, not asked again.
    w->dirty = RECT{0, 0, sw, sh};
    return;
  }
  w->askedScale = want;
  w->askedAfterWidth = width;
  w->askedAfterHeight = height;
  TakeScale(w, want);
  if (FrameOf(w).resize) P().chosenScale = want;
  CurrentBackend().ResizeNativeWindow(w, want);
  const int x = w->x, y = w->y;
  FitOnScreen(w);
  if (w->x != x || w->y != y) MoveNative(w);
  if (want != s) {
    // Sent with the focus messages, at the program's next look at its queue.
    P().pendingSends.push_back(MSG{w, WM_EXITSIZEMOVE, 0, 0, GetTickCount(), {0, 0}});
    P().focusDirty = true;
  }
}

void NativeMaximized(HWND w, bool maximized) {
  if (w->maximized == maximized) return;
  w->maximized = maximized;
  w->askedScale = 0;
  if (w->fullScreen) return;
  if (maximized) {
    w->restoredScale = ScaleOf(w);
    if (w->nativeWidth > 0 && w->nativeHeight > 0) NativeResized(w, w->nativeWidth, w->nativeHeight);
    return;
  }
  // The window system gives back the size from before; a different one is snapped as a drag.
  w->nativeWidth = w->surfaceWidth * w->restoredScale;
  w->nativeHeight = w->surfaceHeight * w->restoredScale;
  TakeScale(w, w->restoredScale);
}

BOOL IsZoomed(HWND hwnd) {
  HWND w = LiveWindow(hwnd);
  return w != nullptr && w->maximized ? TRUE : FALSE;
}

RECT ScreenFor(const RECT& r) {
  if (std::optional<RECT> s = ScreenOf(r, Scale())) return *s;
  return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

int ChooseScale(int displayWidth, int displayHeight, int surfaceWidth, int surfaceHeight) {
  if (surfaceWidth <= 0 || surfaceHeight <= 0) return 1;
  // Leave room for the window manager's frame and panels (where there is one).
  const int share = HaveBackend() ? std::clamp(CurrentBackend().FitPercent(), 1, 100) : 85;
  const int byWidth = displayWidth * share / 100 / surfaceWidth;
  const int byHeight = displayHeight * share / 100 / surfaceHeight;
  return std::max(1, std::min(byWidth, byHeight));
}

// The factor a window of width x height logical pixels is shown at: the display's, or, when
// that was chosen from the screen, the largest at which the window still fits it if that is
// smaller (a tall viewer on a short screen). A factor the program chose is every window's.
int FittedScale(int width, int height) {
  if (P().chosenScale > 0) return Scale();
  return std::min(Scale(), LargestDisplayScale(width, height));
}

// Unlike ChooseScale this leaves no margin, and it measures the first screen in the list instead
// of the whole display.
int LargestDisplayScale(int width, int height) {
  if (!HaveBackend() || width <= 0 || height <= 0) return 1;
  const std::vector<RECT> screens = CurrentBackend().Screens();
  if (screens.empty()) return 1;
  const RECT& r = screens.front();
  return std::max(1, std::min(static_cast<int>(r.right - r.left) / width, static_cast<int>(r.bottom - r.top) / height));
}

int Scale() {
  // A stored 0 means that no factor is set yet. The fallback is computed afresh on each call and
  // not stored; without a backend it comes to 1.
  if (P().scale > 0) return P().scale;
  int dw = 0, dh = 0;
  if (HaveBackend()) CurrentBackend().DisplaySize(&dw, &dh);
  return ChooseScale(dw, dh, 482, 298);
}

// A window's own factor goes first, because full-screen switching can make it differ from the
// common one for windows that are already open.
int ScaleOf(HWND w) { return w != nullptr && w->scale > 0 ? w->scale : Scale(); }

void SetDisplayScale(int scale) {
  Platform& p = P();
  p.scale = scale > 0 ? scale : 0;
  p.chosenScale = p.scale;
  if (!HaveBackend()) return;
  for (auto& w : p.windows) {
    if (w->fullScreen) continue;
    w->scale = FittedScale(w->width, w->height);
    if (w->native == nullptr) continue;
    CurrentBackend().ResizeNativeWindow(w.get(), w->scale);
    FitOnScreen(w.get());
    MoveNative(w.get());
    w->dirty = RECT{0, 0, w->surfaceWidth, w->surfaceHeight};
  }
  ApplyCursor();
}

// Each window keeps its place relative to the display (a centred window stays centred) and
// stays on it; the factor follows the display's size as at the start, a chosen factor only
// cut to the largest that fits. Full-screen windows keep theirs.
void FollowDisplay(int oldWidth, int oldHeight) {
  Platform& p = P();
  if (!HaveBackend() || oldWidth <= 0 || oldHeight <= 0) return;
  Backend& b = CurrentBackend();
  int dw = 0, dh = 0;
  b.DisplaySize(&dw, &dh);
  HWND first = nullptr;  // the program's first window sets the factor, as at its creation
  for (auto& w : p.windows)
    if (w->owner == nullptr && first == nullptr) first = w.get();
  if (first != nullptr && p.scale > 0) {
    const int want = p.chosenScale > 0 ? p.chosenScale : ChooseScale(dw, dh, first->width, first->height);
    p.scale = std::max(1, std::min(want, LargestDisplayScale(first->width, first->height)));
  }
  for (auto& w : p.windows) {
    if (w->native == nullptr || w->fullScreen) continue;
    const int old = ScaleOf(w.get()), s = FittedScale(w->width, w->height);
    const int64_t cx = (static_cast<int64_t>(w->x) * 2 + w->width) * old * dw / oldWidth;
    const int64_t cy = (static_cast<int64_t>(w->y) * 2 + w->height) * old * dh / oldHeight;
    w->x = static_cast<int>((cx / s - w->width) / 2);
    w->y = static_cast<int>((cy / s - w->height) / 2);
    if (s != old) {
      w->scale = s;
      b.ResizeNativeWindow(w.get(), s);
      w->dirty = RECT{0, 0, w->surfaceWidth, w->surfaceHeight};
    }
    FitOnScreen(w.get());
    MoveNative(w.get());
  }
  ApplyCursor();
}

int GetDisplayScale() { return Scale(); }

int GetWindowScale(HWND hwnd) {
  HWND w = LiveWindow(hwnd);
  // 0 tells the caller that the handle is not live, since a live window's factor is at least 1.
  return w != nullptr ? ScaleOf(w) : 0;
}

int GetLargestScale(HWND hwnd) {
  HWND w = LiveWindow(hwnd);
  return w != nullptr ? LargestDisplayScale(w->width, w->height) : 1;
}

BOOL SetWindowScale(HWND hwnd, int scale) {
  HWND w = LiveWindow(hwnd);
  if (w == nullptr || w->fullScreen || w->maximized || !HaveBackend()) return FALSE;
  if (scale <= 0) {
    int dw = 0, dh = 0;
    CurrentBackend().DisplaySize(&dw, &dh);
    scale = ChooseScale(dw, dh, w->width, w->height);
    P().chosenScale = 0;
  } else {
    P().chosenScale = scale;
  }
  P().scale = scale;
  if (scale == w->scale) return TRUE;
  // The content's top-left corner stays where it is on the screen.
  const int old = ScaleOf(w);
  const int deviceX = (w->x + w->clientLeft) * old, deviceY = (w->y + w->clientTop - w->menuHeight) * old;
  w->scale = scale;
  w->x = FloorDiv(deviceX, scale) - w->clientLeft;
  w->y = FloorDiv(deviceY, scale) - (w->clientTop - w->menuHeight);
  if (w->native != nullptr) {
    CurrentBackend().ResizeNativeWindow(w, scale);
    FitOnScreen(w);
    MoveNative(w);
  }
  w->dirty = RECT{0, 0, w->surfaceWidth, w->surfaceHeight};
  ApplyCursor();
  return TRUE;
}

BOOL SetFullScreen(HWND hwnd, BOOL on) {
  HWND w = LiveWindow(hwnd);
  if (w == nullptr || w->native == nullptr || !HaveBackend()) return FALSE;
  if ((on != FALSE) == w->fullScreen) return TRUE;
  Backend& b = CurrentBackend();
  if (on) {
    int dw = 0, dh = 0;
    b.DisplaySize(&dw, &dh);
    if (w->surfaceWidth <= 0 || w->surfaceHeight <= 0) return FALSE;
    const int s = std::max(1, std::min(dw / w->surfaceWidth, dh / w->surfaceHeight));
    w->windowedScale = ScaleOf(w);
    w->windowedX = w->x;
    w->windowedY = w->y;
    w->fullScreen = true;
    w->scale = s;
    // Logical screen pixels at the new scale, so that a box centred on the window lands
    // on the board.
    w->x = (dw - w->surfaceWidth * s) / 2 / s - w->clientLeft;
    w->y = (dh - w->surfaceHeight * s) / 2 / s - (w->clientTop - w->menuHeight);
    b.SetNativeFullScreen(w, true, s);
    LiftOwned(w);
  } else {
    w->fullScreen = false;
    w->scale = w->windowedScale;
    w->x = w->windowedX;
    w->y = w->windowedY;
    // The native window goes back to where it was on the screen by itself.
    b.SetNativeFullScreen(w, false, w->scale);
  }
  // Boxes opened from now on match the window.
  P().scale = w->scale;
  w->dirty = RECT{0, 0, w->surfaceWidth, w->surfaceHeight};
  ApplyCursor();
  return TRUE;
}

BOOL IsFullScreen(HWND hwnd) {
  HWND w = LiveWindow(hwnd);
  return w != nullptr && w->fullScreen ? TRUE : FALSE;
}

// Compares addresses without reading through hwnd, so a handle of a destroyed window may be passed
// in. A window inside DestroyWindow still counts as live until it leaves the list.
HWND LiveWindow(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  for (auto& w : P().windows)
    if (w.get() == hwnd) return hwnd;
  return nullptr;
}

void ClientOriginOnScreen(HWND w, int* x, int* y) {
  *x = w->x + w->clientLeft;
  *y = w->y + w->clientTop;
}

void UpdateActiveWindow() {
  static bool busy = false;
  static bool again = false;
  Platform& p = P();
  if (busy) {
    again = true;
    return;
  }
  busy = true;
  do {
    again = false;
    HWND want = p.appFocused ? Topmost(true) : nullptr;
    if (want == p.active) continue;
    HWND oldFocus = p.focus;
    p.active = want;
    p.focus = want;
    if (LiveWindow(oldFocus) != nullptr) SendMessage(oldFocus, WM_KILLFOCUS, reinterpret_cast<WPARAM>(want), 0);
    if (want != nullptr) {
      // Window managers (and a bare X server) do not hand the focus back by themselves.
      if (want->native != nullptr) {
        CurrentBackend().RaiseNativeWindow(want);
        LiftOwned(want);
      }
      SendMessage(want, WM_QUERYNEWPALETTE, 0, 0);
      if (LiveWindow(want) != nullptr && p.focus == want)
        SendMessage(want, WM_SETFOCUS, reinterpret_cast<WPARAM>(oldFocus), 0);
    }
  } while (again);
  busy = false;
}

ATOM RegisterClass(const WNDCLASS* wc) {
  if (wc == nullptr || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr) return 0;
  // A name already registered, in whatever case, is refused and the first class stays.
  if (FindClass(wc->lpszClassName) != nullptr) return 0;
  auto c = std::make_unique<WindowClass>();
  c->name = wc->lpszClassName;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  if (wc->lpszMenuName != nullptr && !IS_INTRESOURCE(wc->lpszMenuName)) c->menuName = wc->lpszMenuName;
  // Classes are held by pointer, so the cls that windows keep remains valid when the vector grows.
  P().classes.push_back(std::move(c));
  // Atoms follow the order of registration: the first class gets 0xC001.
  return static_cast<ATOM>(0xC000 + P().classes.size());
}

HWND CreateWindow(const char* className, const char* title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  Platform& p = P();
  const WindowClass* cls = className != nullptr ? FindClass(className) : nullptr;
  if (cls == nullptr || (style & WS_CHILD) != 0) return nullptr;

  auto owned = std::make_unique<WindowHandle>();
  HWND w = owned.get();
  w->cls = cls;
  w->proc = cls->proc;
  w->className = cls->name;
  w->title = title != nullptr ? title : "";
  w->style = style & ~(WS_VISIBLE | WS_MINIMIZE);
  w->owner = LiveWindow(parent);
  w->menu = menu;
  w->instance = instance;
  w->enabled = (style & WS_DISABLED) == 0;
  w->x = x == CW_USEDEFAULT ? 0 : x;
  w->y = x == CW_USEDEFAULT ? 0 : y;
  w->width = width == CW_USEDEFAULT ? 320 : width;
  w->height = width == CW_USEDEFAULT ? 240 : height;

  MINMAXINFO mmi{};
  mmi.ptMaxSize = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  mmi.ptMaxTrackSize = mmi.ptMaxSize;
  p.windows.push_back(std::move(owned));
  p.zorder.push_back(w);
  SendMessage(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  Layout(w);
  w->update = RECT{0, 0, w->clientWidth, w->clientHeight};
  w->erase = true;

  if (p.scale == 0) {
    int dw = 0, dh = 0;
    CurrentBackend().DisplaySize(&dw, &dh);
    p.scale = ChooseScale(dw, dh, w->width, w->height);
  }
  w->scale = FittedScale(w->width, w->height);
  if (w->scale != Scale()) {
    // The place asked for is in the display's logical pixels.
    w->x = FloorDiv(w->x * Scale(), w->scale);
    w->y = FloorDiv(w->y * Scale(), w->scale);
  }
  if (!CurrentBackend().CreateNativeWindow(w, w->scale)) {
    DestroyWindow(w);
    return nullptr;
  }
  GiveNativeIcon(w);
  FitOnScreen(w);
  MoveNative(w);

  CREATESTRUCT cs{param,
                  instance,
                  menu,
                  parent,
                  w->height,
                  w->width,
                  w->y,
                  w->x,
                  static_cast<LONG>(style),
                  w->title.c_str(),
                  w->className.c_str(),
                  0};
  if (SendMessage(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(w);
    return nullptr;
  }
  if (LiveWindow(w) == nullptr) return nullptr;
  SendMessage(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->clientWidth, w->clientHeight));
  if (style & WS_MINIMIZE) ShowWindow(w, SW_SHOWMINIMIZED);
  else if (style & WS_VISIBLE) ShowWindow(w, SW_SHOW);
  return LiveWindow(w);
}

BOOL DestroyWindow(HWND hwnd) {
  Platform& p = P();
  HWND w = LiveWindow(hwnd);
  if (w == nullptr || !w->alive) return FALSE;
  // Cleared first, so a handler that destroys the same window again gets FALSE instead of a second
  // run. The loop below counts down and checks its index because one nested call can remove
  // several windows.
  w->alive = false;
  // Windows it owns go first.
  for (size_t i = p.windows.size(); i-- > 0;)
    if (i < p.windows.size() && p.windows[i]->owner == w) DestroyWindow(p.windows[i].get());

  w->visible = false;
  p.zorder.erase(std::remove(p.zorder.begin(), p.zorder.end(), w), p.zorder.end());
  if (w->native != nullptr) CurrentBackend().ShowNativeWindow(w, false, false);
  // The window is hidden and out of zorder by now, so another one is chosen, and it is active
  // before WM_DESTROY arrives.
  UpdateActiveWindow();
  // The call above leaves the focus alone when the active window does not change, so it is cleared
  // here if it was still on this window.
  if (p.focus == w) p.focus = nullptr;
  SendMessage(w, WM_DESTROY, 0, 0);

  // Cleaning up after WM_DESTROY also catches timers and messages that its handler made.
  KillTimersOf(w);
  std::erase_if(p.queue, [w](const MSG& m) { return m.hwnd == w; });
  std::erase_if(p.pendingSends, [w](const MSG& m) { return m.hwnd == w; });
  if (w->native != nullptr) CurrentBackend().DestroyNativeWindow(w);
  w->native = nullptr;
  for (auto it = p.windows.begin(); it != p.windows.end(); ++it) {
    if (it->get() != w) continue;
    // The object moves to the graveyard instead of being freed, so callers further up the stack
    // can still hold its pointer.
    p.graveyard.push_back(std::move(*it));
    p.windows.erase(it);
    break;
  }
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  if (LiveWindow(hwnd) != nullptr) return TRUE;
  for (auto& r : P().remoteWindows)
    if (r.get() == hwnd) return TRUE;
  return FALSE;
}

BOOL ShowWindow(HWND hwnd, int cmdShow) {
  HWND w = LiveWindow(hwnd);
  if (w == nullptr) return FALSE;
  const BOOL wasVisible = w->visible ? TRUE : FALSE;
  Backend& b = CurrentBackend();
  switch (cmdShow) {
    case SW_HIDE:
      w->visible = false;
      b.ShowNativeWindow(w, false, false);
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      w->visible = true;
      b.ShowNativeWindow(w, true, false);
      // WM_SIZE goes out on a real change; minimizing twice sends it once. The window stays
      // visible in this state, but Topmost passes over it.
      if (!w->minimized) {
        w->minimized = true;
        b.MinimizeNativeWindow(w, true);
        SendMessage(w, WM_SIZE, SIZE_MINIMIZED, 0);
      }
      break;
    default: {
      const bool activate = cmdShow != SW_SHOWNA && cmdShow != SW_SHOWNOACTIVATE;
      w->visible = true;
      // Only while the program has the focus: a box of ours does not steal it from another program.
      b.ShowNativeWindow(w, true, activate && P().appFocused);
      if (w->minimized) {
        w->minimized = false;
        b.MinimizeNativeWindow(w, false);
        SendMessage(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->clientWidth, w->clientHeight));
      }
      // The show commands without activation leave the stacking order as it is.
      if (activate) ToTop(w);
      w->dirty = RECT{0, 0, w->surfaceWidth, w->surfaceHeight};
      break;
    }
  }
  UpdateActiveWindow();
  return wasVisible;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  HWND w = LiveWindow(hwnd);
  if (w == nullptr) return FALSE;
  if (!(flags & SWP_NOMOVE)) {
    w->x = x;
    w->y = y;
    FitOnScreen(w);
    MoveNative(w);
  }
  // An unchanged size skips the new surface, the repaint and WM_SIZE.
  if (!(flags & SWP_NOSIZE) && (cx != w->width || cy != w->height)) {
    w->width = cx;
    w->height = cy;
    Layout(w);
    // In full screen the surface changes but the native window keeps its size, and MoveNative does
    // nothing either.
    if (!w->fullScreen) {
      CurrentBackend().ResizeNativeWindow(w, ScaleOf(w));
      FitOnScreen(w);
    }
    MoveNative(w);
    InvalidateRect(w, nullptr, TRUE);
    SendMessage(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->clientWidth, w->clientHeight));
  }
  if (!(flags & SWP_NOZORDER)) {
    auto& z = P().zorder;
    // The front of zorder is the bottom. A handle other than HWND_BOTTOM raises the window to the
    // top, except that with SWP_NOACTIVATE just HWND_TOP does.
    if (insertAfter == HWND_BOTTOM) {
      z.erase(std::remove(z.begin(), z.end(), w), z.end());
      z.insert(z.begin(), w);
    } else if (insertAfter == HWND_TOP || !(flags & SWP_NOACTIVATE)) {
      ToTop(w);
    }
  }
  if (flags & SWP_SHOWWINDOW) ShowWindow(w, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  else if (flags & SWP_HIDEWINDOW) ShowWindow(w, SW_HIDE);
  else UpdateActiveWindow();
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  HWND w = LiveWindow(hwnd);
  if (w == nullptr || rect == nullptr) return FALSE;
  *rect = {w->x, w->y, w->x + w->width, w->y + w->height};
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  HWND w = LiveWindow(hwnd);
  if (w == nullptr || rect == nullptr) return FALSE;
  *rect = {0, 0, w->clientWidth, w->clientHeight};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
  HWND w = LiveWindow(hwnd);
  if (w == nullptr || pt == nullptr) return FALSE;
  int ox, oy;
  ClientOriginOnScreen(w, &ox, &oy);
  pt->x += ox;
  pt->y += oy;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
  HWND w = LiveWindow(hwnd);
  if (w == nullptr || pt == nullptr) return FALSE;
  int ox, oy;
  ClientOriginOnScreen(w, &ox, &oy);
  pt->x -= ox;
  pt->y -= oy;
  return TRUE;
}

BOOL GetCursorPos(POINT* pt) {
  if (pt == nullptr) return FALSE;
  *pt = {0, 0};
  if (!HaveBackend()) return FALSE;
  // The pointer is read relative to some window: the active one, else the topmost shown, else the
  // first in the list, so it can be answered while the program lacks the focus.
  HWND ref = P().active != nullptr ? P().active : Topmost(false);
  if (ref == nullptr && !P().windows.empty()) ref = P().windows.front().get();
  const int s = ScaleOf(ref);
  int rx, ry;
  if (!CurrentBackend().PointerPosition(ref, &rx, &ry)) return FALSE;
  if (ref != nullptr) {
    // Relative to the content (menu bar and client area), as the mouse messages are.
    pt->x = ref->x + ref->clientLeft + FloorDiv(rx, s);
    // FloorDiv keeps positions outside the content right: at scale 2, ry = -1 is one logical row
    // above it, not row 0.
    pt->y = ref->y + ref->clientTop - ref->menuHeight + FloorDiv(ry, s);
  } else {
    pt->x = FloorDiv(rx, s);
    pt->y = FloorDiv(ry, s);
  }
  return TRUE;
}

HWND FindLocalWindow(const char* className, const char* title) {
  for (auto& w : P().windows)
    if (Matches(w.get(), className, title)) return w.get();
  return nullptr;
}

HWND FindWindow(const char* className, const char* title) {
  if (HWND w = FindLocalWindow(className, title)) return w;
  Platform& p = P();
  // The first copy has no other to ask, so its local search is final.
  if (p.firstCopy || !HaveBackend()) return nullptr;
  for (auto& r : p.remoteWindows)
    if (Matches(r.get(), className, title)) return r.get();
  if (!CurrentBackend().AskFirstCopy(className != nullptr ? className : "", title != nullptr ? title : "", false))
    return nullptr;
  auto r = std::make_unique<WindowHandle>();
  r->remote = true;
  r->className = className != nullptr ? className : "";
  r->title = title != nullptr ? title : "";
  p.remoteWindows.push_back(std::move(r));
  return p.remoteWindows.back().get();
}

BOOL BringWindowToTop(HWND hwnd) {
  // A handle of another copy's window is not live here; the request is sent on by class name and
  // title.
  for (auto& r : P().remoteWindows)
    if (r.get() == hwnd)
      return CurrentBackend().AskFirstCopy(r->className.c_str(), r->title.c_str(), true) ? TRUE : FALSE;
  HWND w = LiveWindow(hwnd);
  if (w == nullptr) return FALSE;
  RaiseWithOwned(w);
  UpdateActiveWindow();
  return TRUE;
}

void RaiseWithOwned(HWND w) {
  // The boxes it owns come along, above it, in their order: a modal box stays in front.
  // Its other windows (the rules) stay above it on the screen, but w comes forward.
  std::vector<HWND> chain{w};
  for (HWND z : P().zorder)
    if (z != w && z->visible && OwnedBy(z, w) && (z->style & WS_POPUP) != 0) chain.push_back(z);
  for (HWND z : chain) ToTop(z);
  for (HWND z : chain) {
    if (z->native == nullptr || !z->visible || z->minimized) continue;
    CurrentBackend().RaiseNativeWindow(z);
    if (z == w) LiftOwned(w);
  }
}

HWND GetActiveWindow() { return P().active; }
HWND GetFocus() { return P().focus; }

HWND SetFocus(HWND hwnd) {
  Platform& p = P();
  HWND old = p.focus;
  if (hwnd != nullptr && LiveWindow(hwnd) == nullptr) return nullptr;
  if (hwnd == old) return old;
  // Set before the messages, so a handler that moves the focus again is noticed by the comparison
  // below and WM_SETFOCUS is not sent to a window that has lost it.
  p.focus = hwnd;
  if (LiveWindow(old) != nullptr) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd != nullptr && p.focus == hwnd) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  HWND w = LiveWindow(hwnd);
  if (w == nullptr) return FALSE;
  const BOOL wasDisabled = w->enabled ? FALSE : TRUE;
  // WM_ENABLE is sent on a change alone. A disabled window cannot stay active, hence the new
  // choice afterwards; the result tells whether it was disabled before.
  if (w->enabled != (enable != 0)) {
    w->enabled = enable != 0;
    SendMessage(w, WM_ENABLE, w->enabled ? TRUE : FALSE, 0);
    UpdateActiveWindow();
  }
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  HWND w = LiveWindow(hwnd);
  return w != nullptr && w->enabled ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  HWND w = LiveWindow(hwnd);
  return w != nullptr && w->visible ? TRUE : FALSE;
}

HWND GetWindow(HWND hwnd, UINT relation) {
  HWND w = LiveWindow(hwnd);
  return w != nullptr && relation == GW_OWNER ? w->owner : nullptr;
}

BOOL SetWindowText(HWND hwnd, const char* text) {
  HWND w = LiveWindow(hwnd);
  if (w == nullptr) return FALSE;
  w->title = text != nullptr ? text : "";
  if (w->native != nullptr) CurrentBackend().SetNativeTitle(w);
  return TRUE;
}

BOOL SetClipboardText(const char* text) {
  if (!HaveBackend() || text == nullptr) return FALSE;
  CurrentBackend().SetClipboard(text);
  return TRUE;
}

std::string GetClipboardText() { return HaveBackend() ? CurrentBackend().Clipboard() : std::string(); }

int GetWindowText(HWND hwnd, char* buffer, int size) {
  HWND w = LiveWindow(hwnd);
  if (w == nullptr || buffer == nullptr || size <= 0) return 0;
  // One byte is kept for the end mark: "Hello" with size 4 gives "Hel" and returns 3.
  const int n = std::min(static_cast<int>(w->title.size()), size - 1);
  std::memcpy(buffer, w->title.data(), static_cast<size_t>(n));
  buffer[n] = '\0';
  return n;
}

int GetSystemMetrics(int index) {
  int dw = 0, dh = 0;
  if (HaveBackend()) CurrentBackend().DisplaySize(&dw, &dh);
  switch (index) {
    // The screen is reported in logical pixels, so a program centring a window gets it right: 1920
    // at factor 3 is 640.
    case SM_CXSCREEN: return dw / Scale();
    case SM_CYSCREEN: return dh / Scale();
    case SM_CYCAPTION: return kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER: return kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return kDialogFrame;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return kMenu;
    default: return 0;
  }
}
