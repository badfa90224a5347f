#include "platform/backend/x11_nudge.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

bool X11Of(SDL_Window* window, Display** display, Window* xwindow) {
  if (window == nullptr) return false;
  SDL_SysWMinfo info;
  // SDL refuses the query unless the version is filled in first. The outputs are written only on
  // success.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  *display = info.info.x11.display;
  *xwindow = info.info.x11.window;
  return true;
}

// The colours the program holds in one colour map, shared by all its windows there and
// given back when the last of them goes: a window never shows a cell it does not hold.
class Cells {
 public:
  Cells(Display* d, Colormap cmap, int entries, unsigned long black)
      : d_(d), cmap_(cmap), entries_(entries), black_(black) {}
  // X counts a reference for each successful allocation, so a pixel held twice is freed twice. The
  // Display must still be open here.
  ~Cells() {
    std::vector<unsigned long> cells;
    for (auto& [rgb, pixel] : held_) cells.push_back(pixel);
    if (!cells.empty()) XFreeColors(d_, cmap_, cells.data(), static_cast<int>(cells.size()), 0);
  }

  static std::shared_ptr<Cells> For(Display* d, Colormap cmap, int entries, unsigned long black) {
    static std::vector<std::pair<std::pair<Display*, Colormap>, std::weak_ptr<Cells>>> all;
    // Expired entries go first, so a key that matches below has a live object and lock does not
    // return null. The weak pointers keep no colours allocated by themselves.
    std::erase_if(all, [](const auto& e) { return e.second.expired(); });
    for (auto& [key, weak] : all)
      if (key == std::make_pair(d, cmap)) return weak.lock();
    auto made = std::make_shared<Cells>(d, cmap, entries, black);
    all.emplace_back(std::make_pair(d, cmap), made);
    return made;
  }

  // Gives the cell for a colour: from the cache, else newly allocated, else the nearest one held.
  // The first failed allocation sets full_ for good, and later new colours are only matched. With
  // nothing held, the answer is black.
  unsigned long Pixel(uint32_t rgb) {
    if (auto it = cache_.find(rgb); it != cache_.end()) return it->second;
    unsigned long pixel = black_;
    if (!full_ && Allocate(rgb, &pixel)) {
      cache_[rgb] = pixel;
      return pixel;
    }
    if (!full_) {
      // The map is full: besides our own cells, the read-only ones other programs share.
      full_ = true;
      std::vector<XColor> cells(static_cast<size_t>(std::max(0, entries_)));
      for (size_t i = 0; i < cells.size(); ++i) cells[i].pixel = i;
      if (!cells.empty()) XQueryColors(d_, cmap_, cells.data(), static_cast<int>(cells.size()));
      for (const XColor& q : cells) {
        // Asking for a cell's exact colour takes a reference when the cell is shared. What counts
        // is the entry this adds to held_, a candidate for the search below; the pixel itself is
        // not used.
        unsigned long shared;
        Allocate(static_cast<uint32_t>(q.red >> 8) << 16 | static_cast<uint32_t>(q.green >> 8) << 8 | (q.blue >> 8u),
                 &shared);
      }
    }
    const int r = static_cast<int>(rgb >> 16 & 0xFF), g = static_cast<int>(rgb >> 8 & 0xFF),
              b = static_cast<int>(rgb & 0xFF);
    long best = LONG_MAX;
    for (auto& [have, p] : held_) {
      const long dr = static_cast<long>(have >> 16 & 0xFF) - r, dg = static_cast<long>(have >> 8 & 0xFF) - g,
                 db = static_cast<long>(have & 0xFF) - b;
      // Green errors weigh most and blue least: a miss of 16 costs 1024 in green, 768 in red, 512
      // in blue. On a tie the colour held first wins.
      const long dist = dr * dr * 3 + dg * dg * 4 + db * db * 2;
      if (dist < best) {
        best = dist;
        pixel = p;
      }
    }
    cache_[rgb] = pixel;
    return pixel;
  }

 private:
  bool Allocate(uint32_t rgb, unsigned long* pixel) {
    XColor c{};
    // 257 spreads 8 bits over X's 16: 0xFF becomes 0xFFFF, 0x80 becomes 0x8080.
    c.red = static_cast<unsigned short>((rgb >> 16 & 0xFF) * 257);
    c.green = static_cast<unsigned short>((rgb >> 8 & 0xFF) * 257);
    c.blue = static_cast<unsigned short>((rgb & 0xFF) * 257);
    c.flags = DoRed | DoGreen | DoBlue;
    if (XAllocColor(d_, cmap_, &c) == 0) return false;
    // XAllocColor overwrites c with the colour the screen really gives; distances must be measured
    // from that, not from the colour asked for.
    held_.emplace_back(
        static_cast<uint32_t>(c.red >> 8) << 16 | static_cast<uint32_t>(c.green >> 8) << 8 | (c.blue >> 8u), c.pixel);
    *pixel = c.pixel;
    return true;
  }

