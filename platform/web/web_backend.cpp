#include "platform/web/web_backend.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/backend/sdl_common.h"
#include "platform/internal.h"
#include "platform/web/canvas.h"
#include "platform/window/window.h"

// The page resolves the promise when an event arrives (see WakeWaiter) or the time is up.
// While it waits the program's stack is set aside (ASYNCIFY) and the page is idle.
// clang-format off
EM_ASYNC_JS(void, wopple_wait_event, (int timeoutMs), {
  await new Promise(function(resolve) {
    var timer = null;
    var done = function() {
      if (timer !== null) clearTimeout(timer);
      Module.woppleWake = null;
      resolve();
    };
    Module.woppleWake = done;
    if (timeoutMs >= 0) timer = setTimeout(done, timeoutMs);
  });
});
// clang-format on

// Called while SDL queues an event, possibly from inside the page's own event handler: the
// waiter resumes only after that handler has finished.
// clang-format off
EM_JS(void, wopple_wake, (), {
  var wake = Module.woppleWake;
  if (wake) {
    Module.woppleWake = null;
    setTimeout(wake, 0);
  }
});
// clang-format on

// The page was hidden since the last look (another tab, the window minimized, or the tab
// closing: the browser says no more than that); web/pre.js sets the flag.
// clang-format off
EM_JS(int, wopple_take_hidden, (), {
  var hidden = !!Module.woppleHidden;
  Module.woppleHidden = false;
  return hidden;
});
// clang-format on

// clang-format off
EM_JS(void, wopple_first_frame, (), {
  if (!Module.woppleFirstFrame) Module.woppleFirstFrame = performance.now();
});
// clang-format on
// clang-format off
EM_JS(int, wopple_page_width, (), { return Math.max(320, window.innerWidth | 0); });
// clang-format on
// clang-format off
EM_JS(int, wopple_page_height, (), { return Math.max(240, window.innerHeight | 0); });
// clang-format on

// A resize of the page's window wakes a waiting program; the size itself is read at the next look.
// clang-format off
EM_JS(void, wopple_follow_page_size, (), {
  window.addEventListener('resize', function() {
    var wake = Module.woppleWake;
    if (wake) {
      Module.woppleWake = null;
      setTimeout(wake, 0);
    }
  });
});
// clang-format on

// The beep: a short tone of our own, made here, on the page's audio output beside the mixer's
// (which keeps all its channels for the effects), or on one of its own before the mixer has
// opened. Silent where the browser allows no sound yet.
// clang-format off
EM_JS(void, wopple_beep, (int hz), {
  var ctx = (Module.SDL2 && Module.SDL2.audioContext) || Module.woppleBeepContext;
  if (!ctx) {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    ctx = Module.woppleBeepContext = new Context();
  }
  if (ctx.state === 'suspended') ctx.resume();
  if (ctx.state === 'closed') return;
  var t = ctx.currentTime, tone = ctx.createOscillator(), level = ctx.createGain();
  tone.type = 'square';
  tone.frequency.value = hz;
  level.gain.setValueAtTime(0.0001, t);
  level.gain.exponentialRampToValueAtTime(0.12, t + 0.005);
  level.gain.exponentialRampToValueAtTime(0.0001, t + 0.12);
  tone.connect(level);
  level.connect(ctx.destination);
  tone.start(t);
  tone.stop(t + 0.13);
  Module.woppleBeeps = (Module.woppleBeeps || 0) + 1;
});
// clang-format on

extern "C" void wopple_keep_audio_helpers();  // web/library.js

