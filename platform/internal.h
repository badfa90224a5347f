// What the layer's services share among themselves; not for the program.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/draw/palette.h"
#include "platform/types.h"
#include "platform/window/window.h"

struct InstanceHandle {
  std::string program;
};

struct WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::string menuName;
};

struct WindowHandle {
  const WindowClass* cls = nullptr;
  WNDPROC proc = nullptr;
  std::string className;
  std::string title;
  DWORD style = 0;
  HWND owner = nullptr;
  HMENU menu = nullptr;
  HINSTANCE instance = nullptr;
  bool alive = true;
  // A window of the copy of the program that ran first, known by class and title only.
  bool remote = false;
  bool visible = false;
  bool enabled = true;
  bool minimized = false;

  // Outer rectangle in screen pixels; the client area lies inside the frame.
  int x = 0, y = 0, width = 0, height = 0;
  int clientWidth = 0, clientHeight = 0;
  int menuHeight = 0;
  // The whole factor this window is enlarged by; a window keeps the one it was made with
  // until the program changes it (SetWindowScale, SetFullScreen).
  int scale = 1;
  // Full screen: the content at `scale`, centred on black; the windowed scale and place
  // come back when it ends.
  bool fullScreen = false;
  int windowedScale = 1, windowedX = 0, windowedY = 0;
  // Maximised by the window system: the content at the largest whole factor that fits the
  // native window, centred on black; the factor it had before comes back with the restore.
  bool maximized = false;
  int restoredScale = 1;
  // The native window's content as the window system last placed and sized it (device
  // pixels; a size of 0 until it reports one).
  int nativeX = 0, nativeY = 0, nativeWidth = 0, nativeHeight = 0;
  // The factor last asked of the window system after it gave the window another size
  // (askedAfter), until it gives the window that factor's size: a window system that
  // answers with the same size again is not asked again and again.
  int askedScale = 0;
  int askedAfterWidth = 0, askedAfterHeight = 0;

  // Offset of the client area's top-left corner from the outer rectangle's.
  int clientLeft = 0, clientTop = 0;

  // Framebuffer: the menu bar line, then the client area; 0x00RRGGBB per pixel.
  int surfaceWidth = 0, surfaceHeight = 0;
  std::vector<uint32_t> pixels;
  std::optional<RECT> dirty;  // framebuffer pixels not yet shown

  std::optional<RECT> update;  // client pixels waiting for WM_PAINT
  bool erase = false;
  bool paintHandedOut = false;  // a WM_PAINT for the current update went out already

  void* native = nullptr;  // the backend's
};

struct GdiObject {
  enum class Kind { Font, Pen, Brush };
  explicit GdiObject(Kind k) : kind(k) {}
  virtual ~GdiObject() = default;
  Kind kind;
  bool stock = false;
  int selected = 0;  // device contexts holding it
};

struct PenObject : GdiObject {
  PenObject(bool none, COLORREF c) : GdiObject(Kind::Pen), null(none), color(c) {}
  bool null;
  COLORREF color;
};

struct BrushObject : GdiObject {
  BrushObject(bool none, COLORREF c) : GdiObject(Kind::Brush), null(none), color(c) {}
  bool null;
  COLORREF color;
};

struct FontObject;  // text.cpp

struct DeviceContext {
  HWND hwnd = nullptr;  // null: the screen
  RECT clip{};          // client pixels that may be drawn
  const PaletteObject* palette = nullptr;
  HGDIOBJ font = nullptr;
  HGDIOBJ pen = nullptr;
  HGDIOBJ brush = nullptr;
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = 2;  // OPAQUE
};

struct CursorObject {
  int width = 32, height = 32;
  int hotX = 0, hotY = 0;
  std::vector<uint8_t> pixels;  // CursorImage codes
  bool standard = false;        // the arrow: never destroyed
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT interval;
  TIMERPROC proc;
  uint32_t due;
};

struct Platform {
  Platform() { DefaultSystemPalette(systemPalette); }
  std::vector<std::unique_ptr<WindowClass>> classes;
  std::vector<std::unique_ptr<WindowHandle>> windows;    // alive, in creation order
  std::vector<std::unique_ptr<WindowHandle>> graveyard;  // destroyed while a handler may run
  std::vector<HWND> zorder;                              // top-level, bottom first
  std::deque<MSG> queue;
  bool quitPosted = false;
  int quitCode = 0;
  int dispatchDepth = 0;
  bool inSend = false;  // the window procedure running now was called by SendMessage
  HWND active = nullptr;
  HWND focus = nullptr;
  bool appFocused = true;
  bool focusDirty = false;        // the window system's focus changed: tell the windows
  bool raiseActive = false;       // the window system focused a window that a box of ours covers
  std::vector<MSG> pendingSends;  // WM_SIZE of a minimize, sent with the focus messages
  WPARAM buttons = 0;             // MK_ flags of the mouse buttons held
  POINT pointer{0, 0};            // where the latest mouse event was, on the screen
  int scale = 0;
  int chosenScale = 0;  // the factor the program asked for; 0: the layer's choice from the display
  std::vector<Timer> timers;
  UINT_PTR nextThreadTimer = 1;
  HCURSOR cursor = nullptr;
  bool cursorShown = false;
  PALETTEENTRY systemPalette[256];
  UINT systemPaletteUse = 1;
  bool keyDown[256]{};   // the keys as the window system last told (the queue's end)
  bool keyState[256]{};  // the keys as of the key message the program took last (GetKeyState)
  bool firstCopy = true;
  std::vector<std::unique_ptr<WindowHandle>> remoteWindows;
  std::map<std::type_index, std::shared_ptr<void>> registries;  // see Registry()
};