  Display* d_;
  Colormap cmap_;
  int entries_;
  unsigned long black_;
  bool full_ = false;
  std::unordered_map<uint32_t, unsigned long> cache_;
  std::vector<std::pair<uint32_t, unsigned long>> held_;  // one reference each, given back at the end
};

class Presenter final : public X11Presenter {
 public:
  Presenter(Display* d, Window w) : d_(d), w_(w) {
    XWindowAttributes a;
    XGetWindowAttributes(d_, w_, &a);
    visual_ = a.visual;
    depth_ = a.depth;
    Colormap cmap = a.colormap;
    const int screen = XScreenNumberOfScreen(a.screen);
    // SDL gives the window a colour map of its own, which nothing installs without a window
    // manager that does: the screen's default one is always shown.
    if (a.visual == DefaultVisual(d_, screen)) {
      cmap = DefaultColormap(d_, screen);
      XSetWindowColormap(d_, w_, cmap);
    }
    cells_ = Cells::For(d_, cmap, a.visual->map_entries, BlackPixel(d_, screen));
    gc_ = XCreateGC(d_, w_, 0, nullptr);
  }

  ~Presenter() override { XFreeGC(d_, gc_); }

  // right and bottom are exclusive, and sourcePitch counts pixels, not bytes. Nothing is clipped
  // here, so the rectangle must lie within the enlarged source.
  void Put(const uint32_t* source, int sourcePitch, int left, int top, int right, int bottom, int scale) override {
    const int width = right - left, height = bottom - top;
    if (width <= 0 || height <= 0) return;
    XImage* image = XCreateImage(d_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (image == nullptr) return;
    buffer_.resize(static_cast<size_t>(image->bytes_per_line) * height);
    image->data = buffer_.data();
    // No masked colour equals this, so the first pixel always looks its cell up; runs of one
    // colour then skip the lookup.
    uint32_t lastRgb = UINT32_MAX;
    unsigned long last = 0;
    for (int y = 0; y < height; ++y) {
      // At scale 2, device rows 6 and 7 both read source row 3.
      const uint32_t* row = source + static_cast<size_t>((top + y) / scale) * sourcePitch;
      for (int x = 0; x < width; ++x) {
        const uint32_t rgb = row[(left + x) / scale] & 0xFFFFFF;
        if (rgb != lastRgb) {
          lastRgb = rgb;
          last = cells_->Pixel(rgb);
        }
        if (image->bits_per_pixel == 8)
          image->data[static_cast<size_t>(y) * image->bytes_per_line + x] = static_cast<char>(last);
        else XPutPixel(image, x, y, last);
      }
    }
    XPutImage(d_, w_, gc_, image, 0, 0, left, top, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // XDestroyImage frees data when it is set, and this memory belongs to buffer_.
    image->data = nullptr;
    XDestroyImage(image);
    XFlush(d_);
  }

 private:
  Display* d_;
  Window w_;
  Visual* visual_ = nullptr;
  int depth_ = 8;
  GC gc_ = nullptr;
  std::vector<char> buffer_;
  std::shared_ptr<Cells> cells_;
};

XErrorHandler handlerBefore = nullptr;

// SDL wakes its event wait, from any thread, by sending an event to its newest window over
// a second connection of its own. The program may destroy that window on the main connection
// before the server has read the send: the event is lost with its window, which is all
// right, and the error is read whenever that second connection next waits for the server
// (at the latest when it closes). SDL sends nothing else that matters to a window of ours:
// the rest goes to the root window, or to another program's window that may be gone too.
int PassOverSendsToGoneWindows(Display* d, XErrorEvent* e) {
  if (e->error_code == BadWindow && e->request_code == X_SendEvent) return 0;
  return handlerBefore != nullptr ? handlerBefore(d, e) : 0;
}

}  // namespace

void IgnoreSendsToGoneWindows() {
  // Installed once, under whatever handler was there: SDL puts its own over it while video
  // runs and gives this one back when it closes its displays.
  static std::once_flag once;
  std::call_once(once, [] { handlerBefore = XSetErrorHandler(PassOverSendsToGoneWindows); });
}

// SDL's video system must already be started: before that there is no driver name and nothing
// happens.
void PreferDefaultVisual() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return;
  Visual* v = DefaultVisual(d, DefaultScreen(d));
  if (v->c_class != TrueColor && v->c_class != DirectColor)
    SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, std::to_string(XVisualIDFromVisual(v)).c_str());
  XCloseDisplay(d);
}

void SetWindowClass(SDL_Window* window, const char* className) {
  Display* d;
  Window w;
  if (!X11Of(window, &d, &w)) return;
  XClassHint hint{const_cast<char*>(className), const_cast<char*>(className)};
  XSetClassHint(d, w, &hint);
}

