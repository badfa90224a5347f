#include "platform/backend/x11_nudge.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <climits>
#include <cstdlib>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

bool X11Of(SDL_Window* window, Display** display, Window* xwindow) {
  if (window == nullptr) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  *display = info.info.x11.display;
  *xwindow = info.info.x11.window;
  return true;
}

class Presenter final : public X11Presenter {
 public:
  Presenter(Display* d, Window w) : d_(d), w_(w) {
    XWindowAttributes a;
    XGetWindowAttributes(d_, w_, &a);
    visual_ = a.visual;
    depth_ = a.depth;
    cmap_ = a.colormap;
    const int screen = XScreenNumberOfScreen(a.screen);
    // SDL gives the window a colour map of its own, which nothing installs without a window
    // manager that does: the screen's default one is always shown.
    if (a.visual == DefaultVisual(d_, screen)) {
      cmap_ = DefaultColormap(d_, screen);
      XSetWindowColormap(d_, w_, cmap_);
    }
    black_ = BlackPixel(d_, screen);
    gc_ = XCreateGC(d_, w_, 0, nullptr);
  }

  ~Presenter() override {
    XFreeGC(d_, gc_);
    if (!allocated_.empty()) {
      std::vector<unsigned long> cells;
      for (auto& [rgb, pixel] : allocated_) cells.push_back(pixel);
      XFreeColors(d_, cmap_, cells.data(), static_cast<int>(cells.size()), 0);
    }
  }

  void Put(const uint32_t* source, int sourcePitch, int left, int top, int right, int bottom, int scale) override {
    const int width = right - left, height = bottom - top;
    if (width <= 0 || height <= 0) return;
    XImage* image = XCreateImage(d_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (image == nullptr) return;
    buffer_.resize(static_cast<size_t>(image->bytes_per_line) * height);
    image->data = buffer_.data();
    uint32_t lastRgb = UINT32_MAX;
    unsigned long last = black_;
    for (int y = 0; y < height; ++y) {
      const uint32_t* row = source + static_cast<size_t>((top + y) / scale) * sourcePitch;
      for (int x = 0; x < width; ++x) {
        const uint32_t rgb = row[(left + x) / scale] & 0xFFFFFF;
        if (rgb != lastRgb) {
          lastRgb = rgb;
          last = Pixel(rgb);
        }
        if (image->bits_per_pixel == 8) image->data[static_cast<size_t>(y) * image->bytes_per_line + x] = static_cast<char>(last);
        else XPutPixel(image, x, y, last);
      }
    }
    XPutImage(d_, w_, gc_, image, 0, 0, left, top, static_cast<unsigned>(width), static_cast<unsigned>(height));
    image->data = nullptr;
    XDestroyImage(image);
    XFlush(d_);
  }

 private:
  unsigned long Pixel(uint32_t rgb) {
    if (auto it = cache_.find(rgb); it != cache_.end()) return it->second;
    const int r = static_cast<int>(rgb >> 16 & 0xFF), g = static_cast<int>(rgb >> 8 & 0xFF), b = static_cast<int>(rgb & 0xFF);
    unsigned long pixel = black_;
    XColor c{};
    c.red = static_cast<unsigned short>(r * 257);
    c.green = static_cast<unsigned short>(g * 257);
    c.blue = static_cast<unsigned short>(b * 257);
    c.flags = DoRed | DoGreen | DoBlue;
    if (!full_ && XAllocColor(d_, cmap_, &c) != 0) {
      pixel = c.pixel;
      allocated_.emplace_back(rgb, pixel);
    } else {
      // The map is full: the nearest colour we hold.
      full_ = true;
      long best = LONG_MAX;
      for (auto& [have, p] : allocated_) {
        const long dr = static_cast<long>(have >> 16 & 0xFF) - r, dg = static_cast<long>(have >> 8 & 0xFF) - g,
                   db = static_cast<long>(have & 0xFF) - b;
        const long dist = dr * dr * 3 + dg * dg * 4 + db * db * 2;
        if (dist < best) {
          best = dist;
          pixel = p;
        }
      }
    }
    cache_[rgb] = pixel;
    return pixel;
  }

  Display* d_;
  Window w_;
  Visual* visual_ = nullptr;
  int depth_ = 8;
  Colormap cmap_ = 0;
  GC gc_ = nullptr;
  unsigned long black_ = 0;
  bool full_ = false;
  std::vector<char> buffer_;
  std::unordered_map<uint32_t, unsigned long> cache_;
  std::vector<std::pair<uint32_t, unsigned long>> allocated_;
};

}  // namespace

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
  if (X11Of(owner, &od, &o) && od == d) XSetTransientForHint(d, w, o);
  const Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
  const Atom dialog = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  XChangeProperty(d, w, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog), 1);
  // Read by the window manager when the window is first shown (still hidden here).
  const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
  const Atom modal = XInternAtom(d, "_NET_WM_STATE_MODAL", False);
  XChangeProperty(d, w, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&modal), 1);
  XFlush(d);
}

std::unique_ptr<X11Presenter> MakeX11Presenter(SDL_Window* window) {
  Display* d;
  Window w;
  if (!X11Of(window, &d, &w)) return nullptr;
  return std::make_unique<Presenter>(d, w);
}