Platform& P();
// Forgets every window, class, message, timer and object, without telling anyone; for a new
// desktop.
void ResetPlatform();

// The registry of one kind of the layer's objects (menus, boxes, controls, palettes, GDI
// objects, cursors, icons, fonts), kept in the layer's state so that a new desktop starts
// with none of an earlier one's. T is a struct of the file that keeps them.
template <typename T>
T& Registry() {
  std::shared_ptr<void>& slot = P().registries[std::type_index(typeid(T))];
  if (!slot) slot = std::make_shared<T>();
  return *static_cast<T*>(slot.get());
}

// window.cpp
HWND LiveWindow(HWND hwnd);  // hwnd when it is a window of this program, else null
void UpdateActiveWindow();
int Scale();
// The factor hwnd is enlarged by on the screen.
int ScaleOf(HWND w);
int ChooseScale(int displayWidth, int displayHeight, int surfaceWidth, int surfaceHeight);
void ClientOriginOnScreen(HWND hwnd, int* x, int* y);
// Brings w to the top with the windows it owns above it, on the screen too.
void RaiseWithOwned(HWND w);
int FloorDiv(int a, int b);
// The free part of the screen a window at r (logical pixels at the current factor) opens
// on: the one it lies wholly on, else the one it covers most or lies nearest to.
RECT ScreenFor(const RECT& r);

// The window system moved the native window's content to (x, y), resized it to width x
// height, or maximised or restored it (device pixels).
void NativeMoved(HWND w, int x, int y);
void NativeResized(HWND w, int width, int height);
void NativeMaximized(HWND w, bool maximized);
// Where w's content lies inside its native window: centred when the window is larger.
void ContentOffset(HWND w, int* x, int* y);
// What the window system's frame of w offers: a frame that can be dragged to resize it, a
// minimise and a maximise button.
struct FrameOffer {
  bool resize = false;
  bool minimize = false;
  bool maximize = false;
};
FrameOffer FrameOf(HWND w);

// input.cpp: moves the backend's events into the queue.
void PumpEvents();
// The display is now the backend's DisplaySize, no longer oldWidth x oldHeight (device pixels).
void FollowDisplay(int oldWidth, int oldHeight);
// Sends the focus messages that a change of the window system's focus made due.
void DeliverFocusChanges();
// Looks up a window of this program for another copy's request.
HWND FindLocalWindow(const char* className, const char* title);

// framebuffer.cpp
void MarkDirty(HWND hwnd, const RECT& framebufferRect);
void PresentAll();
// Enlarges rect of a framebuffer by scale into a 32-bit destination (pitch in pixels).
void ScaleBlit(const uint32_t* src, int srcPitch, const RECT& rect, int scale, uint32_t* dst, int dstPitch);

// dc.cpp
DeviceContext* LiveDC(HDC hdc);
void ForgetDeviceContexts();
HGDIOBJ AdoptObject(std::unique_ptr<GdiObject> object);
bool IsObject(HGDIOBJ object);
const PaletteObject& DefaultPalette();
COLORREF PaletteColour(const PaletteObject* palette, unsigned index);
COLORREF SysColour(int index);
// The colour a class background or brush paints; false for none.
bool BrushColour(HBRUSH brush, COLORREF* colour);
// Intersects r with clip; false when nothing is left.
bool ClipRect(RECT* r, const RECT& clip);
// The window a device context draws on, null when it is the screen's or the window is gone.
HWND DrawTarget(HDC hdc);
// Fills rect (client pixels, clipped to the context) with a colour and marks it for showing.
void FillClient(HDC hdc, const RECT& rect, COLORREF colour);

// timer.cpp
void KillTimersOf(HWND hwnd);
std::optional<uint32_t> MillisecondsToNextTimer();
bool TakeDueTimer(HWND filter, MSG* msg, bool remove);

// cursor.cpp
void ApplyCursor();

inline uint32_t ToPixel(COLORREF c) {
  return static_cast<uint32_t>(GetRValue(c)) << 16 | static_cast<uint32_t>(GetGValue(c)) << 8 | GetBValue(c);
}
inline bool Contains(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// text.cpp: the program's one-byte texts (its code page, base/i18n.h) as the fonts and the window system
// want them; text for the layer's own drawing, in framebuffer pixels.
std::string ProgramTextToUtf8(const char* text, size_t count);
int TextWidth(HFONT font, const char* text, int count);
int FontHeight(HFONT font);
void TextOnFramebuffer(HWND w, HFONT font, int x, int y, const char* text, int count, COLORREF colour,
                       const RECT& clip);

// menu.cpp: the menu bar of a window with a menu, and the default handling of the mouse
// and keys that work it (true when the message was the menu's).
void PaintMenuBar(HWND w);
bool DefMenuMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// icon.cpp: an icon at framebuffer (x, y), for the layer's own boxes.
void DrawIconOn(HWND w, int x, int y, HICON icon, const RECT& clip);
// An icon's pixels, 0xAARRGGBB top-down, side x side; null when it is no icon.
const std::vector<uint32_t>* IconArgb(HICON icon, int* side);
