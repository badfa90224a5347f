#include "platform/backend/sdl_backend.h"

#include <SDL.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/backend/sdl_common.h"
#include "platform/backend/single_copy.h"
#include "platform/backend/x11_fullscreen.h"
#include "platform/backend/x11_nudge.h"
#include "platform/internal.h"

namespace {

std::string Utf8(const std::string& text) { return ProgramTextToUtf8(text.data(), text.size()); }

// A pointer shape asked for before the first present, kept until then.
struct PendingCursor {
  bool shown = false;  // false: no cursor
  CursorImage image{};
  std::vector<uint8_t> pixels;
};

class SdlBackend final : public Backend {
 public:
  bool Init() {
    // The software path without OpenGL underneath: a fast first frame and cheap presents.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A terminating signal ends the program as usual, instead of becoming an event nobody asked for.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    IgnoreSendsToGoneWindows();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    PreferDefaultVisual();
    // Letters come as text, in the keyboard's layout (SDL starts this itself on desktops).
    SDL_StartTextInput();
    wakeEvent_ = SDL_RegisterEvents(1);
    return true;
  }

  ~SdlBackend() override {
    copies_.Stop();
    if (cursor_ != nullptr) SDL_FreeCursor(cursor_);
    if (audio_ != 0) SDL_CloseAudioDevice(audio_);
    for (auto& [w, win] : windows_) SDL_DestroyWindow(win);
    SDL_Quit();
  }

  bool CreateNativeWindow(HWND w, int scale) override {
    const FrameOffer frame = FrameOf(w);
    SDL_Window* win = SDL_CreateWindow(Utf8(w->title).c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                       std::max(1, w->surfaceWidth * scale), std::max(1, w->surfaceHeight * scale),
                                       SDL_WINDOW_HIDDEN | (frame.resize ? SDL_WINDOW_RESIZABLE : 0));
    if (win == nullptr) return false;
    if (!program_.empty()) SetWindowClass(win, program_.c_str());
    // Never smaller than the content at factor 1.
    if (frame.resize) SDL_SetWindowMinimumSize(win, std::max(1, w->surfaceWidth), std::max(1, w->surfaceHeight));
    OfferFrameButtons(win, frame.resize, frame.minimize, frame.maximize);
    // A box belongs to its owner: window managers keep it above the owner and out of the task bar.
    if ((w->style & WS_POPUP) != 0) MarkDialogOf(win, Win(w->owner));
    else if (w->owner != nullptr) MarkOwnedBy(win, Win(w->owner));
    windows_[w] = win;
    byId_[SDL_GetWindowID(win)] = w;
    w->native = win;
    return true;
  }

  void DestroyNativeWindow(HWND w) override {
    auto it = windows_.find(w);
    if (it == windows_.end()) return;
    byId_.erase(SDL_GetWindowID(it->second));
    fullScale_.erase(w);
    byHand_.erase(w);
    presenters_.erase(w);
    placed_.erase(w);
    maximized_.erase(w);
    dragged_.erase(w);
    asked_.erase(w);
    SDL_DestroyWindow(it->second);
    windows_.erase(it);
  }

  void ShowNativeWindow(HWND w, bool show, bool activate) override {
    SDL_Window* win = Win(w);
    if (win == nullptr) return;
    if (!show) {
      SDL_HideWindow(win);
      return;
    }
    SDL_ShowWindow(win);
    // Where it was asked to go, hidden; its frame is settled on the screen once known.
    if (auto it = placed_.find(w); it != placed_.end() && !it->second.shown) {
      it->second.shown = true;
      it->second.asked = SDL_Point{it->second.x, it->second.y};
      it->second.shownAt = SDL_GetTicks();
      SDL_SetWindowPosition(win, it->second.x, it->second.y);
      Settle(w, win, false);
    }
    if (activate) RaiseNativeWindow(w);
  }

  void MinimizeNativeWindow(HWND w, bool minimize) override {
    if (SDL_Window* win = Win(w)) minimize ? SDL_MinimizeWindow(win) : SDL_RestoreWindow(win);
  }

