// The edge between the layer and the operating system. The layer above is the same code
// in the program and in tests; a backend only makes native windows, shows framebuffers,
// reports input, keeps time and sleeps.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

// One event of the window system, in device pixels relative to the native window's content.
struct BackendEvent {
  enum class Type {
    MouseMove,
    MouseButton,  // button 1 left, 2 right, 3 middle
    Key,          // vk, down, repeat
    AppFocus,     // focused: the program has (or lost) the window system's focus
    Close,        // the user asked the window to close
    Minimized,
    Restored,
    Moved,           // x, y: the native window's new device position
    Exposed,         // the native window must be shown again
    Raise,           // another copy asked for this window
    Wheel,           // wheel: notches turned, away from the user positive; x, y the pointer
    DisplayChanged,  // the display's size changed (a page's window); x, y: its size before
    EndSession,      // the program may be ended from now on with no close (a page hidden)
    Text,            // text: what a key typed, in UTF-8, as the keyboard's layout makes it
    Resized,         // x, y: the native window's new content size, as the window system made it
    Maximized,       // down: the window system maximised the native window (false: restored it)
  };
  Type type;
  HWND window = nullptr;
  int x = 0;
  int y = 0;
  int button = 0;
  bool down = false;
  UINT vk = 0;
  bool repeat = false;
  bool focused = false;
  int wheel = 0;
  std::string text;
};

// How a monochrome cursor looks, at its final size (the layer scales it).
struct CursorImage {
  int width;
  int height;
  int hotX;
  int hotY;
  // One byte per pixel: 0 black, 1 white, 2 transparent, 3 inverted.
  const uint8_t* pixels;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // The native window of a top-level window; its content is the window's framebuffer
  // (w->surfaceWidth x w->surfaceHeight) enlarged by scale.
  virtual bool CreateNativeWindow(HWND w, int scale) = 0;
  virtual void DestroyNativeWindow(HWND w) = 0;
  virtual void ShowNativeWindow(HWND w, bool show, bool activate) = 0;
  virtual void MinimizeNativeWindow(HWND w, bool minimize) = 0;
  // Places the content's top-left corner at device position (x, y).
  virtual void MoveNativeWindow(HWND w, int x, int y) = 0;
  virtual void ResizeNativeWindow(HWND w, int scale) = 0;
  // Full screen: the content at scale, centred on black on the whole display; events and
  // the pointer stay relative to the content. Off: the windowed size at scale again, at
  // the place the window had before.
  virtual void SetNativeFullScreen(HWND w, bool on, int scale) = 0;
  virtual void SetNativeTitle(HWND w) = 0;
  // The picture that task bars and window switchers show for the window: argb is
  // 0xAARRGGBB, top-down.
  virtual void SetNativeIcon(HWND w, const uint32_t* argb, int width, int height) = 0;
  // Raises the native window and gives it the keyboard focus.
  virtual void RaiseNativeWindow(HWND w) = 0;
  // Puts the native window of an owned window back above its owner, which was raised,
  // without the keyboard focus; nothing where the window system keeps it there itself.
  virtual void LiftNativeWindow(HWND w) = 0;
  // Shows rect (framebuffer pixels) of the window's framebuffer.
  virtual void Present(HWND w, const RECT& rect, int scale) = 0;

  // Takes the next pending event; false when there is none. Never waits.
  virtual bool PollEvent(BackendEvent* event) = 0;
  // Waits until an event may be pending, at most timeoutMs (none: no limit). The program is idle.
  virtual void WaitEvent(std::optional<uint32_t> timeoutMs) = 0;
  // Ends a WaitEvent in progress (or the next one) early; may be called from any thread.
  virtual void Wake() {}
  // The program sleeps while busy (a PAUSE, a Yield); events queue up meanwhile.
  virtual void Sleep(uint32_t ms) = 0;
  // A non-waiting look at an empty queue: the program polls the clock.
  virtual void Polled() {}
  virtual uint32_t Ticks() = 0;

  virtual void DisplaySize(int* width, int* height) = 0;
  // The share of the display, in percent, that the factor chosen from it may fill: a
  // desktop leaves room for the window manager's frames and panels, a page is all the
  // window's.
  virtual int FitPercent() const { return 85; }
  // Where windows can be seen: the part of each screen that panels leave free, in device
  // pixels; the first is the primary screen.
  virtual std::vector<RECT> Screens() = 0;
  virtual int DisplayBitsPerPixel() = 0;
  // The pointer in device pixels relative to w's content; false when unknown.
  virtual bool PointerPosition(HWND w, int* x, int* y) = 0;

  // pixels null: hide the pointer. The backend keeps its own copy.
  virtual void ShowCursorImage(const CursorImage* image) = 0;
  virtual void Beep(UINT type) = 0;
  // True when the characters keys type come as Text events, in the keyboard's own layout:
  // TranslateMessage then makes only the control characters (Backspace, Enter, Tab, Escape,
  // Ctrl with a letter) and Alt's system characters from the keys.
  virtual bool TypesText() { return false; }
  // The system's clipboard, as text (UTF-8). Without one the text is kept here, so that
  // the program's own paste and the tests read it back.
  virtual void SetClipboard(const std::string& text) { clipboard = text; }
  virtual std::string Clipboard() { return clipboard; }

  // The one-copy rule: true when this copy got the name (it is the first).
  virtual bool ClaimInstance(const char* program) = 0;
  // Asks the first copy about a window of its own; raise: and brings it to the top.
  virtual bool AskFirstCopy(const char* className, const char* title, bool raise) = 0;

 private:
  std::string clipboard;
};

// The backend in use; set by StartDesktop or a test's desktop. The layer does not own it.
Backend& CurrentBackend();
// The backend StartDesktop starts: SDL's on a desktop, the page's canvas in the browser. Each
// build links the one backend it has, which defines this; null when it cannot be started.
std::unique_ptr<Backend> MakeDesktopBackend();
void SetBackend(Backend* backend);
bool HaveBackend();
