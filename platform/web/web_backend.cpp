#include "platform/web/web_backend.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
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
// The first picture is up: the page hides its loading text and fetches what comes after it
// (outside this call: nothing here may call back into the program).
EM_JS(void, wopple_first_frame, (), {
  if (Module.woppleFirstFrame) return;
  Module.woppleFirstFrame = performance.now();
  setTimeout(function() {
    (Module.woppleAfterFirstFrame || []).forEach(function(f) { f(); });
    if (Module.woppleOnFirstFrame) Module.woppleOnFirstFrame();
  }, 0);
});
// clang-format on
// The page's size in CSS pixels, and how many of the screen's pixels make one of them.
// clang-format off
EM_JS(double, wopple_page_width, (), { return Math.max(1, window.innerWidth || 0); });
EM_JS(double, wopple_page_height, (), { return Math.max(1, window.innerHeight || 0); });
EM_JS(double, wopple_pixel_ratio, (), { return window.devicePixelRatio > 0 ? window.devicePixelRatio : 1; });
// clang-format on

// A finger needs a larger target than a mouse pointer: CSS pixels of a close button.
// clang-format off
EM_JS(int, wopple_target_size, (), {
  var coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
  return coarse || navigator.maxTouchPoints > 0 ? 40 : 24;
});
// clang-format on

// Puts w x h pixels (RGBA) at (x, y) of the canvas. The canvas keeps its pixels one to one
// with the screen's where it can; shrunk to fit a page smaller than the board, it is smoothed.
// clang-format off
EM_JS(void, wopple_show_pixels, (const uint8_t* rgba, int x, int y, int w, int h), {
  var c = Module.canvas;
  var ctx = Module.woppleContext;
  if (!ctx || ctx.canvas !== c) ctx = Module.woppleContext = c.getContext('2d');
  if (!ctx) return;
  ctx.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4), w, h), x, y);
});
EM_JS(void, wopple_canvas_smooth, (int smooth), {
  Module.canvas.style.imageRendering = smooth ? 'auto' : 'pixelated';
});
// clang-format on