namespace {

Canvas* shownCanvas = nullptr;
uint32_t waits = 0;        // times the program gave the page back (waits and sleeps)
uint32_t cursorShape = 0;  // a hash of the shown cursor, 0 when hidden

uint32_t ShapeOf(const CursorImage& c) {
  uint32_t h = 2166136261u;
  const auto mix = [&h](uint32_t v) { h = (h ^ v) * 16777619u; };
  mix(static_cast<uint32_t>(c.width));
  mix(static_cast<uint32_t>(c.height));
  mix(static_cast<uint32_t>(c.hotX));
  mix(static_cast<uint32_t>(c.hotY));
  for (int i = 0; i < c.width * c.height; ++i) mix(c.pixels[i]);
  return h == 0 ? 1 : h;
}

int WakeOnEvent(void*, SDL_Event*) {
  wopple_wake();
  return 0;
}

// A caption bar as drawn, kept until the title or the size changes.
struct Caption {
  std::string title;
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

class WebBackend final : public Backend {
 public:
  bool Init() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    wopple_keep_audio_helpers();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    width_ = wopple_page_width();
    height_ = wopple_page_height();
    window_ = SDL_CreateWindow("Wopple?", 0, 0, width_, height_, 0);
    if (window_ == nullptr) return false;
    canvas_.Resize(width_, height_);
    shownCanvas = &canvas_;
    SDL_AddEventWatch(WakeOnEvent, nullptr);
    wopple_follow_page_size();
    // The page is the program: it has the focus while it is open.
    BackendEvent focus{};
    focus.type = BackendEvent::Type::AppFocus;
    focus.focused = true;
    extra_.push_back(focus);
    return true;
  }