  void MoveNativeWindow(HWND w, int x, int y) override {
    SDL_Window* win = Win(w);
    if (win == nullptr) return;
    const bool shown = (SDL_GetWindowFlags(win) & SDL_WINDOW_SHOWN) != 0;
    // A hidden window already there is left alone: on X each move asks the server several
    // times over, and the start places the main window twice before it is shown.
    int nowX = 0, nowY = 0;
    SDL_GetWindowPosition(win, &nowX, &nowY);
    if (shown || nowX != x || nowY != y) SDL_SetWindowPosition(win, x, y);
    Placed& p = placed_[w];
    p = Placed{x, y};
    p.asked = SDL_Point{x, y};
    p.shown = shown;
    p.shownAt = SDL_GetTicks();
    if (p.shown) Settle(w, win, false);
  }

  void ResizeNativeWindow(HWND w, int scale) override {
    SDL_Window* win = Win(w);
    // A maximised window keeps the size the window manager gave it.
    if (win == nullptr || (SDL_GetWindowFlags(win) & SDL_WINDOW_MAXIMIZED) != 0) return;
    const SDL_Point size{std::max(1, w->surfaceWidth * scale), std::max(1, w->surfaceHeight * scale)};
    asked_[w] = Asked{size, SDL_GetTicks()};
    SDL_SetWindowSize(win, size.x, size.y);
  }

  void SetNativeFullScreen(HWND w, bool on, int scale) override {
    SDL_Window* win = Win(w);
    if (win == nullptr) return;
    if (on) {
      fullScale_[w] = scale;
      if (WindowManagerRuns(win)) {
        SDL_SetWindowFullscreen(win, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
      }
      // Nobody to ask: the window itself covers the display, without a frame.
      int x = 0, y = 0;
      SDL_GetWindowPosition(win, &x, &y);
      byHand_[w] = SDL_Point{x, y};
      SDL_Rect bounds{0, 0, 640, 480};
      SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(win)), &bounds);
      SDL_SetWindowBordered(win, SDL_FALSE);
      SDL_SetWindowPosition(win, bounds.x, bounds.y);
      SDL_SetWindowSize(win, bounds.w, bounds.h);
      RaiseNativeWindow(w);
    } else {
      fullScale_.erase(w);
      auto it = byHand_.find(w);
      if (it == byHand_.end()) {
        SDL_SetWindowFullscreen(win, 0);
        ResizeNativeWindow(w, scale);
        return;
      }
      SDL_SetWindowBordered(win, SDL_TRUE);
      ResizeNativeWindow(w, scale);
      SDL_SetWindowPosition(win, it->second.x, it->second.y);
      byHand_.erase(it);
    }
  }

  void SetNativeTitle(HWND w) override {
    if (SDL_Window* win = Win(w)) SDL_SetWindowTitle(win, Utf8(w->title).c_str());
  }

  void SetNativeIcon(HWND w, const uint32_t* argb, int width, int height) override {
    SDL_Window* win = Win(w);
    if (win == nullptr || argb == nullptr) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height, 32, width * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(win, icon);  // on X: _NET_WM_ICON
    SDL_FreeSurface(icon);
  }

  void RaiseNativeWindow(HWND w) override {
    SDL_Window* win = Win(w);
    if (win == nullptr || !(SDL_GetWindowFlags(win) & SDL_WINDOW_SHOWN)) return;
    SDL_RaiseWindow(win);
    // Raising alone does not move the keyboard focus back without a window manager.
    SDL_SetWindowInputFocus(win);
  }

  void LiftNativeWindow(HWND w) override {
    SDL_Window* win = Win(w);
    if (win == nullptr || !(SDL_GetWindowFlags(win) & SDL_WINDOW_SHOWN)) return;
    // A window manager keeps a transient window above its owner by itself.
    if (!WindowManagerRuns(win)) RaiseWithoutFocus(win);
  }

  void Present(HWND w, const RECT& r, int scale) override {
    SDL_Window* win = Win(w);
    if (win == nullptr) return;
    PresentPicture(w, win, r, scale);
    if (!presented_) {
      presented_ = true;
      if (pendingCursor_) SetCursorNow(pendingCursor_->shown ? &pendingCursor_->image : nullptr);
      pendingCursor_.reset();
    }
  }