// The browser's own full screen (the page's F11 asks for it directly, within the key's event).
// clang-format off
EM_JS(void, wopple_page_full_screen, (int on), {
  try {
    var d = document;
    if (on && !d.fullscreenElement && d.documentElement.requestFullscreen)
      d.documentElement.requestFullscreen().catch(function() {});
    else if (!on && d.fullscreenElement && d.exitFullscreen)
      d.exitFullscreen().catch(function() {});
  } catch (e) {}
});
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
    MeasurePage(&width_, &height_);
    window_ = SDL_CreateWindow("Wopple?", 0, 0, width_, height_, 0);
    if (window_ == nullptr) return false;
    canvas_.Resize(width_, height_);
    wopple_canvas_smooth(smooth_ ? 1 : 0);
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
    if (closing_ == w) closing_ = nullptr;
    captions_.erase(w);
    shown_.erase(w);
    canvas_.Remove(w);
  }

  void ShowNativeWindow(HWND w, bool show, bool activate) override {
    Canvas::Layer* l = canvas_.Find(w);
    if (l == nullptr) return;
    l->shown = show;
    shown_[w] = show;
    // The first window is the page's centrepiece (no caption bar, always in the middle);
    // every window stays on the canvas.
    if (show && main_ == nullptr) main_ = w;
    Refresh(*l);
    if (show) Place(w, *l, l->x, l->y);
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
    Place(w, *l, x, y);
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
    if (w == main_) Place(w, *l, l->x, l->y);
    if (!l->shown) return;
    canvas_.Compose(old);
    canvas_.Compose(Canvas::Bounds(*l));
  }

  // The page is the screen, and the board always fills it as far as a whole factor goes:
  // full screen is the browser's (the page grows to the screen and the board with it).
  void SetNativeFullScreen(HWND w, bool on, int scale) override {
    wopple_page_full_screen(on ? 1 : 0);
    ResizeNativeWindow(w, scale);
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

  int FitPercent() const override { return 100; }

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
    hasCursor_ = image != nullptr;
    if (image != nullptr) {
      cursor0_ = *image;
      cursorPixels_.assign(image->pixels, image->pixels + static_cast<size_t>(image->width) * image->height);
      cursor0_.pixels = cursorPixels_.data();
    }
    ApplyCursor();
  }

  // A high tone for the plain beep, a lower one for the warnings and errors.
  void Beep(UINT type) override {
    wopple_beep((type & 0xF0) == MB_ICONHAND || (type & 0xF0) == MB_ICONEXCLAMATION ? 440 : 880);
  }

  // Each tab is a game of its own.
  bool ClaimInstance(const char*) override { return true; }
  bool AskFirstCopy(const char*, const char*, bool) override { return false; }

 private:
  // The canvas in the screen's own pixels, so that the factors count those; a page too small
  // for the largest window at factor 1 gets a canvas of more pixels than the screen shows
  // there, shrunk by the browser: a smaller board, never a cut one.
  void MeasurePage(int* width, int* height) {
    const double cssWidth = wopple_page_width(), cssHeight = wopple_page_height();
    double ratio = wopple_pixel_ratio();
    int needWidth = 0, needHeight = 0;
    for (const Canvas::Layer& l : canvas_.Layers()) {
      if (!l.shown) continue;
      const auto* w = static_cast<HWND>(const_cast<void*>(l.key));
      needWidth = std::max(needWidth, w->width);
      needHeight = std::max(needHeight, w->height);
    }
    ratio = std::max({ratio, needWidth / cssWidth, needHeight / cssHeight});
    ratio_ = ratio;
    smooth_ = ratio > wopple_pixel_ratio() + 1e-6;
    *width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    *height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
  }

  // The canvas takes the page's new size at once; the layer hears of it and places the
  // windows again (their moves keep them on the canvas, the main window in the middle).
  void FollowPageSize() {
    int w = 0, h = 0;
    const double before = ratio_;
    const bool wasSmooth = smooth_;
    MeasurePage(&w, &h);
    if (smooth_ != wasSmooth) wopple_canvas_smooth(smooth_ ? 1 : 0);
    if (ratio_ != before) {
      captions_.clear();  // their close buttons are sized for a finger in CSS pixels
      ApplyCursor();
    }
    if (w == width_ && h == height_) {
      if (ratio_ != before) Recompose();
      return;
    }
    BackendEvent changed{};
    changed.type = BackendEvent::Type::DisplayChanged;
    changed.x = width_;
    changed.y = height_;
    width_ = w;
    height_ = h;
    SDL_SetWindowSize(window_, w, h);
    canvas_.Resize(w, h);
    Recompose();
    extra_.push_back(changed);
  }

  void Recompose() {
    for (const Canvas::Layer& l : canvas_.Layers()) {
      Canvas::Layer& layer = *canvas_.Find(l.key);
      Refresh(layer);
      auto* w = static_cast<HWND>(const_cast<void*>(l.key));
      if (w == main_) Centre(layer);
    }
    canvas_.Compose(RECT{0, 0, width_, height_});
  }

  void Centre(Canvas::Layer& l) const {
    const int s = std::max(1, l.scale);
    l.x = std::max(0, (width_ - l.width * s) / 2);
    l.y = std::max(0, (height_ - l.height * s) / 2);
  }

  // Puts a layer at (x, y), kept inside the canvas where it fits (a window manager would do
  // as much), the main window in the middle; the layer hears of a place other than the one
  // it asked.
  void Place(HWND w, Canvas::Layer& l, int x, int y) {
    const int lw = l.width * l.scale, lh = l.height * l.scale, s = std::max(1, l.scale);
    int nx = x, ny = y;
    if (w == main_) {
      Centre(l);
      nx = l.x;
      ny = l.y;
    }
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

  // The cursor at the size of the board's pixels: the browser shows a cursor's picture in
  // CSS pixels, which are ratio_ of the canvas's.
  void ApplyCursor() {
    if (!hasCursor_) {
      ShowSdlCursor(nullptr, cursor_);
      return;
    }
    if (ratio_ <= 1.0 + 1e-6) {
      ShowSdlCursor(&cursor0_, cursor_);
      return;
    }
    const int w = std::max(1, static_cast<int>(std::lround(cursor0_.width / ratio_)));
    const int h = std::max(1, static_cast<int>(std::lround(cursor0_.height / ratio_)));
    cursorScaled_.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int sx = std::min(cursor0_.width - 1, static_cast<int>((x + 0.5) * ratio_));
        const int sy = std::min(cursor0_.height - 1, static_cast<int>((y + 0.5) * ratio_));
        cursorScaled_[static_cast<size_t>(y) * w + x] = cursor0_.pixels[static_cast<size_t>(sy) * cursor0_.width + sx];
      }
    CursorImage small{w, h, std::min(w - 1, static_cast<int>(cursor0_.hotX / ratio_)),
                      std::min(h - 1, static_cast<int>(cursor0_.hotY / ratio_)), cursorScaled_.data()};
    ShowSdlCursor(&small, cursor_);
  }

  // A page has no window manager: the backend draws the caption bar of a box or viewer (the
  // main window has the page round it) with its title and a close button, and lets the
  // player drag it by the bar.
  static constexpr int kCaptionRows = 14;  // logical pixels, at the least
  static constexpr uint32_t kCaptionFace = 0x000080, kCaptionText = 0xFFFFFF;
  static constexpr uint32_t kButtonFace = 0xC0C0C0, kButtonLight = 0xFFFFFF, kButtonShadow = 0x808080;

  bool HasCaption(HWND w) const { return w != main_ && (w->style & WS_CAPTION) == WS_CAPTION; }

  // Device rows of a caption bar: its logical height, and tall enough for the close button
  // to take a finger.
  int CaptionHeight(int scale) const {
    if (targetCss_ == 0) targetCss_ = wopple_target_size();
    return std::max(kCaptionRows * scale, static_cast<int>(std::lround(targetCss_ * ratio_)));
  }

  // The close button of a layer's caption bar, in device pixels of the canvas.
  static RECT CloseButton(const Canvas::Layer& l) {
    const int right = l.x + l.width * l.scale;
    return RECT{std::max(l.x, right - l.caption), l.y - l.caption, right, l.y};
  }

  void Dress(HWND w, Canvas::Layer& l) {
    if (!HasCaption(w) || l.width <= 0) {
      l.caption = 0;
      l.captionPixels = nullptr;
      return;
    }
    Caption& c = captions_[w];
    const int width = l.width * l.scale, height = CaptionHeight(l.scale);
    if (c.width != width || c.height != height || c.title != w->title) {
      c.width = width;
      c.height = height;
      c.title = w->title;
      c.pixels.assign(static_cast<size_t>(width) * height, kCaptionFace);
      DrawCloseButton(c);
      DrawCaptionText(c, l.scale);
    }
    l.caption = height;
    l.captionPixels = c.pixels.data();
  }

  // A raised grey square with a cross, the bar's full height at its right end.
  static void DrawCloseButton(Caption& c) {
    const int side = std::min(c.height, c.width), left = c.width - side;
    const int edge = std::max(1, side / 16), inset = std::max(1, side / 10);
    auto put = [&c](int x, int y, uint32_t colour) {
      if (x >= 0 && x < c.width && y >= 0 && y < c.height) c.pixels[static_cast<size_t>(y) * c.width + x] = colour;
    };
    for (int y = inset; y < side - inset; ++y)
      for (int x = inset; x < side - inset; ++x) {
        const bool light = x < inset + edge || y < inset + edge;
        const bool shadow = x >= side - inset - edge || y >= side - inset - edge;
        put(left + x, y, shadow ? kButtonShadow : light ? kButtonLight : kButtonFace);
      }
    const int from = side * 3 / 10, to = side - from, thick = std::max(1, side / 12);
    for (int i = from; i < to; ++i)
      for (int t = -thick / 2; t < thick - thick / 2; ++t) {
        put(left + i + t, i, 0x000000);
        put(left + side - 1 - i + t, i, 0x000000);
      }
  }

  void DrawCaptionText(Caption& c, int scale) {
    if (c.title.empty()) return;
    // Of the logical size, or as large as the page's own text where that is larger.
    const int size = std::max(10 * scale, static_cast<int>(std::lround(12 * ratio_)));
    if (captionFont_ == nullptr || captionFontSize_ != size) {
      if (captionFont_ != nullptr) TTF_CloseFont(captionFont_);
      captionFont_ = (TTF_WasInit() != 0 || TTF_Init() == 0)
                         ? TTF_OpenFont("/wopple/fonts/WoppleSans-Regular.ttf", size)
                         : nullptr;
      captionFontSize_ = size;
    }
    if (captionFont_ == nullptr) return;
    const std::string text = ProgramTextToUtf8(c.title.data(), c.title.size());
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(captionFont_, text.c_str(), SDL_Color{255, 255, 255, 255});
    SDL_Surface* s = rendered != nullptr ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_FreeSurface(rendered);
    if (s == nullptr) return;
    // The title stops short of the close button.
    const int left = 3 * scale, top = (c.height - s->h) / 2, end = std::max(left, c.width - c.height - scale);
    for (int y = std::max(0, -top); y < s->h && top + y < c.height; ++y) {
      const auto* src =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
      uint32_t* dst = &c.pixels[static_cast<size_t>(top + y) * c.width];
      for (int x = 0; x < s->w && left + x < end; ++x) {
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

  // The layer whose caption bar is under device point (x, y), or null.
  Canvas::Layer* CaptionAt(int x, int y) {
    const Canvas::Layer* l = canvas_.LayerAt(x, y);
    if (l == nullptr || l->caption == 0 || y >= l->y) return nullptr;
    return canvas_.Find(l->key);
  }

  static bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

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

  // Shows what was composed since the last look, once per turn of the page: only that
  // rectangle goes to the canvas.
  void Flush() {
    RECT r;
    if (!canvas_.TakeDirty(&r)) return;
    // Framebuffers can change size between a present and now: take them afresh.
    for (const Canvas::Layer& l : canvas_.Layers()) Refresh(*canvas_.Find(l.key));
    canvas_.Compose(r);
    canvas_.TakeDirty(&r);
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, canvas_.Width());
    r.bottom = std::min<LONG>(r.bottom, canvas_.Height());
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return;
    rgba_.resize(static_cast<size_t>(w) * h);
    const std::vector<uint32_t>& px = canvas_.Pixels();
    for (int y = 0; y < h; ++y) {
      const uint32_t* src = &px[static_cast<size_t>(r.top + y) * canvas_.Width() + r.left];
      uint32_t* dst = &rgba_[static_cast<size_t>(y) * w];
      // 0x00RRGGBB to the bytes R, G, B, A.
      for (int x = 0; x < w; ++x) {
        const uint32_t p = src[x];
        dst[x] = 0xFF000000u | (p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu);
      }
    }
    wopple_show_pixels(reinterpret_cast<const uint8_t*>(rgba_.data()), r.left, r.top, w, h);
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
        if (closing_ != nullptr) return false;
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
        if (closing_ != nullptr) {
          // The close button acts when the button is let go over it, as a push button does.
          if (ev.type != SDL_MOUSEBUTTONUP || b != SDL_BUTTON_LEFT) return false;
          HWND w = closing_;
          closing_ = nullptr;
          const Canvas::Layer* l = canvas_.Find(w);
          if (l == nullptr || !l->shown || !Inside(CloseButton(*l), pointerX_, pointerY_)) return false;
          e->type = BackendEvent::Type::Close;
          e->window = w;
          return true;
        }
        if (captured_ == nullptr && buttons_ == 0) {
          if (Canvas::Layer* bar = CaptionAt(pointerX_, pointerY_)) {
            auto* bw = static_cast<HWND>(const_cast<void*>(bar->key));
            if (ev.type == SDL_MOUSEBUTTONDOWN && b == SDL_BUTTON_LEFT) {
              if (Inside(CloseButton(*bar), pointerX_, pointerY_)) {
                closing_ = bw;
                // A box behind a modal one stays where it is, as its window system would keep it.
              } else if (bw->enabled) {
                drag_ = Drag{bw, pointerX_ - bar->x, pointerY_ - bar->y};
                canvas_.Raise(bw);
              }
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
  double ratio_ = 1.0;   // canvas pixels per CSS pixel
  bool smooth_ = false;  // the canvas is shrunk to fit the page
  mutable int targetCss_ = 0;
  Canvas canvas_;
  std::vector<uint32_t> rgba_;
  std::map<HWND, bool> shown_;
  std::deque<BackendEvent> extra_;
  HWND captured_ = nullptr;
  unsigned buttons_ = 0;
  HWND main_ = nullptr;     // the first window shown: the page's centrepiece, with no caption bar
  HWND closing_ = nullptr;  // the window whose close button is held down
  std::map<HWND, Caption> captions_;
  TTF_Font* captionFont_ = nullptr;
  int captionFontSize_ = 0;
  struct Drag {
    HWND w = nullptr;
    int dx = 0, dy = 0;  // the pointer from the layer's top-left
  } drag_;
  int pointerX_ = 0, pointerY_ = 0;
  SDL_Cursor* cursor_ = nullptr;
  bool hasCursor_ = false;
  CursorImage cursor0_{};
  std::vector<uint8_t> cursorPixels_, cursorScaled_;
  bool polledSinceWait_ = false;
  bool shownOnce_ = false;
};

}  // namespace

// Whether the keyboard is with the window or one of its controls.
static bool HasKeyboard(const WindowHandle* w) {
  for (HWND f = GetFocus(); f != nullptr; f = f->owner)
    if (f == w) return true;
  return false;
}

// For the page's scripts and its tests: the shown windows, bottom first, as JSON —
// device position and scale of each, where its client area begins, and whether it has
// the keyboard.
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
          "\"caption\":%d,\"focus\":%s}",
          json.size() > 1 ? "," : "", title.c_str(), l.x, l.y, l.scale, w->menuHeight, w->clientWidth, w->clientHeight,
          w->enabled ? "true" : "false", l.caption, HasKeyboard(w) ? "true" : "false");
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

// The page: one canvas, no window system.
std::unique_ptr<Backend> MakeDesktopBackend() { return MakeWebBackend(); }