void MarkDialogOf(SDL_Window* box, SDL_Window* owner) {
  Display* d;
  Window w, o = 0;
  if (!X11Of(box, &d, &w)) return;
  Display* od;
  // A null owner, or one off X, is skipped; the box is still marked as a dialog.
  if (X11Of(owner, &od, &o) && od == d) XSetTransientForHint(d, w, o);
  const Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
  const Atom dialog = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  // Format 32 means an array of longs to Xlib, even where long has 64 bits, and an Atom has that
  // size.
  XChangeProperty(d, w, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog), 1);
  // Read by the window manager when the window is first shown (still hidden here).
  const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
  const Atom modal = XInternAtom(d, "_NET_WM_STATE_MODAL", False);
  XChangeProperty(d, w, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&modal), 1);
  XFlush(d);
}

void OfferFrameButtons(SDL_Window* window, bool resize, bool minimize, bool maximize) {
  Display* d;
  Window w;
  if (!X11Of(window, &d, &w)) return;
  // The Motif hints, which window managers read for the functions and buttons of a frame.
  constexpr unsigned long kFunctions = 1, kDecorations = 2;
  constexpr unsigned long kFuncResize = 2, kFuncMove = 4, kFuncMinimize = 8, kFuncMaximize = 16, kFuncClose = 32;
  constexpr unsigned long kDecorBorder = 2, kDecorResize = 4, kDecorTitle = 8, kDecorMenu = 16, kDecorMinimize = 32,
                          kDecorMaximize = 64;
  unsigned long hints[5] = {kFunctions | kDecorations, kFuncMove | kFuncClose, kDecorBorder | kDecorTitle | kDecorMenu,
                            0, 0};
  if (resize) hints[1] |= kFuncResize, hints[2] |= kDecorResize;
  if (minimize) hints[1] |= kFuncMinimize, hints[2] |= kDecorMinimize;
  if (maximize) hints[1] |= kFuncMaximize, hints[2] |= kDecorMaximize;
  const Atom motif = XInternAtom(d, "_MOTIF_WM_HINTS", False);
  XChangeProperty(d, w, motif, motif, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(hints), 5);
  XFlush(d);
}

void MarkOwnedBy(SDL_Window* window, SDL_Window* owner) {
  Display* d;
  Display* od;
  Window w, o;
  if (!X11Of(window, &d, &w) || !X11Of(owner, &od, &o) || od != d) return;
  XSetTransientForHint(d, w, o);
  XFlush(d);
}

void RaiseWithoutFocus(SDL_Window* window) {
  Display* d;
  Window w;
  if (!X11Of(window, &d, &w)) return;
  XRaiseWindow(d, w);
  XFlush(d);
}

bool FrameExtents(SDL_Window* window, int* left, int* right, int* top, int* bottom) {
  Display* d;
  Window w;
  if (!X11Of(window, &d, &w)) return false;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
  const bool got =
      XGetWindowProperty(d, w, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      type == XA_CARDINAL && format == 32 && count == 4;
  if (got) {
    // Format 32 data comes back as longs, not 32-bit integers. When the property is missing, the
    // outputs keep their old values.
    const long* v = reinterpret_cast<const long*>(data);
    *left = static_cast<int>(v[0]);
    *right = static_cast<int>(v[1]);
    *top = static_cast<int>(v[2]);
    *bottom = static_cast<int>(v[3]);
  }
  if (data != nullptr) XFree(data);
  return got;
}

bool ContentPosition(SDL_Window* window, int* x, int* y) {
  Display* d;
  Window w, child, root, parent, *children = nullptr;
  unsigned count = 0;
  if (!X11Of(window, &d, &w)) return false;
  // Not yet inside the window manager's frame: where it goes is not known yet.
  if (XQueryTree(d, w, &root, &parent, &children, &count) == 0) return false;
  if (children != nullptr) XFree(children);
  if (parent == root) return false;
  return XTranslateCoordinates(d, w, root, 0, 0, x, y, &child) != 0;
}

bool WindowManagerRuns(SDL_Window* window) {
  Display* d;
  Window w;
  if (!X11Of(window, &d, &w)) return false;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  // Without the property on the root window the call still succeeds, with type None, so type and
  // count decide.
  const bool got = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                      &after, &data) == Success &&
                   type == XA_WINDOW && count == 1;
  if (data != nullptr) XFree(data);
  return got;
}

// The visual is not checked here. The window must outlive the presenter, which keeps its raw X
// handles.
std::unique_ptr<X11Presenter> MakeX11Presenter(SDL_Window* window) {
  Display* d;
  Window w;
  if (!X11Of(window, &d, &w)) return nullptr;
  return std::make_unique<Presenter>(d, w);
}