  void PresentPicture(HWND w, SDL_Window* win, const RECT& r, int scale) {
    if (auto p = presenters_.find(w); p != presenters_.end()) {
      PresentThroughX(w, win, p->second.get(), r, scale);
      return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(win);
    if (surface == nullptr || surface->format->palette != nullptr) {
      // A colour-mapped screen: SDL gives no surface, or one whose indices no colour map
      // of the screen holds. Xlib shows the pixels, with colours allocated for them.
      if (auto x = MakeX11Presenter(win))
        PresentThroughX(w, win, presenters_.emplace(w, std::move(x)).first->second.get(), r, scale);
      return;
    }
    int ox = 0, oy = 0;
    Offset(w, &ox, &oy);
    RECT rect = r;
    // The surface may briefly be smaller than the window while a resize settles.
    if (!ClipRect(&rect, RECT{0, 0, (surface->w - ox) / scale, (surface->h - oy) / scale})) return;
    const bool whole =
        rect.left == 0 && rect.top == 0 && rect.right == w->surfaceWidth && rect.bottom == w->surfaceHeight;
    // Full screen: black round the content, drawn with every whole picture.
    if (whole && (ox > 0 || oy > 0)) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const SDL_PixelFormat* f = surface->format;
    if (f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 && f->Bmask == 0xFF) {
      auto* origin = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(oy) * surface->pitch + ox * 4;
      ScaleBlit(w->pixels.data(), w->surfaceWidth, rect, scale, reinterpret_cast<uint32_t*>(origin),
                surface->pitch / 4);
    } else {
      SlowBlit(w, rect, scale, surface, ox, oy);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (whole && (ox > 0 || oy > 0)) {
      SDL_UpdateWindowSurface(win);
      return;
    }
    const SDL_Rect shown{ox + rect.left * scale, oy + rect.top * scale, (rect.right - rect.left) * scale,
                         (rect.bottom - rect.top) * scale};
    SDL_UpdateWindowSurfaceRects(win, &shown, 1);
  }

  bool PollEvent(BackendEvent* event) override {
    // A flag, not a look at the socket: the watching thread sets it when a request is in.
    if (requestWaiting_.exchange(false)) ServeOtherCopies();
    if (!dragged_.empty() && SDL_GetGlobalMouseState(nullptr, nullptr) == 0) {
      // The frame is let go: the size it was dragged to.
      for (auto& [w, size] : dragged_) {
        BackendEvent e{};
        e.type = BackendEvent::Type::Resized;
        e.window = w;
        e.x = size.x;
        e.y = size.y;
        extra_.push_back(e);
      }
      dragged_.clear();
    }
    while (!extra_.empty() || stashed_ || SDL_PollEvent(&stash_)) {
      if (!extra_.empty()) {
        *event = extra_.front();
        extra_.pop_front();
        return true;
      }
      stashed_ = false;
      if (Convert(stash_, event)) return true;
    }
    return false;
  }

  void WaitEvent(std::optional<uint32_t> timeoutMs) override {
    if (stashed_ || !extra_.empty()) return;
    uint32_t t = timeoutMs.value_or(UINT32_MAX);
    // While a frame is dragged the window manager holds the pointer: its release is looked for.
    if (!dragged_.empty()) t = std::min(t, kDragLookMs);
    // Always with an event to fill: 2.26 misbehaves with a null one.
    const int got = t == UINT32_MAX ? SDL_WaitEvent(&stash_) : SDL_WaitEventTimeout(&stash_, static_cast<int>(t));
    stashed_ = got == 1;
  }

  void Wake() override {
    SDL_Event e{};
    e.type = wakeEvent_;
    SDL_PushEvent(&e);
  }
  void Sleep(uint32_t ms) override { SDL_Delay(ms); }
  uint32_t Ticks() override { return SDL_GetTicks(); }

  void DisplaySize(int* width, int* height) override {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
      *width = 640;
      *height = 480;
      return;
    }
    *width = mode.w;
    *height = mode.h;
  }

  std::vector<RECT> Screens() override {
    std::vector<RECT> screens;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
      SDL_Rect r;
      if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) continue;
      if (r.w > 0 && r.h > 0) screens.push_back(RECT{r.x, r.y, r.x + r.w, r.y + r.h});
    }
    if (screens.empty()) {
      int width, height;
      DisplaySize(&width, &height);
      screens.push_back(RECT{0, 0, width, height});
    }
    return screens;
  }

  int DisplayBitsPerPixel() override {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 8;
    // SDL knows no pixel format for a colour-mapped screen of 8 bits or fewer: it gets our
    // pixels through a shared colour map, so it counts as a screen without 256 colours.
    if (mode.format == SDL_PIXELFORMAT_UNKNOWN) return 4;
    return static_cast<int>(SDL_BITSPERPIXEL(mode.format));
  }

  bool PointerPosition(HWND w, int* x, int* y) override {
    SDL_GetGlobalMouseState(x, y);
    if (SDL_Window* win = Win(w)) {
      int wx, wy, ox, oy;
      SDL_GetWindowPosition(win, &wx, &wy);
      Offset(w, &ox, &oy);
      *x -= wx + ox;
      *y -= wy + oy;
    }
    return true;
  }

  void ShowCursorImage(const CursorImage* image) override {
    // Before the first picture is on the screen the shape waits for it: an X cursor, even an
    // empty one, starts Xcursor (the resource database and the theme's folders) and asks the
    // server, which the first frame need not wait for.
    if (!presented_) {
      pendingCursor_.emplace();
      pendingCursor_->shown = image != nullptr;
      if (image != nullptr) {
        pendingCursor_->pixels.assign(image->pixels, image->pixels + static_cast<size_t>(image->width) * image->height);
        pendingCursor_->image = *image;
        pendingCursor_->image.pixels = pendingCursor_->pixels.data();
      }
      return;
    }
    SetCursorNow(image);
  }

  void SetCursorNow(const CursorImage* image) { ShowSdlCursor(image, cursor_); }

  bool TypesText() override { return true; }
  void SetClipboard(const std::string& text) override { SDL_SetClipboardText(text.c_str()); }
  std::string Clipboard() override {
    char* text = SDL_GetClipboardText();
    std::string copy = text != nullptr ? text : "";
    SDL_free(text);
    return copy;
  }

  void Beep(UINT type) override {
    if (!OpenAudio()) return;
    // A short tone of our own per kind, with soft edges so it does not click.
    struct Note {
      double hz;
      int ms;
    };
    std::vector<Note> notes;
    switch (type) {
      case MB_ICONEXCLAMATION: notes = {{880, 60}, {660, 90}}; break;
      case MB_ICONHAND: notes = {{330, 160}}; break;
      case MB_ICONQUESTION: notes = {{523, 70}, {784, 90}}; break;
      case MB_ICONASTERISK: notes = {{1047, 80}}; break;
      default: notes = {{660, 90}}; break;
    }
    std::vector<int16_t> samples;
    for (const Note& n : notes) {
      const int count = audioRate_ * n.ms / 1000;
      for (int i = 0; i < count; ++i) {
        const double edge = std::min(1.0, std::min(i, count - i) / (audioRate_ * 0.008));
        samples.push_back(static_cast<int16_t>(6000 * edge * std::sin(2 * M_PI * n.hz * i / audioRate_)));
      }
    }
    // A beep replaces one still sounding, rather than queueing behind it.
    SDL_ClearQueuedAudio(audio_);
    SDL_QueueAudio(audio_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
    SDL_PauseAudioDevice(audio_, 0);
  }

  bool ClaimInstance(const char* program) override {
    // Every copy's windows carry the program's name as their class, where a later copy finds them.
    program_ = program;
    if (!copies_.Claim(program)) return false;
    // A request read whole wakes the event wait, which then answers it.
    copies_.Listen([this] {
      requestWaiting_ = true;
      SDL_Event e{};
      e.type = wakeEvent_;
      SDL_PushEvent(&e);
    });
    return true;
  }

  bool AskFirstCopy(const char* className, const char* title, bool raise) override {
    return copies_.Ask(className, title, raise);
  }

 private:
  SDL_Window* Win(HWND w) {
    auto it = windows_.find(w);
    return it != windows_.end() ? it->second : nullptr;
  }

  HWND ById(Uint32 id) {
    auto it = byId_.find(id);
    return it != byId_.end() ? it->second : nullptr;
  }

  void PresentThroughX(HWND w, SDL_Window* win, X11Presenter* x, const RECT& r, int scale) {
    int width, height;
    SDL_GetWindowSize(win, &width, &height);
    RECT rect = r;
    if (!ClipRect(&rect,
                  RECT{0, 0, std::min(w->surfaceWidth, width / scale), std::min(w->surfaceHeight, height / scale)}))
      return;
    x->Put(w->pixels.data(), w->surfaceWidth, rect.left * scale, rect.top * scale, rect.right * scale,
           rect.bottom * scale, scale);
  }

  // Where a full-screen or maximised window's content lies in it, in device pixels; 0, 0
  // for a window of the content's size.
  void Offset(HWND w, int* ox, int* oy) {
    *ox = *oy = 0;
    SDL_Window* win = Win(w);
    if (win == nullptr) return;
    int scale = w->scale;
    if (auto it = fullScale_.find(w); it != fullScale_.end()) scale = it->second;
    else if ((SDL_GetWindowFlags(win) & SDL_WINDOW_MAXIMIZED) == 0) return;
    int ww, wh;
    SDL_GetWindowSize(win, &ww, &wh);
    *ox = std::max(0, (ww - w->surfaceWidth * scale) / 2);
    *oy = std::max(0, (wh - w->surfaceHeight * scale) / 2);
  }

  // Event positions relative to the content.
  void FromContent(HWND w, int* x, int* y) {
    int ox, oy;
    Offset(w, &ox, &oy);
    *x -= ox;
    *y -= oy;
  }

  void SlowBlit(HWND w, const RECT& r, int scale, SDL_Surface* surface, int ox, int oy) {
    for (int y = r.top * scale; y < r.bottom * scale; ++y) {
      auto* row = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y + oy) * surface->pitch;
      for (int x = r.left * scale; x < r.right * scale; ++x) {
        const uint32_t p = w->pixels[static_cast<size_t>(y / scale) * w->surfaceWidth + x / scale];
        const Uint32 v = SDL_MapRGB(surface->format, p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF);
        std::memcpy(row + static_cast<size_t>(x + ox) * surface->format->BytesPerPixel, &v,
                    surface->format->BytesPerPixel);
      }
    }
  }

  bool Convert(const SDL_Event& ev, BackendEvent* e) {
    *e = BackendEvent{};
    switch (ev.type) {
      case SDL_MOUSEMOTION:
        e->type = BackendEvent::Type::MouseMove;
        e->window = ById(ev.motion.windowID);
        e->x = ev.motion.x;
        e->y = ev.motion.y;
        FromContent(e->window, &e->x, &e->y);
        return e->window != nullptr;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        e->type = BackendEvent::Type::MouseButton;
        e->window = ById(ev.button.windowID);
        e->x = ev.button.x;
        e->y = ev.button.y;
        FromContent(e->window, &e->x, &e->y);
        e->down = ev.type == SDL_MOUSEBUTTONDOWN;
        e->button = ev.button.button == SDL_BUTTON_LEFT ? 1 : ev.button.button == SDL_BUTTON_RIGHT ? 2 : 3;
        return e->window != nullptr;
      case SDL_MOUSEWHEEL: {
        e->type = BackendEvent::Type::Wheel;
        e->window = ById(ev.wheel.windowID);
        SDL_GetMouseState(&e->x, &e->y);
        FromContent(e->window, &e->x, &e->y);
        e->wheel = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
        return e->window != nullptr && e->wheel != 0;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        keyMods_ = ev.key.keysym.mod;
        e->type = BackendEvent::Type::Key;
        e->vk = VirtualKey(ev.key.keysym);
        e->down = ev.type == SDL_KEYDOWN;
        e->repeat = ev.key.repeat != 0;
        return e->vk != 0;
      case SDL_TEXTINPUT:
        // With Ctrl or the left Alt held the key is a shortcut, whose character the layer
        // makes from the key; the right Alt is AltGr on many layouts, and types.
        if ((keyMods_ & (KMOD_CTRL | KMOD_LALT)) != 0) return false;
        e->type = BackendEvent::Type::Text;
        e->text = ev.text.text;
        return !e->text.empty();
      case SDL_WINDOWEVENT:
        e->window = ById(ev.window.windowID);
        if (e->window != nullptr) Settle(e->window, Win(e->window), ev.window.event == SDL_WINDOWEVENT_MOVED);
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_FOCUS_LOST:
            // Moving between two of our windows is no loss of the program's focus.
            e->type = BackendEvent::Type::AppFocus;
            e->focused = SDL_GetKeyboardFocus() != nullptr;
            return true;
          case SDL_WINDOWEVENT_CLOSE: e->type = BackendEvent::Type::Close; return true;
          case SDL_WINDOWEVENT_MINIMIZED: e->type = BackendEvent::Type::Minimized; return true;
          case SDL_WINDOWEVENT_MAXIMIZED:
            maximized_.insert(e->window);
            e->type = BackendEvent::Type::Maximized;
            e->down = true;
            return e->window != nullptr;
          case SDL_WINDOWEVENT_RESTORED:
            e->type = BackendEvent::Type::Restored;
            // From maximised (a window restored from minimised may still be maximised).
            if (maximized_.count(e->window) != 0 && (SDL_GetWindowFlags(Win(e->window)) & SDL_WINDOW_MAXIMIZED) == 0) {
              maximized_.erase(e->window);
              BackendEvent back{};
              back.type = BackendEvent::Type::Maximized;
              back.window = e->window;
              back.down = false;
              extra_.push_back(back);
            }
            return true;
          case SDL_WINDOWEVENT_MOVED:
            e->type = BackendEvent::Type::Moved;
            e->x = ev.window.data1;
            e->y = ev.window.data2;
            return true;
          case SDL_WINDOWEVENT_EXPOSED: e->type = BackendEvent::Type::Exposed; return true;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Every change of size, the program's own too, so that the layer sees each one
            // given; one while a button is held is a drag of the frame, taken when it ends.
            e->type = BackendEvent::Type::Exposed;
            if (e->window == nullptr) return true;
            if (SDL_GetGlobalMouseState(nullptr, nullptr) != 0 &&
                (SDL_GetWindowFlags(Win(e->window)) & SDL_WINDOW_MAXIMIZED) == 0) {
              dragged_[e->window] = SDL_Point{ev.window.data1, ev.window.data2};
              return true;
            }
            dragged_.erase(e->window);
            if (auto a = asked_.find(e->window); a != asked_.end()) {
              // The window system on its way to the size the program asked for: the sizes
              // before it (a full screen left) are the program's own, no one's choice.
              const bool given = a->second.size.x == ev.window.data1 && a->second.size.y == ev.window.data2;
              if (!given && SDL_GetTicks() - a->second.at < kAskedMs) return true;
              asked_.erase(a);
            }
            {
              BackendEvent resized = *e;
              resized.type = BackendEvent::Type::Resized;
              resized.x = ev.window.data1;
              resized.y = ev.window.data2;
              extra_.push_back(resized);
            }
            return true;
          default: return false;
        }
      default: return false;
    }
  }

  void ServeOtherCopies() {
    copies_.Answer([this](const std::string& className, const std::string& title, bool raise) {
      HWND w =
          FindLocalWindow(className.empty() ? nullptr : className.c_str(), title.empty() ? nullptr : title.c_str());
      if (w != nullptr && raise) {
        BackendEvent e{};
        e.type = BackendEvent::Type::Raise;
        e.window = w;
        extra_.push_back(e);
      }
      return w != nullptr;
    });
  }

  bool OpenAudio() {
    if (audio_ != 0) return true;
    if (audioFailed_) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = 22050;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || (audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0)) == 0) {
      audioFailed_ = true;
      return false;
    }
    audioRate_ = have.freq;
    return true;
  }

  std::map<HWND, SDL_Window*> windows_;
  std::map<Uint32, HWND> byId_;
  std::map<HWND, int> fullScale_;  // full-screen windows and their factor
  // Of those, the ones made full screen without a window manager, and where they were.
  std::map<HWND, SDL_Point> byHand_;
  std::set<HWND> maximized_;  // as the window manager last said
  // Windows whose frame is being dragged, and the size it has now.
  std::map<HWND, SDL_Point> dragged_;
  static constexpr uint32_t kDragLookMs = 50;
  // The size last asked of the window system for a window, until it is given (or, with one
  // that gives another, for a second at most).
  struct Asked {
    SDL_Point size;
    Uint32 at;
  };
  std::map<HWND, Asked> asked_;
  static constexpr Uint32 kAskedMs = 1000;
  std::map<HWND, std::unique_ptr<X11Presenter>> presenters_;
  // Where the layer put a window's content, and how far the frame that a window manager
  // adds has been fitted onto the screen.
  struct Placed {
    int x = 0, y = 0;
    bool shown = false;
    int tries = 0;
    SDL_Point asked{0, 0};  // what was last asked of SDL for it
    Uint32 shownAt = 0;
  };
  static constexpr int kSettleTries = 4;
  static constexpr Uint32 kSettleMs = 1000;

  // A window manager's frame is not known before the window shows, and window managers
  // differ in where a requested position puts the content: once the window is shown, the
  // content is moved by what it is off to where it and its frame are wholly on the screen.
  // Settled at the first move the window manager reports that needs no mending, or a
  // second after the show: later moves are the player's.
  void Settle(HWND w, SDL_Window* win, bool moved) {
    if (fullScale_.count(w) != 0) return;  // full screen is where it belongs
    auto it = placed_.find(w);
    if (it == placed_.end() || !it->second.shown || it->second.tries >= kSettleTries) return;
    Placed& p = it->second;
    if (SDL_GetTicks() - p.shownAt > kSettleMs) {
      p.tries = kSettleTries;
      return;
    }
    int left, right, top, bottom, ax, ay;
    if (!FrameExtents(win, &left, &right, &top, &bottom) || !ContentPosition(win, &ax, &ay)) {
      if (!WindowManagerRuns(win)) p.tries = kSettleTries;
      return;
    }
    int width, height;
    SDL_GetWindowSize(win, &width, &height);
    SDL_Rect s;
    const int display = SDL_GetWindowDisplayIndex(win);
    if (display < 0 || (SDL_GetDisplayUsableBounds(display, &s) != 0 && SDL_GetDisplayBounds(display, &s) != 0)) return;
    const int fx = std::max(s.x + left, std::min(p.x, s.x + s.w - width - right));
    const int fy = std::max(s.y + top, std::min(p.y, s.y + s.h - height - bottom));
    if (ax == fx && ay == fy) {
      if (moved) p.tries = kSettleTries;
      return;
    }
    ++p.tries;
    p.asked = SDL_Point{p.asked.x + fx - ax, p.asked.y + fy - ay};
    SDL_SetWindowPosition(win, p.asked.x, p.asked.y);
  }
  std::map<HWND, Placed> placed_;
  SDL_Event stash_{};
  bool stashed_ = false;
  std::deque<BackendEvent> extra_;
  Uint16 keyMods_ = KMOD_NONE;  // as the latest key event left them, in the order of events
  SDL_Cursor* cursor_ = nullptr;
  std::optional<PendingCursor> pendingCursor_;
  bool presented_ = false;
  SDL_AudioDeviceID audio_ = 0;
  bool audioFailed_ = false;
  int audioRate_ = 22050;
  SingleCopy copies_;
  std::atomic<bool> requestWaiting_ = false;
  Uint32 wakeEvent_ = 0;
  std::string program_;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend() {
  auto b = std::make_unique<SdlBackend>();
  if (!b->Init()) return nullptr;
  return b;
}

std::unique_ptr<Backend> MakeDesktopBackend() { return MakeSdlBackend(); }
