// What the SDL backend does straight through Xlib, where SDL has no call for it: the
// window class, boxes marked as dialogs of their owner, owned windows kept above it,
// showing a window on an X screen whose pixels SDL cannot write (an 8-bit colour-mapped
// one), and the X errors a program may outlive. Nothing happens elsewhere.
#pragma once

#include <cstdint>
#include <memory>

struct SDL_Window;

// Lets the program outlive an event sent to a window that is already gone (X's BadWindow
// for a SendEvent request), which Xlib's own handler answers by ending the program; every
// other X error is handled as before. Call before SDL opens its display.
void IgnoreSendsToGoneWindows();

// On an X screen whose default visual is colour-mapped, makes SDL create its windows with
// that visual (it would take another, whose colours nobody shows); call before the first.
void PreferDefaultVisual();

// Gives an SDL window on X the class className.
void SetWindowClass(SDL_Window* window, const char* className);

// Marks a window, before it is first shown, as a modal dialog transient for owner, so that
// window managers keep it above its owner and out of the task bar.
void MarkDialogOf(SDL_Window* box, SDL_Window* owner);
// Marks a window, before it is first shown, as transient for owner (a window of its own
// that is no box), so that window managers keep it above its owner, full screen or not.
void MarkOwnedBy(SDL_Window* window, SDL_Window* owner);
// Tells the window manager, before the window is first shown, which of a frame's functions
// and buttons it offers besides moving and closing: resizing, minimising, maximising.
void OfferFrameButtons(SDL_Window* window, bool resize, bool minimize, bool maximize);
// Raises a window above its siblings without giving it the keyboard focus.
void RaiseWithoutFocus(SDL_Window* window);

// The frame a window manager put round a window (device pixels); false while none is known.
bool FrameExtents(SDL_Window* window, int* left, int* right, int* top, int* bottom);
// Where the window's content lies on the screen, as the X server has it; false until a
// window manager has framed it.
bool ContentPosition(SDL_Window* window, int* x, int* y);
// A window manager runs on the window's screen (false also when it is not on X).
bool WindowManagerRuns(SDL_Window* window);

// Shows framebuffer pixels (0x00RRGGBB) on a window of a colour-mapped X screen, with the
// colours allocated in the screen's default colour map (exact while cells are free, else
// the nearest allocated one).
class X11Presenter {
 public:
  virtual ~X11Presenter() = default;
  // Shows rect (device pixels) of the window's content; source holds framebuffer pixels,
  // each enlarged scale times.
  virtual void Put(const uint32_t* source, int sourcePitch, int left, int top, int right, int bottom, int scale) = 0;
};

// Null when the window is not on X.
std::unique_ptr<X11Presenter> MakeX11Presenter(SDL_Window* window);