  ~WebBackend() override {
    shownCanvas = nullptr;
    SDL_DelEventWatch(WakeOnEvent, nullptr);
    if (cursor_ != nullptr) SDL_FreeCursor(cursor_);
    if (captionFont_ != nullptr) TTF_CloseFont(captionFont_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  bool CreateNativeWindow(HWND w, int scale) override {
    Canvas::Layer& l = canvas_.Add(w);
    l.scale = std::max(1, scale);
    Refresh(l);
    w->native = w;
    return true;
  }

  void DestroyNativeWindow(HWND w) override {
    if (captured_ == w) captured_ = nullptr;
    if (drag_.w == w) drag_ = Drag{};
    captions_.erase(w);
    shown_.erase(w);
    windowed_.erase(w);
    canvas_.Remove(w);
  }

  void ShowNativeWindow(HWND w, bool show, bool activate) override {
    Canvas::Layer* l = canvas_.Find(w);
    if (l == nullptr) return;
    l->shown = show;
    shown_[w] = show;
    // The first window is the page's centrepiece (no caption bar); every window stays on the canvas.
    const bool centre = show && !centred_;
    if (centre) {
      main_ = w;
      centred_ = true;
    }
    Refresh(*l);
    if (show) Place(w, *l, l->x, l->y, centre);
    canvas_.Compose(Canvas::Bounds(*l));
    if (show && activate) canvas_.Raise(w);
  }

  void MinimizeNativeWindow(HWND w, bool minimize) override {
    // A page has nowhere to put a minimized window: it is only hidden.
    Canvas::Layer* l = canvas_.Find(w);
    if (l == nullptr) return;
    l->shown = !minimize && shown_[w];
    canvas_.Compose(Canvas::Bounds(*l));
  }

  void MoveNativeWindow(HWND w, int x, int y) override {
    Canvas::Layer* l = canvas_.Find(w);
    if (l == nullptr) return;
    const RECT old = Canvas::Bounds(*l);
    Refresh(*l);
    Place(w, *l, x, y, false);
    if (!l->shown) return;
    canvas_.Compose(old);
    canvas_.Compose(Canvas::Bounds(*l));
  }

  void ResizeNativeWindow(HWND w, int scale) override {
    Canvas::Layer* l = canvas_.Find(w);
    if (l == nullptr) return;
    const RECT old = Canvas::Bounds(*l);
    l->scale = std::max(1, scale);
    Refresh(*l);
    if (!l->shown) return;
    canvas_.Compose(old);
    canvas_.Compose(Canvas::Bounds(*l));
  }

  // The page is the screen: full screen is the window at the factor, centred on the canvas;
  // off, it goes back to its factor and place.
  void SetNativeFullScreen(HWND w, bool on, int scale) override {
    Canvas::Layer* l = canvas_.Find(w);
    if (l == nullptr) return;
    const RECT old = Canvas::Bounds(*l);
    if (on) windowed_[w] = POINT{l->x, l->y};
    l->scale = std::max(1, scale);
    Refresh(*l);
    const auto before = windowed_.find(w);
    if (on) {
      Place(w, *l, l->x, l->y, true);
    } else if (before != windowed_.end()) {
      Place(w, *l, before->second.x, before->second.y, false);
      windowed_.erase(before);
    }
    if (!l->shown) return;
    canvas_.Compose(old);
    canvas_.Compose(Canvas::Bounds(*l));
  }

  void SetNativeTitle(HWND) override {}

  // The page's own icon stands for the game.
  void SetNativeIcon(HWND, const uint32_t*, int, int) override {}

  void RaiseNativeWindow(HWND w) override { canvas_.Raise(w); }
  void LiftNativeWindow(HWND w) override { canvas_.Raise(w); }

  void Present(HWND w, const RECT& r, int scale) override {
    Canvas::Layer* l = canvas_.Find(w);
    if (l == nullptr) return;
    l->scale = std::max(1, scale);
    Refresh(*l);
    if (!l->shown) return;
    canvas_.Compose(
        RECT{l->x + r.left * l->scale, l->y + r.top * l->scale, l->x + r.right * l->scale, l->y + r.bottom * l->scale});
  }

  bool PollEvent(BackendEvent* event) override {
    FollowPageSize();
    if (wopple_take_hidden() != 0) {
      BackendEvent end{};
      end.type = BackendEvent::Type::EndSession;
      extra_.push_back(end);
    }
    for (;;) {
      if (!extra_.empty()) {
        *event = extra_.front();
        extra_.pop_front();
        return true;
      }
      SDL_Event ev;
      if (SDL_PollEvent(&ev) != 1) return false;
      if (Convert(ev, event)) return true;
    }
  }

  void WaitEvent(std::optional<uint32_t> timeoutMs) override {
    polledSinceWait_ = false;
    FollowPageSize();
    Flush();
    if (!extra_.empty() || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
    const uint32_t t = timeoutMs.value_or(UINT32_MAX);
    ++waits;
    wopple_wait_event(t >= 0x7FFFFFFF ? -1 : static_cast<int>(t));
  }

  void Sleep(uint32_t ms) override {
    polledSinceWait_ = false;
    Flush();
    ++waits;
    emscripten_sleep(ms);
  }

  void Polled() override {
    // A loop that only looks at the queue must still let the page run.
    if (polledSinceWait_) Sleep(1);
    polledSinceWait_ = true;
  }

  uint32_t Ticks() override { return SDL_GetTicks(); }

  void DisplaySize(int* width, int* height) override {
    *width = width_;
    *height = height_;
  }

  std::vector<RECT> Screens() override { return {RECT{0, 0, width_, height_}}; }

  int DisplayBitsPerPixel() override { return 24; }

  bool PointerPosition(HWND w, int* x, int* y) override {
    *x = pointerX_;
    *y = pointerY_;
    if (const Canvas::Layer* l = w != nullptr ? canvas_.Find(w) : nullptr) {
      *x -= l->x;
      *y -= l->y;
    }
    return true;
  }

  void ShowCursorImage(const CursorImage* image) override {
    cursorShape = image != nullptr ? ShapeOf(*image) : 0;
    ShowSdlCursor(image, cursor_);
  }

  // A high tone for the plain beep, a lower one for the warnings and errors.
  void Beep(UINT type) override {
    wopple_beep((type & 0xF0) == MB_ICONHAND || (type & 0xF0) == MB_ICONEXCLAMATION ? 440 : 880);
  }

  // Each tab is a game of its own.
  bool ClaimInstance(const char*) override { return true; }
  bool AskFirstCopy(const char*, const char*, bool) override { return false; }

 private:
  // The canvas takes the page's new size at once; the layer hears of it and places the
  // windows again (their moves keep them on the canvas).
  void FollowPageSize() {
    const int w = wopple_page_width(), h = wopple_page_height();
    if (w == width_ && h == height_) return;
    BackendEvent changed{};
    changed.type = BackendEvent::Type::DisplayChanged;
    changed.x = width_;
    changed.y = height_;
    width_ = w;
    height_ = h;
    SDL_SetWindowSize(window_, w, h);
    for (const Canvas::Layer& l : canvas_.Layers()) Refresh(*canvas_.Find(l.key));
    canvas_.Resize(w, h);
    extra_.push_back(changed);
  }

  // Puts a layer at (x, y), or in the middle, kept inside the canvas where it fits (a
  // window manager would do as much); the layer hears of a place other than the one it asked.
  void Place(HWND w, Canvas::Layer& l, int x, int y, bool centre) {
    const int lw = l.width * l.scale, lh = l.height * l.scale, s = std::max(1, l.scale);
    int nx = centre ? (width_ - lw) / 2 : x, ny = centre ? (height_ - lh + l.caption) / 2 : y;
    nx = std::max(0, std::min(nx, width_ - lw));
    ny = std::max(l.caption, std::min(ny, height_ - lh));
    if (nx != x || ny != y) {
      // Whole logical pixels, so that the layer's idea of the place is exact.
      nx -= nx % s;
      ny -= ny % s;
      BackendEvent moved{};
      moved.type = BackendEvent::Type::Moved;
      moved.window = w;
      moved.x = nx;
      moved.y = ny;
      extra_.push_back(moved);
    }
    l.x = nx;
    l.y = ny;
  }

  void Refresh(Canvas::Layer& l) {
    auto* w = static_cast<HWND>(const_cast<void*>(l.key));
    l.pixels = w->pixels.empty() ? nullptr : w->pixels.data();
    l.width = w->surfaceWidth;
    l.height = w->surfaceHeight;
    Dress(w, l);
  }

  // A page has no window manager: the backend draws the caption bar of a box or viewer (the
  // main window has the page round it) with its title, and lets the player drag it by it.
  static constexpr int kCaptionRows = 14;  // logical pixels
  static constexpr uint32_t kCaptionFace = 0x000080, kCaptionText = 0xFFFFFF;

  bool HasCaption(HWND w) const { return w != main_ && (w->style & WS_CAPTION) == WS_CAPTION; }

  void Dress(HWND w, Canvas::Layer& l) {
    if (!HasCaption(w) || l.width <= 0) {
      l.caption = 0;
      l.captionPixels = nullptr;
      return;
    }
    Caption& c = captions_[w];
    const int width = l.width * l.scale, height = kCaptionRows * l.scale;
    if (c.width != width || c.height != height || c.title != w->title) {
      c.width = width;
      c.height = height;
      c.title = w->title;
      c.pixels.assign(static_cast<size_t>(width) * height, kCaptionFace);
      DrawCaptionText(c, l.scale);
    }
    l.caption = height;
    l.captionPixels = c.pixels.data();
  }

  void DrawCaptionText(Caption& c, int scale) {
    if (c.title.empty()) return;
    const int size = 10 * scale;
    if (captionFont_ == nullptr || captionFontSize_ != size) {
      if (captionFont_ != nullptr) TTF_CloseFont(captionFont_);
      captionFont_ = (TTF_WasInit() != 0 || TTF_Init() == 0)
                         ? TTF_OpenFont("/wopple/fonts/LiberationSans-Bold.ttf", size)
                         : nullptr;
      captionFontSize_ = size;
    }
    if (captionFont_ == nullptr) return;
    const std::string text = Latin1ToUtf8(c.title.data(), c.title.size());
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(captionFont_, text.c_str(), SDL_Color{255, 255, 255, 255});
    SDL_Surface* s = rendered != nullptr ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_FreeSurface(rendered);
    if (s == nullptr) return;
    const int left = 3 * scale, top = (c.height - s->h) / 2;
    for (int y = std::max(0, -top); y < s->h && top + y < c.height; ++y) {
      const auto* src =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
      uint32_t* dst = &c.pixels[static_cast<size_t>(top + y) * c.width];
      for (int x = 0; x < s->w && left + x < c.width; ++x) {
        const uint32_t a = src[x] >> 24;
        uint32_t& d = dst[left + x];
        uint32_t out = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
          const uint32_t fg = kCaptionText >> shift & 0xFF, bg = d >> shift & 0xFF;
          out |= ((fg * a + bg * (255 - a)) / 255) << shift;
        }
        d = out;
      }
    }
    SDL_FreeSurface(s);
  }

  // The layer whose caption bar is under device point (x, y) and may be dragged, or null.
  Canvas::Layer* CaptionAt(int x, int y) {
    const Canvas::Layer* l = canvas_.LayerAt(x, y);
    if (l == nullptr || l->caption == 0 || y >= l->y) return nullptr;
    return canvas_.Find(l->key);
  }

  // A drag by the caption: the layer follows the pointer, kept on the canvas; the layer
  // hears of the place at the end, in whole logical pixels, as from a window manager.
  void DragTo(int x, int y, bool done) {
    Canvas::Layer* l = canvas_.Find(drag_.w);
    if (l == nullptr) return;
    const RECT old = Canvas::Bounds(*l);
    const int lw = l->width * l->scale, lh = l->height * l->scale, s = std::max(1, l->scale);
    int nx = std::max(0, std::min(x - drag_.dx, width_ - lw));
    int ny = std::max(l->caption, std::min(y - drag_.dy, height_ - lh));
    nx -= nx % s;
    ny -= ny % s;
    if (nx != l->x || ny != l->y) {
      l->x = nx;
      l->y = ny;
      canvas_.Compose(old);
      canvas_.Compose(Canvas::Bounds(*l));
    }
    if (!done) return;
    BackendEvent moved{};
    moved.type = BackendEvent::Type::Moved;
    moved.window = drag_.w;
    moved.x = l->x;
    moved.y = l->y;
    extra_.push_back(moved);
    drag_ = Drag{};
  }

  // Shows what was composed since the last look, once per turn of the page.
  void Flush() {
    RECT r;
    if (!canvas_.TakeDirty(&r)) return;
    // Framebuffers can change size between a present and now: take them afresh.
    for (const Canvas::Layer& l : canvas_.Layers()) Refresh(*canvas_.Find(l.key));
    canvas_.Compose(r);
    canvas_.TakeDirty(&r);
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const std::vector<uint32_t>& px = canvas_.Pixels();
    const int w = std::min(surface->w, canvas_.Width()), h = std::min(surface->h, canvas_.Height());
    r.right = std::min<LONG>(r.right, w);
    r.bottom = std::min<LONG>(r.bottom, h);
    for (int y = r.top; y < r.bottom; ++y) {
      auto* row =
          reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch);
      const uint32_t* src = &px[static_cast<size_t>(y) * canvas_.Width()];
      if (surface->format->format == SDL_PIXELFORMAT_RGB888 || surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
        for (int x = r.left; x < r.right; ++x) row[x] = src[x] | 0xFF000000u;
      } else {
        for (int x = r.left; x < r.right; ++x)
          row[x] = SDL_MapRGB(surface->format, src[x] >> 16 & 0xFF, src[x] >> 8 & 0xFF, src[x] & 0xFF);
      }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    const SDL_Rect shown{r.left, r.top, r.right - r.left, r.bottom - r.top};
    SDL_UpdateWindowSurfaceRects(window_, &shown, 1);
    if (!shownOnce_) wopple_first_frame();
    shownOnce_ = true;
  }

  HWND Target(int x, int y) {
    if (captured_ != nullptr) return captured_;
    const Canvas::Layer* l = canvas_.LayerAt(x, y);
    return l != nullptr ? static_cast<HWND>(const_cast<void*>(l->key)) : nullptr;
  }

  void Relative(HWND w, BackendEvent* e, int x, int y) {
    e->window = w;
    const Canvas::Layer* l = canvas_.Find(w);
    e->x = x - (l != nullptr ? l->x : 0);
    e->y = y - (l != nullptr ? l->y : 0);
  }

  bool Convert(const SDL_Event& ev, BackendEvent* e) {
    *e = BackendEvent{};
    switch (ev.type) {
      case SDL_MOUSEMOTION: {
        pointerX_ = ev.motion.x;
        pointerY_ = ev.motion.y;
        if (drag_.w != nullptr) {
          DragTo(pointerX_, pointerY_, false);
          return false;
        }
        if (captured_ == nullptr && CaptionAt(pointerX_, pointerY_) != nullptr) return false;
        HWND w = Target(pointerX_, pointerY_);
        if (w == nullptr) return false;
        e->type = BackendEvent::Type::MouseMove;
        Relative(w, e, pointerX_, pointerY_);
        return true;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        pointerX_ = ev.button.x;
        pointerY_ = ev.button.y;
        const Uint8 b = ev.button.button;
        if (drag_.w != nullptr) {
          if (ev.type == SDL_MOUSEBUTTONUP && b == SDL_BUTTON_LEFT) DragTo(pointerX_, pointerY_, true);
          return false;
        }
        if (captured_ == nullptr && buttons_ == 0) {
          if (Canvas::Layer* bar = CaptionAt(pointerX_, pointerY_)) {
            auto* bw = static_cast<HWND>(const_cast<void*>(bar->key));
            // A box behind a modal one stays where it is, as its window system would keep it.
            if (ev.type == SDL_MOUSEBUTTONDOWN && b == SDL_BUTTON_LEFT && bw->enabled) {
              drag_ = Drag{bw, pointerX_ - bar->x, pointerY_ - bar->y};
              canvas_.Raise(bw);
            }
            return false;
          }
        }
        HWND w = Target(pointerX_, pointerY_);
        if (ev.type == SDL_MOUSEBUTTONDOWN) {
          if (buttons_ == 0) captured_ = w;
          buttons_ |= 1u << b;
        } else {
          buttons_ &= ~(1u << b);
          if (buttons_ == 0) captured_ = nullptr;
        }
        if (w == nullptr) return false;
        e->type = BackendEvent::Type::MouseButton;
        Relative(w, e, pointerX_, pointerY_);
        e->down = ev.type == SDL_MOUSEBUTTONDOWN;
        e->button = b == SDL_BUTTON_LEFT ? 1 : b == SDL_BUTTON_RIGHT ? 2 : 3;
        return true;
      }
      case SDL_MOUSEWHEEL: {
        HWND w = Target(pointerX_, pointerY_);
        if (w == nullptr) return false;
        e->type = BackendEvent::Type::Wheel;
        Relative(w, e, pointerX_, pointerY_);
        e->wheel = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
        return e->wheel != 0;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        e->type = BackendEvent::Type::Key;
        e->vk = VirtualKey(ev.key.keysym);
        e->down = ev.type == SDL_KEYDOWN;
        e->repeat = ev.key.repeat != 0;
        return e->vk != 0;
      default: return false;
    }
  }

  SDL_Window* window_ = nullptr;
  int width_ = 640, height_ = 480;
  Canvas canvas_;
  std::map<HWND, bool> shown_;
  std::map<HWND, POINT> windowed_;  // where full-screen windows were
  std::deque<BackendEvent> extra_;
  HWND captured_ = nullptr;
  unsigned buttons_ = 0;
  HWND main_ = nullptr;  // the first window shown: the page's centrepiece, with no caption bar
  std::map<HWND, Caption> captions_;
  TTF_Font* captionFont_ = nullptr;
  int captionFontSize_ = 0;
  struct Drag {
    HWND w = nullptr;
    int dx = 0, dy = 0;  // the pointer from the layer's top-left
  } drag_;
  int pointerX_ = 0, pointerY_ = 0;
  SDL_Cursor* cursor_ = nullptr;
  bool polledSinceWait_ = false;
  bool shownOnce_ = false;
  bool centred_ = false;
};

}  // namespace

// For the page's scripts and its tests: the shown windows, bottom first, as JSON —
// device position and scale of each, and where its client area begins.
extern "C" EMSCRIPTEN_KEEPALIVE const char* wopple_windows() {
  static std::string json;
  json = "[";
  if (shownCanvas != nullptr) {
    for (const Canvas::Layer& l : shownCanvas->Layers()) {
      if (!l.shown) continue;
      const auto* w = static_cast<HWND>(const_cast<void*>(l.key));
      std::string title;
      for (char c : w->title) {
        if (c == '"' || c == '\\') title += '\\';
        if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x80) title += c;
      }
      char buf[256];
      std::snprintf(
          buf, sizeof buf,
          "%s{\"title\":\"%s\",\"x\":%d,\"y\":%d,\"scale\":%d,\"menu\":%d,\"width\":%d,\"height\":%d,\"enabled\":%s,"
          "\"caption\":%d}",
          json.size() > 1 ? "," : "", title.c_str(), l.x, l.y, l.scale, w->menuHeight, w->clientWidth, w->clientHeight,
          w->enabled ? "true" : "false", l.caption);
      json += buf;
    }
  }
  json += "]";
  return json.c_str();
}

// Which cursor the game shows now (a hash of its picture): the page's tests tell the
// game's cursors apart by it.
extern "C" EMSCRIPTEN_KEEPALIVE uint32_t wopple_cursor() { return cursorShape; }
// How often the program has waited or slept so far: an idle game does neither in a loop.
extern "C" EMSCRIPTEN_KEEPALIVE uint32_t wopple_waits() { return waits; }

std::unique_ptr<Backend> MakeWebBackend() {
  auto b = std::make_unique<WebBackend>();
  if (!b->Init()) return nullptr;
  return b;
}
